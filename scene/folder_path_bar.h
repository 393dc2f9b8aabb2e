// The bar of folder tabs under the title bar of the browsing screens: a first tab for the top
// level and one tab per folder of the current path. A tap on a tab goes to that folder; the
// arrows, or a drag across the bar, scroll the tabs when there are more than five.
// One bar exists for the whole program; GUI thread only.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <string>
#include <vector>

#include "scene/scene_item.h"

// The components of a path that become tabs after the first: each component ended by a
// backslash, up to the first empty one ("C:\Photos\2009\x" gives C:, Photos, 2009).
std::vector<std::wstring> PathTabLabels(const std::wstring& path);
// The folder of tab t (0 the top level: empty) from the labels of tabs 1 ... t.
std::wstring FolderOfTab(const std::vector<std::wstring>& labels, int tab);

class CFolderPathBar {
public:
    CFolderPathBar();
    ~CFolderPathBar();
    CFolderPathBar(const CFolderPathBar&) = delete;
    CFolderPathBar& operator=(const CFolderPathBar&) = delete;

    // The caller sets device, modules and direction first.
    IDirect3DDevice9* device = nullptr;
    HMODULE programModule = nullptr;
    HMODULE languageModule = nullptr;
    bool rightToLeft = false;

    bool CreateResources();
    void ReleaseResources();
    void SetOrigin(int x, int y);
    void SetNotifyMessage(UINT message);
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

    // State the screens and tests read.
    const std::wstring& path() const { return path_; }
    int tabCount() const;
    int scrollOffset() const { return scrollOffset_; }
    int hiddenOnRight() const { return hiddenOnRight_; }
    bool leftEnabled() const { return leftEnabled_ != 0; }
    bool rightEnabled() const { return rightEnabled_ != 0; }

private:
    std::wstring path_;
    int scrollOffset_ = 0;
    int hiddenOnRight_ = 0;
    BYTE leftEnabled_ = 0;
    BYTE rightEnabled_ = 0;
    // The rest is the implementation's.
};

// The one path bar; created by the first browsing screen activated, deleted by the browse
// screen's Destroy. Null before.
extern CFolderPathBar* FolderPathBar;
