// The bar of folder tabs under the title bar of the browsing screens: a first tab for the top
// level and one tab per folder of the current path. A tap on a tab goes to that folder; the
// arrows, or a drag across the bar, scroll the tabs when there are more than five.
// One bar exists for the whole program; GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>
#include <d3d9.h>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"
#include "scene/scene_item.h"

// The components of a path that become tabs after the first: each component ended by a
// backslash, up to the first empty one ("C:\Photos\2009\x" gives C:, Photos, 2009).
std::vector<std::wstring> PathTabLabels(const std::wstring& path);
// The folder of tab t (0 the top level: empty) from the labels of tabs 1 ... t, each followed
// by a backslash. Also empty for a tab that has no label and for a folder that would not fit a
// path (more than MaxFolderChars characters): a tap that gives such a folder goes nowhere.
constexpr size_t MaxFolderChars = 259;
std::wstring FolderOfTab(const std::vector<std::wstring>& labels, int tab);

// The name as a tab shows it: measured at 17 points in the skin face and, when wider than
// 160 pixels, cut to trunc(160 / width x length) - 3 characters (never fewer than 0) and "...".
std::wstring PathTabCaption(GpGraphics* graphics, const std::wstring& name, bool rightToLeft);

// Where the bar's parts lie, relative to its origin.
constexpr int PathBarVisibleTabs = 5;
constexpr int PathBarTabStep = 176;  // from one tab slot to the next
constexpr int PathBarLeftArrowHit = 0;
constexpr int PathBarRightArrowHit = 6;
// The hit rectangle under the point: the last of the seven (0 left arrow, 1 to 5 the visible
// tabs, 6 right arrow) that contains it, so where two tabs overlap the right one wins; -1 none.
int PathBarHitAt(POINT relative);
// The bar's area: from the origin to the screen's right edge, 54 pixels high.
bool InPathBarArea(POINT origin, POINT client);

// Which tabs are in view: the tab in the first visible slot and how many are scrolled out to
// the right, with the arrows that can scroll.
struct PathBarScroll {
    int tabCount = 0;
    int scrollOffset = 0;
    int hiddenOnRight = 0;
    bool leftEnabled = false;
    bool rightEnabled = false;

    // A new path: the last tab in view, at the right when there are more than five.
    void Reset(int tabs);
    // One tab further; false (and nothing changed) when there is nothing to reveal.
    bool ScrollNext();
    bool ScrollPrev();
    // The tab in hit rectangle 1 to 5, or -1 when the rectangle holds none.
    int TabAtHit(int hit) const;
    // The slot a tab rests in (1 to 5 in view, 0 just left of them, below 0 further left).
    int SlotOfTab(int tab) const { return tab - scrollOffset + 1; }
};

class CFolderPathBar {
public:
    CFolderPathBar();
    ~CFolderPathBar();
    CFolderPathBar(const CFolderPathBar&) = delete;
    CFolderPathBar& operator=(const CFolderPathBar&) = delete;

    // The caller sets device, modules and direction first.
    ComPtr<IDirect3DDevice9> device;
    HMODULE programModule = nullptr;
    HMODULE languageModule = nullptr;
    bool rightToLeft = false;

    bool CreateResources();
    void ReleaseResources();
    void SetOrigin(int x, int y);
    void SetNotifyMessage(UINT message);
    // Where the notify message goes; null (the default) for the 3-D window.
    void SetNotifyWindow(HWND window) { notifyWindow_ = window; }
    void Layout();
    void SetPath(const std::wstring& path);
    void ClearTabs();
    void ScrollNext();
    void ScrollPrev();
    // Pointer messages (client x in the low word, y in the high word); true when the bar
    // handled the point.
    bool OnLButtonDown(LPARAM lParam);
    bool OnMouseMove(LPARAM lParam);
    bool OnLButtonUp(LPARAM lParam);
    void Render(float seconds);

    // The tab image: the skin's tab (first-tab or ordinary, normal or pressed) with the name
    // written on it; null when the skin image is missing.
    BitmapPtr MakeTabBitmap(const std::wstring& name, bool pressed, bool first);

    // State the screens and tests read.
    const std::wstring& path() const { return path_; }
    int tabCount() const;
    int scrollOffset() const { return scroll_.scrollOffset; }
    int hiddenOnRight() const { return scroll_.hiddenOnRight; }
    bool leftEnabled() const { return scroll_.leftEnabled; }
    bool rightEnabled() const { return scroll_.rightEnabled; }
    const std::wstring& tabLabel(int tab) const { return tabs_.at(tab)->label; }
    int tabState(int tab) const { return tabs_.at(tab)->textureState; }
    // Where a tab ends up when its moves are done.
    SceneTransform tabTarget(int tab) const { return tabs_.at(tab)->keys.back().transform; }
    SceneTransform slotTransform(int slot) const { return slots_.at(slot); }
    // The arrow looks: 0 left, 1 right, 2 and 3 pressed, 4 and 5 disabled.
    bool arrowLookShown(int look) const { return fixed_.at(look).visible != 0; }

private:
    static constexpr int FixedItemCount = 7;
    static constexpr int BackgroundItem = 6;

    void AddTab(const std::wstring& name);
    void LoadPathBarItemTexture(CSceneItem& item);
    void BuildVertices();
    void BuildIndices();
    void ShowArrowLooks();
    void PlaceTabs();
    void ReleaseHit();
    POINT Relative(LPARAM lParam) const;
    int FirstVisibleTab() const;
    void OpenTab(int tab);

    std::wstring path_;
    PathBarScroll scroll_;
    std::vector<std::unique_ptr<CSceneItem>> tabs_;  // first tab first
    std::array<CSceneItem, FixedItemCount> fixed_;
    std::vector<SceneVertex> vertices_;
    std::vector<WORD> indices_;
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer_;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer_;
    // The four skin tabs (normal, pressed, first-normal, first-pressed), read once.
    std::array<BitmapPtr, 4> tabSkins_;
    POINT origin_{0, 0};
    std::array<SceneTransform, 6> slots_{};
    std::array<SceneTransform, FixedItemCount> fixedKeys_{};
    int hit_ = -1;       // hit rectangle of the last press
    int hitTab_ = -1;    // the tab pressed with it
    bool hitLook_ = false;  // the pressed arrow shows its pressed look
    POINT press_{-1, -1};
    BYTE tabsMoving_ = 0;
    UINT notifyMessage_ = static_cast<UINT>(-1);
    HWND notifyWindow_ = nullptr;
};

// The one path bar; created by the first browsing screen activated, deleted by the browse
// screen's Destroy. Null before.
extern CFolderPathBar* FolderPathBar;
