/*
 * Builds, draws and runs the tabs and arrows of the bar. CreateResources fills one vertex and one
 * index buffer, Layout turns the pixel rectangles into scene positions, SetPath makes the tabs,
 * and Render draws a frame. Layout must run before SetPath, because placing the tabs reads the
 * slots it computes. The press handlers share hit_, hitTab_ and hitLook_ between button down, move
 * and up, and a release ends in a scroll or in OpenTab. OpenTab only stores the folder and posts a
 * message; the tabs change when SetPath is called.
 */
#include "scene/folder_path_bar.h"

#include <windowsx.h>
#include <algorithm>
#include <cstring>

#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/scene_resources.h"
#include "scene/screen_table.h"
#include "scene/textures.h"

CFolderPathBar* FolderPathBar = nullptr;

namespace {

// Eight quads of four vertices and six indices: quad 0 is shared by the tabs, quads 1 to 7 belong
// to the fixed items. Another fixed item needs 4 more vertices and 6 more indices.
constexpr int VertexCount = 32;
constexpr int IndexCount = 48;
// Equals the width of CaptionRect (180 - 20), so a caption cut to this width fits the place it is
// drawn in.
constexpr int CaptionMaxWidth = 160;
constexpr float CaptionPoints = 17.0f;
constexpr RECT CaptionRect{20, 0, 180, 55};
constexpr RECT MeasureRect{0, 0, 1024, 200};
constexpr Gdiplus::ARGB NormalTextColour = 0xFF333333;
constexpr Gdiplus::ARGB PressedTextColour = 0xFF024B8F;
constexpr float ItemScale = 0.25f;      // in front of the cards, same place on screen
constexpr float TabEntryOffset = 45.0f;  // new tabs slide in from a little left of slot 0
constexpr int AreaHeight = 54;
constexpr int ScreenRight = 1023;

// Relative to the origin.
constexpr RECT HitRects[7] = {{0, -1, 62, 55},    {49, -1, 266, 55},  {246, -1, 442, 55}, {422, -1, 618, 55},
                              {598, -1, 794, 55}, {774, -1, 970, 55}, {949, -1, 1023, 55}};
// Slot 0 lies one step of 176 left of slot 1 (49 - 176 = -127), so only its right end, up to x 68,
// is on screen when the origin is 0. It holds the tab just before the first visible one.
constexpr RECT SlotRects[6] = {{-127, -1, 69, 55}, {49, -1, 245, 55},  {225, -1, 421, 55},
                               {401, -1, 597, 55}, {577, -1, 773, 55}, {753, -1, 949, 55}};
constexpr RECT LeftArrowRect{0, -1, 62, 55};
constexpr RECT RightArrowRect{929, -1, 1024, 55};
constexpr RECT BackgroundRect{-1, -1, 1024, 55};

struct FixedItem {
    const wchar_t* image;
    RECT rect;
};
// 0 and 1 the arrows, 2 and 3 pressed, 4 and 5 disabled, 6 the band behind the tabs.
constexpr FixedItem FixedItems[7] = {
    {L"next.png", LeftArrowRect},   {L"last.PNG", RightArrowRect},   {L"next_p.png", LeftArrowRect},
    {L"last_p.PNG", RightArrowRect}, {L"next_d.png", LeftArrowRect}, {L"last_d.PNG", RightArrowRect},
    {L"bg_bkbar.PNG", BackgroundRect},
};

// Normal, pressed, first-normal, first-pressed: the order of a tab's textures and states.
constexpr const wchar_t* TabSkins[4] = {L"long_folder_image.png", L"long_folder_image_p.png",
                                        L"the_first_folder_long.png", L"the_first_folder_long_p.png"};
// A 197 x 55 tab in its 256 x 64 texture.
constexpr float TabU = 0.76953125f;
constexpr float TabV = 0.859375f;

// The right and bottom edges are outside: a rectangle from 49 to 245 contains x 49 and x 244 but
// not x 245.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The position is the centre of the rectangle, moved by the origin. For slot 1 at origin 0, 0 that
// is x (49 + 245) / 2 = 147 and y (-1 + 55) / 2 = 27, then converted to scene units.
SceneTransform PlacedAt(const RECT& rect, POINT origin)
{
    SceneTransform t;
    t.x = PixelToSceneX((rect.left + rect.right) / 2.0f + static_cast<float>(origin.x));
    t.y = PixelToSceneY((rect.top + rect.bottom) / 2.0f + static_cast<float>(origin.y));
    t.z = SceneDepth;
    t.sx = t.sy = t.sz = ItemScale;
    return t;
}

// Sets only the far texture edges: v on vertices 0 and 3, u on vertices 2 and 3. The near edges
// keep what WriteRectQuad gave them.
void WriteQuadExtents(SceneVertex* quad, float u, float v)
{
    quad[0].v = v;
    quad[2].u = u;
    quad[3].u = u;
    quad[3].v = v;
}

// The result owns the graphics object; it is empty for a null bitmap or when GDI+ fails.
GraphicsPtr GraphicsOn(GpBitmap* bitmap)
{
    GpGraphics* raw = nullptr;
    if (!bitmap || gp::GdipGetImageGraphicsContext(bitmap, &raw) != Gdiplus::Ok)
        return {};
    return GraphicsPtr(raw);
}

}  // namespace

// The test end > start stops at an empty component, so a path that begins with a backslash gives
// no labels. Text after the last backslash is dropped, because only a found backslash ends a
// component.
std::vector<std::wstring> PathTabLabels(const std::wstring& path)
{
    std::vector<std::wstring> labels;
    size_t start = 0;
    for (size_t end = path.find(L'\\'); end != std::wstring::npos && end > start; end = path.find(L'\\', start)) {
        labels.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return labels;
}

std::wstring FolderOfTab(const std::vector<std::wstring>& labels, int tab)
{
    if (tab <= 0 || static_cast<size_t>(tab) > labels.size())
        return {};
    std::wstring folder;
    for (int i = 0; i < tab; ++i) {
        folder += labels[i];
        folder += L'\\';
        if (folder.size() > MaxFolderChars)
            return {};
    }
    return folder;
}

// An empty name, or one that cannot be measured, comes back unchanged. A name of 20 characters
// measured at 320 pixels keeps 160 / 320 x 20 - 3 = 7 characters before the dots.
std::wstring PathTabCaption(GpGraphics* graphics, const std::wstring& name, bool rightToLeft)
{
    FittedText measured;
    if (name.empty() || !LayoutFittedText(graphics, name.c_str(), SkinFontName.c_str(), CaptionPoints, rightToLeft,
                                          MeasureRect, measured))
        return name;
    return ShortenToWidth(name, static_cast<int>(measured.box.Width), CaptionMaxWidth);
}

int PathBarHitAt(POINT relative)
{
    // Counting down is what lets the right neighbour win. At x 250 both rectangle 1 (49 to 266)
    // and rectangle 2 (246 to 442) match, and 2 is returned; at x 55 tab rectangle 1 wins over the
    // left arrow.
    for (int hit = 6; hit >= 0; --hit) {
        if (Contains(HitRects[hit], relative))
            return hit;
    }
    return -1;
}

bool InPathBarArea(POINT origin, POINT client)
{
    // ScreenRight is a client coordinate and does not move with the origin; it is the last column
    // inside, while the lower edge is already outside.
    return client.x >= origin.x && client.x <= ScreenRight && client.y >= origin.y &&
           client.y < origin.y + AreaHeight;
}

// Eight tabs give scrollOffset 3: tabs 3 to 7 fill slots 1 to 5 and tab 2 rests in slot 0. From
// here on the two scroll methods keep scrollOffset + hiddenOnRight constant, and neither drops
// below 0.
void PathBarScroll::Reset(int tabs)
{
    tabCount = std::max(tabs, 0);
    scrollOffset = std::max(tabCount - PathBarVisibleTabs, 0);
    hiddenOnRight = 0;
    leftEnabled = scrollOffset > 0;
    rightEnabled = false;
}

bool PathBarScroll::ScrollNext()
{
    if (hiddenOnRight <= 0)
        return false;
    ++scrollOffset;
    --hiddenOnRight;
    leftEnabled = true;
    rightEnabled = hiddenOnRight > 0;
    return true;
}

bool PathBarScroll::ScrollPrev()
{
    if (scrollOffset <= 0)
        return false;
    --scrollOffset;
    ++hiddenOnRight;
    leftEnabled = scrollOffset > 0;
    rightEnabled = true;
    return true;
}

int PathBarScroll::TabAtHit(int hit) const
{
    if (hit < 1 || hit > PathBarVisibleTabs)
        return -1;
    // With eight tabs and scrollOffset 3, hit 2 is tab 2 - 1 + 3 = 4.
    const int tab = hit - 1 + (tabCount > PathBarVisibleTabs ? scrollOffset : 0);
    // A rectangle right of the last tab is empty when the path is short.
    return tab < tabCount ? tab : -1;
}

CFolderPathBar::CFolderPathBar() = default;

CFolderPathBar::~CFolderPathBar()
{
    ReleaseResources();
    ClearTabs();
}

int CFolderPathBar::tabCount() const { return static_cast<int>(tabs_.size()); }

void CFolderPathBar::BuildVertices()
{
    vertices_.assign(VertexCount, SceneVertex{});
    WriteRectQuad(&vertices_[0], SlotRects[0], TabU, TabV);
    for (int k = 0; k < FixedItemCount; ++k)
        WriteRectQuad(&vertices_[4 + 4 * k], FixedItems[k].rect, 1.0f, 1.0f);
    // The global points into vertices_, so it must be set again whenever the vector is refilled.
    PathBarVertices = vertices_.data();
}

void CFolderPathBar::BuildIndices()
{
    indices_.assign(IndexCount, 0);
    // Quad n takes indices 6n to 6n + 5 and vertices 4n to 4n + 3, the same numbering
    // CreateResources passes to SetupImageItem.
    for (int quad = 0; quad < VertexCount / 4; ++quad)
        WriteQuadIndices(&indices_[6 * quad], static_cast<WORD>(4 * quad));
}

void CFolderPathBar::LoadPathBarItemTexture(CSceneItem& item)
{
    // Skin images come from the program's resources only, never from the working folder.
    if (!programModule || vertices_.empty())
        return;
    const BitmapPtr image = LoadImageResourceOrFile(item.imageName.c_str(), programModule);
    if (!image)
        return;
    item.textures[0] = CreateTextureFromBitmap(image.get());
    if (!item.textures[0])
        return;
    const RECT size = GetBitmapRect(image.get());
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    // The image may cover only part of its texture, so the quad's texture edges are cut to the
    // covered share, as TabU and TabV do for the tabs. If loading fails, they stay at 1.
    WriteQuadExtents(&vertices_[item.firstVertex], static_cast<float>(width) / TextureSide(width),
                     static_cast<float>(height) / TextureSide(height));
}

bool CFolderPathBar::CreateResources()
{
    ReleaseResources();
    BuildVertices();
    BuildIndices();
    // The textures must load before the vertex buffer is filled: LoadPathBarItemTexture changes
    // texture coordinates in vertices_, and the copy below would otherwise miss them.
    for (int k = 0; k < FixedItemCount; ++k) {
        CSceneItem& item = fixed_[k];
        SetupImageItem(item, 1, FixedItems[k].image, ScreenBrowse, MaterialAllWhite, 4 + 4 * k, 6 + 6 * k,
                       ComposeWorldNoRotation);
        item.draw = DrawPathBarItem;
        LoadPathBarItemTexture(item);
    }
    ShowArrowLooks();
    if (!device)
        return false;
    const UINT vertexBytes = static_cast<UINT>(vertices_.size() * sizeof(SceneVertex));
    const UINT indexBytes = static_cast<UINT>(indices_.size() * sizeof(WORD));
    void* data = nullptr;
    // Managed buffers survive a device reset, so they need not be created again after one.
    if (SUCCEEDED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1,
                                             D3DPOOL_MANAGED, vertexBuffer_.put(), nullptr)) &&
        SUCCEEDED(vertexBuffer_->Lock(0, vertexBytes, &data, 0))) {
        std::memcpy(data, vertices_.data(), vertexBytes);
        vertexBuffer_->Unlock();
    }
    if (SUCCEEDED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                            indexBuffer_.put(), nullptr)) &&
        SUCCEEDED(indexBuffer_->Lock(0, indexBytes, &data, 0))) {
        std::memcpy(data, indices_.data(), indexBytes);
        indexBuffer_->Unlock();
    }
    return vertexBuffer_ && indexBuffer_;
}

void CFolderPathBar::ReleaseResources()
{
    for (CSceneItem& item : fixed_)
        item.Release();
    vertexBuffer_.reset();
    indexBuffer_.reset();
    // Clears the global before the vertices go, and only if it still points at this bar's own. The
    // tabs and the cached tab skins are not touched here.
    if (!vertices_.empty() && PathBarVertices == vertices_.data())
        PathBarVertices = nullptr;
    vertices_.clear();
    indices_.clear();
}

void CFolderPathBar::SetOrigin(int x, int y) { origin_ = {x, y}; }

void CFolderPathBar::SetNotifyMessage(UINT message) { notifyMessage_ = message; }

// Call again after SetOrigin. The fixed items move at once; tabs already placed keep their keys
// until the next SetPath.
void CFolderPathBar::Layout()
{
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        slots_[slot] = PlacedAt(SlotRects[slot], origin_);
    for (int k = 0; k < FixedItemCount; ++k) {
        fixedKeys_[k] = PlacedAt(FixedItems[k].rect, origin_);
        fixed_[k].SetKey(fixedKeys_[k]);
    }
    ShowArrowLooks();
}

void CFolderPathBar::ClearTabs() { tabs_.clear(); }

BitmapPtr CFolderPathBar::MakeTabBitmap(const std::wstring& name, bool pressed, bool first)
{
    // Index into TabSkins and tabSkins_: 0 normal, 1 pressed, plus 2 for the first-tab look, so a
    // pressed first tab is 3.
    const int look = (first ? 2 : 0) + (pressed ? 1 : 0);
    if (!tabSkins_[look] && programModule)
        tabSkins_[look] = LoadImageResourceOrFile(TabSkins[look], programModule);
    if (!tabSkins_[look])
        return {};
    // The text goes on a copy, so the cached skin stays blank for the next tab.
    BitmapPtr tab = CloneBitmap(tabSkins_[look].get());
    if (!tab)
        return {};
    std::wstring caption;
    // The graphics object lives only inside this if and is released before DrawTextOnBitmap works
    // on the same bitmap. Without it the caption stays empty and the tab is returned with no name.
    if (const GraphicsPtr graphics = GraphicsOn(tab.get()))
        caption = PathTabCaption(graphics.get(), name, rightToLeft);
    DrawTextOnBitmap(CaptionRect, pressed ? PressedTextColour : NormalTextColour, SkinFontName.c_str(),
                     CaptionPoints, rightToLeft, tab.get(), caption.c_str());
    return tab;
}

void CFolderPathBar::AddTab(const std::wstring& name)
{
    // The first tab stands for the top level even when its text could not be read.
    if (name.empty() && !tabs_.empty())
        return;
    auto tab = std::make_unique<CSceneItem>();
    // Tabs are given vertex 0 and index 0, so they share one quad and differ only in textures and
    // keys.
    SetupImageItem(*tab, 1, L"default.jpg", ScreenBrowse, MaterialAllWhite, 0, 0, ComposeWorldNoRotation);
    tab->draw = DrawPathBarItem;
    if (device) {
        // Each tab gets all four looks, because scrolling can make any tab the first visible one.
        // Textures 0 to 3 belong to textureState 1 to 4.
        for (int look = 0; look < 4; ++look) {
            const BitmapPtr image = MakeTabBitmap(name, (look & 1) != 0, look >= 2);
            tab->textures[look] = CreateTextureFromBitmap(image.get());
        }
    }
    tab->label = name;
    tabs_.push_back(std::move(tab));
}

// Relies on the Reset just before it: the last tab then rests in slot 5 at most, which keeps
// slots_[slot] inside its six entries.
void CFolderPathBar::PlaceTabs()
{
    SceneTransform entry = slots_[0];
    entry.x -= TabEntryOffset;
    for (int i = 0; i < tabCount(); ++i) {
        CSceneItem& tab = *tabs_[i];
        tab.elapsed = 0;
        const int slot = scroll_.SlotOfTab(i);
        if (slot < 0) {
            // Far out to the left: put there at once.
            SceneTransform hidden = slots_[0];
            // The slot number is negative here: slot -2 lies 352 units left of slot 0.
            hidden.x += static_cast<float>(slot * PathBarTabStep);
            tab.SetKey(hidden);
        } else {
            // Two keys make a move: the tab starts at the entry point and slides to its slot.
            tab.SetKey(entry);
            tab.AddKey(slots_[slot], nullptr);
        }
    }
}

void CFolderPathBar::SetPath(const std::wstring& path)
{
    std::vector<std::wstring> names = PathTabLabels(path);
    // The top level takes index 0, so label i of the path belongs to tab i + 1. A changed
    // top-level text differs at index 0 and rebuilds every tab.
    names.insert(names.begin(), LoadTextFrom(languageModule, TextTopLevel));
    // Tabs whose names stay keep their images: a folder change mostly adds or drops tabs at
    // the end, and every tab image costs four bitmaps and four textures.
    size_t kept = 0;
    while (kept < tabs_.size() && kept < names.size() && tabs_[kept]->label == names[kept] &&
           (tabs_[kept]->textures[0] || !device))
        ++kept;
    tabs_.resize(kept);
    // A kept tab may still hold 2 from being the current folder, or 3 or 4 from Render.
    for (const auto& tab : tabs_)
        tab->textureState = 1;
    for (size_t i = kept; i < names.size(); ++i)
        AddTab(names[i]);
    if (!tabs_.empty())
        tabs_.back()->textureState = 2;  // the current folder
    scroll_.Reset(tabCount());
    hit_ = hitTab_ = -1;
    hitLook_ = false;
    PlaceTabs();
    ShowArrowLooks();
    path_ = path;
}

// For each arrow exactly one of its three looks is visible: normal, pressed or disabled. Call this
// after any change to scroll_, hit_ or hitLook_.
void CFolderPathBar::ShowArrowLooks()
{
    const bool leftPressed = hitLook_ && hit_ == PathBarLeftArrowHit;
    const bool rightPressed = hitLook_ && hit_ == PathBarRightArrowHit;
    fixed_[0].visible = scroll_.leftEnabled && !leftPressed;
    fixed_[1].visible = scroll_.rightEnabled && !rightPressed;
    fixed_[2].visible = scroll_.leftEnabled && leftPressed;
    fixed_[3].visible = scroll_.rightEnabled && rightPressed;
    fixed_[4].visible = !scroll_.leftEnabled;
    fixed_[5].visible = !scroll_.rightEnabled;
}

void CFolderPathBar::ScrollNext()
{
    // The moving test comes first, so a refused scroll leaves the counts as they were. tabsMoving_
    // holds what the last Render found.
    if (tabsMoving_ || !scroll_.ScrollNext())
        return;
    SceneTransform delta;
    delta.x = -static_cast<float>(PathBarTabStep);
    // Hidden tabs are shifted too, which keeps the spacing equal and lets them come into view from
    // the right place.
    for (const auto& tab : tabs_)
        tab->AddKeyOffset(nullptr, delta);
    ShowArrowLooks();
}

void CFolderPathBar::ScrollPrev()
{
    if (tabsMoving_ || !scroll_.ScrollPrev())
        return;
    SceneTransform delta;
    delta.x = static_cast<float>(PathBarTabStep);
    for (const auto& tab : tabs_)
        tab->AddKeyOffset(nullptr, delta);
    ShowArrowLooks();
}

POINT CFolderPathBar::Relative(LPARAM lParam) const
{
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so coordinates left of or above the client area
    // stay negative.
    return {GET_X_LPARAM(lParam) - origin_.x, GET_Y_LPARAM(lParam) - origin_.y};
}

// The minimum guards against a scrollOffset left over after ClearTabs. With no tabs the result is
// -1, so Render checks for an empty list first.
int CFolderPathBar::FirstVisibleTab() const { return std::min(scroll_.scrollOffset, tabCount() - 1); }

// The press ends without an action: the pressed looks go off.
void CFolderPathBar::ReleaseHit()
{
    // The last tab is left out because it shows the current folder and keeps its pressed look.
    if (hitTab_ >= 0 && hitTab_ < tabCount() - 1)
        tabs_[hitTab_]->textureState = 1;
    hit_ = hitTab_ = -1;
    hitLook_ = false;
    ShowArrowLooks();
}

bool CFolderPathBar::OnLButtonDown(LPARAM lParam)
{
    if (!InPathBarArea(origin_, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        ReleaseHit();
        return false;
    }
    const POINT point = Relative(lParam);
    hit_ = PathBarHitAt(point);
    hitTab_ = -1;
    hitLook_ = false;
    if (hit_ == PathBarLeftArrowHit || hit_ == PathBarRightArrowHit) {
        const bool enabled = hit_ == PathBarLeftArrowHit ? scroll_.leftEnabled : scroll_.rightEnabled;
        if (enabled)
            hitLook_ = true;
        else
            hit_ = -1;
    } else if (hit_ > 0) {
        // Hits 1 to 5 reach this branch. During a move the tab is remembered but not shown
        // pressed; a release counts as a tap only if the move is over by then.
        hitTab_ = scroll_.TabAtHit(hit_);
        if (hitTab_ < 0)
            hit_ = -1;
        else if (!tabsMoving_)
            tabs_[hitTab_]->textureState = 2;
    }
    press_ = point;
    ShowArrowLooks();
    return true;
}

bool CFolderPathBar::OnMouseMove(LPARAM lParam)
{
    // Coming back into the rectangle does not bring the pressed look back, but a release there
    // still acts, because OnLButtonUp tests the release point itself.
    if (hit_ < 0 || Contains(HitRects[hit_], Relative(lParam)))
        return true;
    // The hit stays, so that the release counts as a drag.
    hitLook_ = false;
    if (hitTab_ >= 0 && hitTab_ < tabCount() - 1)
        tabs_[hitTab_]->textureState = 1;
    ShowArrowLooks();
    return true;
}

void CFolderPathBar::OpenTab(int tab)
{
    std::vector<std::wstring> labels;
    // Starts at 1 because the text of the top-level tab is not part of a path. Tab 0 therefore
    // gives an empty folder, which stands for the top level.
    for (int i = 1; i < tabCount(); ++i)
        labels.push_back(tabs_[i]->label);
    const std::wstring folder = FolderOfTab(labels, tab);
    if (tab > 0 && folder.empty())
        return;  // the folder would not fit a path
    // Set before the message is posted, so that the receiver can read the new folder. With the
    // message number still at -1 the folder is stored but nothing is posted.
    CurrentFolder = folder;
    const HWND target = notifyWindow_ ? notifyWindow_ : RenderWindow;
    if (target && notifyMessage_ != static_cast<UINT>(-1))
        PostMessageW(target, notifyMessage_, 0, 0);
}

bool CFolderPathBar::OnLButtonUp(LPARAM lParam)
{
    if (!InPathBarArea(origin_, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        // A press released off the bar ends there; it must not act on a later release.
        ReleaseHit();
        return false;
    }
    if (hit_ < 0)
        return false;
    const POINT point = Relative(lParam);
    // Copied first, because ReleaseHit below sets both members to -1.
    const int hit = hit_;
    const int tab = hitTab_;
    // A drag must leave the pressed rectangle: from x 100 to x 200 stays in rectangle 1 and opens
    // the tab, while from x 100 to x 300 scrolls. However long the drag, it scrolls one tab.
    const bool dragged = !Contains(HitRects[hit], point);
    ReleaseHit();
    if (dragged) {
        // The tabs follow the pointer: a drag to the right brings back a tab from the left.
        if (press_.x < point.x)
            ScrollPrev();
        else
            ScrollNext();
    } else if (hit == PathBarLeftArrowHit) {
        ScrollPrev();
    } else if (hit == PathBarRightArrowHit) {
        ScrollNext();
    } else if (tab >= 0 && !tabsMoving_) {
        OpenTab(tab);
    }
    return true;
}

void CFolderPathBar::Render(float seconds)
{
    if (!device || !vertexBuffer_ || !indexBuffer_)
        return;
    PathBarVertices = vertices_.data();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->SetStreamSource(0, vertexBuffer_.get(), 0, sizeof(SceneVertex));
    device->SetIndices(indexBuffer_.get());
    // Drawing order decides what covers what: the band first, then the tabs, then the arrows over
    // the tab ends.
    fixed_[BackgroundItem].Draw(seconds);
    if (!tabs_.empty()) {
        const int first = FirstVisibleTab();
        // A second key means the first visible tab still has a move to finish; until then
        // scrolling and opening a tab are refused.
        tabsMoving_ = tabs_[first]->keys.size() > 1;
        // Each tab lies over the one right of it; the first visible one over all and in its
        // own look.
        for (int i = tabCount() - 1; i >= 0; --i) {
            if (i == first)
                continue;
            CSceneItem& tab = *tabs_[i];
            // A tab that was first before a scroll goes back from state 3 or 4 to the ordinary 1
            // or 2.
            if (tab.textureState >= 3)
                tab.textureState -= 2;
            tab.Draw(seconds);
        }
        CSceneItem& firstTab = *tabs_[first];
        // The other methods set only 1 or 2; the first-tab looks 3 and 4 are chosen here, so a
        // press on this tab (2) shows as 4 in the next frame.
        if (firstTab.textureState == 1 || firstTab.textureState == 2)
            firstTab.textureState += 2;
        firstTab.Draw(seconds);
    }
    for (int look = 0; look < BackgroundItem; ++look)
        fixed_[look].Draw(seconds);
}
