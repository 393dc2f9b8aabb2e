#include "album/editor_drawing.h"

#include <algorithm>

#include "album/editor_book.h"
#include "album/editor_drops.h"
#include "album/editor_layout.h"
#include "album/editor_state.h"
#include "album/page_list_items.h"
#include "album/pixel_copy.h"
#include "foundation/file_name_rules.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_message_box.h"
#include "foundation/soft_keyboard.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

constexpr Gdiplus::ARGB Veil = 0x7F000000;  // the top band, and the whole area in delete mode
constexpr int BandHeight = 40;

// The help card's look: a light card, its title in white and two lines in pale green.
struct HelpLook {
    Gdiplus::ARGB card;
    Gdiplus::ARGB title;
    Gdiplus::ARGB line;
    float titleSize;
    float lineSize;
    int margin;  // around the card on the help page, and of a line that does not fit
    int gap;     // between a line's texts and its icon
};
constexpr HelpLook Help{0x4AFFFFFF, 0xFFFFFFFF, 0xFFB4F5AF, 26.0f, 22.0f, 10, 6};

constexpr int Width(const RECT& r) { return r.right - r.left; }
constexpr int Height(const RECT& r) { return r.bottom - r.top; }
// The panel's part and the book are drawn into the area at their own size.
static_assert(Width(EditorLayout::PageArea) == EditorLayout::PageAreaWidth &&
              Height(EditorLayout::PageArea) == EditorLayout::PageAreaHeight);
static_assert(Width(EditorLayout::Spread) == Width(EditorLayout::SpreadInArea) &&
              Height(EditorLayout::Spread) == Height(EditorLayout::SpreadInArea));
SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{Width(r), Height(r)};
}
RECT Sized(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }
RECT ToArea(const RECT& window)
{
    const RECT& area = EditorLayout::PageArea;
    return RECT{window.left - area.left, window.top - area.top, window.right - area.left, window.bottom - area.top};
}

bool SomethingMoves()
{
    const AlbumEditorState& e = AlbumEditor;
    return e.pageDrag || e.turnAnimating || e.dropAnimating || e.watchdogTimer != 0;
}

// Draws on the back buffer through one graphics.
class AreaCanvas {
public:
    explicit AreaCanvas(GpBitmap* target) : graphics_(CreateGraphicsOnBitmap(target)), size_(SizeOf(target)) {}
    explicit operator bool() const { return graphics_ != nullptr; }
    void Draw(GpBitmap* image, const RECT& dst, const RECT* src = nullptr, int mode = PlaceStretch)
    {
        if (image)
            DrawBitmapOnGraphics(graphics_.get(), DrawTarget::Bitmap, size_, dst, image, src, mode);
    }
    void Fill(Gdiplus::ARGB colour, const RECT& rect) { FillRectOnGraphics(graphics_.get(), colour, rect); }
    void Clear() { gp::GdipGraphicsClear(graphics_.get(), 0); }

private:
    GraphicsPtr graphics_;
    SIZE size_;
};

void DrawEditMarks(AreaCanvas& canvas)
{
    const AlbumEditorState& e = AlbumEditor;
    for (size_t i = 0; i < e.slots.size(); ++i) {
        if (e.slots[i].hasPhoto)
            canvas.Draw((static_cast<int>(i) == e.pressedEditIcon ? e.editIconPressed : e.editIcon).get(),
                        e.slots[i].iconInArea);
    }
    if (!e.coverMode)
        return;
    if (e.keyboardPressed)
        canvas.Draw(e.keyboardIconPressed.get(), e.keyboardInArea);
    else if (AlbumEditor.currentPage == 0)
        canvas.Draw(e.keyboardIcon.get(), e.keyboardInArea);
}

// ---- The help card --------------------------------------------------------------------------------

// One help line: a text, an icon and a text, centred when they fit the card, else from the
// left edge with the second text wrapping in what is left.
void DrawHelpLine(GpGraphics* graphics, SIZE card, int top, int lineHeight, std::wstring first, GpBitmap* icon,
                  SIZE iconSize, std::wstring second)
{
    if (RightToLeft)
        std::swap(first, second);
    const wchar_t* face = SkinFontName.c_str();
    const int firstWidth = static_cast<int>(MeasureCaptionText(first.c_str(), face, Help.lineSize, RightToLeft)) + 2;
    const int secondWidth = static_cast<int>(MeasureCaptionText(second.c_str(), face, Help.lineSize, RightToLeft)) + 2;
    const int total = firstWidth + Help.gap + iconSize.cx + Help.gap + secondWidth;
    const bool fits = total <= card.cx - 2 * Help.margin;
    int x = fits ? (card.cx - total) / 2 : Help.margin;
    DrawTextFitted(graphics, first.c_str(), Help.line, face, Help.lineSize, RightToLeft,
                   Sized(x, top, firstWidth, lineHeight));
    x += firstWidth + Help.gap;
    const RECT iconPlace = Sized(x, top + (lineHeight - iconSize.cy) / 2, iconSize.cx, iconSize.cy);
    DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, card, iconPlace, icon, nullptr, PlaceFit);
    x += iconSize.cx + Help.gap;
    if (fits)
        DrawTextFitted(graphics, second.c_str(), Help.line, face, Help.lineSize, RightToLeft,
                       Sized(x, top, secondWidth, lineHeight));
    else
        DrawTextWrapped(graphics, second.c_str(), Help.line, Help.lineSize, RightToLeft,
                        RECT{x, top, card.cx - Help.margin, top + lineHeight});
}

BitmapPtr MakeHelpCard(GpBitmap* addIcon, GpBitmap* keyboardIcon)
{
    using namespace EditorLayout;
    const SIZE add = SizeOf(addIcon);
    const SIZE keyboard = SizeOf(keyboardIcon);
    const int h = std::max(add.cy, keyboard.cy);
    const SIZE card{Width(Spread) * 3 / 4, Height(Spread)};
    BitmapPtr made = CreateFilledBitmap(card.cx, card.cy, Help.card);
    const GraphicsPtr graphics = made ? CreateGraphicsOnBitmap(made.get()) : GraphicsPtr();
    if (!graphics)
        return {};
    const RECT band = HelpTitleBand(h, card.cx, card.cy);
    DrawTextFitted(graphics.get(), LoadText(TextHelpTitle).c_str(), Help.title, SkinFontName.c_str(),
                   Help.titleSize, RightToLeft, band);
    const int lineHeight = 2 * h;
    DrawHelpLine(graphics.get(), card, band.bottom, lineHeight, LoadText(TextHelpAddBefore), addIcon, add,
                 LoadText(TextHelpAddAfter));
    DrawHelpLine(graphics.get(), card, band.bottom + lineHeight, lineHeight, LoadText(TextHelpTitleBefore),
                 keyboardIcon, keyboard, LoadText(TextHelpTitleAfter));
    return made;
}

// ---- The title field ---------------------------------------------------------------------------

// A brush of the cover without its title, cut at the title, so that the field shows the cover
// behind the text typed into it.
UniqueBrush MakeTitleFieldBrush(CAlbum& album, const RECT& titleRect)
{
    const BitmapPtr plain = album.RenderCoverPlain();
    const RECT& r = titleRect;
    const BitmapPtr cut = plain && Width(r) > 0 && Height(r) > 0
                              ? CropBitmap(plain.get(), r.left, r.top, r.right, r.bottom)
                              : BitmapPtr();
    HBITMAP bitmap = nullptr;
    if (!cut || gp::GdipCreateHBITMAPFromBitmap(cut.get(), &bitmap, 0xFF000000) != Gdiplus::Ok)
        return UniqueBrush();
    const UniqueBitmap pattern(bitmap);
    return UniqueBrush(CreatePatternBrush(pattern.get()));  // the brush keeps a copy of the bits
}

// The cover style's face at its size, bold, as the cover's title is drawn (sizes are points on
// a 96 dpi picture). GDI picks a like face when the style's is not installed.
UniqueFont MakeTitleFieldFont(const AlbumCoverStyle& style)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(style.fontSize, 96, 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynW(font.lfFaceName, style.fontFace.c_str(), LF_FACESIZE);
    return UniqueFont(CreateFontIndirectW(&font));
}

std::wstring FieldText(HWND field)
{
    wchar_t text[AlbumCaptionLimit + 1] = {};
    GetWindowTextW(field, text, AlbumCaptionLimit + 1);
    return text;
}

// A never-saved album's file name follows its title; false when the path would be too long.
bool FollowTitleWithPath(CAlbum& album, const std::wstring& title)
{
    const TitlePath file = AlbumPathForTitle(album.path, title, LoadText(TextUntitled));
    if (file.problem == FileNameProblem::TooLong) {
        ShowSkinMessageBox(LoadText(TextNameTooLong).c_str(), AlbumEditor.window, MessageBoxOk);
        return false;
    }
    album.path = file.path;
    return true;
}

void RefreshCoverInPageList(CAlbum& album)
{
    AlbumPage* page = album.GetCurrentPage();
    if (!page)
        return;
    page->thumbnail.reset();
    GpBitmap* thumbnail = album.GetPageThumbnail(page);
    if (CThumbItem* item = PageListItem(AlbumEditor.currentPage))
        SetPageListItemBitmap(thumbnail, LoadText(TextCover).c_str(), item);
    if (AlbumEditor.pageListWindow)
        InvalidateRect(AlbumEditor.pageListWindow, nullptr, FALSE);
}

// The book onto the page area, which holds the panel's picture: a still book is drawn there
// straight; a folding one's picture is composed and put over it.
void DrawBook(CPageTurn& turn, AreaCanvas& canvas, GpBitmap* area)
{
    using namespace EditorLayout;
    if (turn.DrawFlatPagesOn(area, POINT{PageArea.left, PageArea.top}))
        return;
    GpBitmap* const book = turn.Compose();
    if (!CopyPixels(area, POINT{SpreadInArea.left, SpreadInArea.top}, book, Spread, PixelCopy::OnlyOpaque))
        canvas.Draw(book, SpreadInArea, &Spread, PlaceFit);
}

}  // namespace

void RedrawPageArea()
{
    AlbumEditorState& e = AlbumEditor;
    if (!e.backBuffer)
        return;
    AreaCanvas canvas(e.backBuffer.get());
    if (!canvas)
        return;
    using namespace EditorLayout;
    const RECT whole{0, 0, PageAreaWidth, PageAreaHeight};
    // The panel and the book are opaque and drawn at their own size: where they are, their rows
    // are copied, which gives the same pixels as drawing them and takes a fraction of the time.
    if (!CopyPixels(e.backBuffer.get(), POINT{0, 0}, e.panelBackground, PageArea, PixelCopy::OnlyOpaque)) {
        canvas.Clear();
        canvas.Draw(e.panelBackground, whole, &PageArea, PlaceFit);
    }
    if (e.coverTurn) {
        if (CPageTurn* turn = ActivePageTurn())
            DrawBook(*turn, canvas, e.backBuffer.get());
    }
    if (e.dropAnimating) {
        StepDropAnimation();
        if (e.flyingImage)
            canvas.Draw(e.flyingImage.get(), ToArea(e.currentRect), nullptr, PlaceFit);
    }
    if (!SomethingMoves())
        DrawEditMarks(canvas);
    canvas.Fill(Veil, TopBand);
    canvas.Draw((e.viewPressed ? e.viewButtonPressed : e.viewButton).get(), ViewButtonInArea);
    if (AlbumEditor.deleteMode)
        canvas.Fill(Veil, whole);
}

void PaintPageArea(HDC dc)
{
    if (!dc || !AlbumEditor.backBuffer)
        return;
    // The page area is opaque but where a panel's picture is missing: its rows go to the
    // window as they are, which is what drawing it gives, many times quicker under Wine.
    const RECT& area = EditorLayout::PageArea;
    if (!PaintOpaquePixels(dc, POINT{area.left, area.top}, AlbumEditor.backBuffer.get()))
        DrawBitmapOnDC(dc, AlbumEditor.backBuffer.get(), nullptr, PlaceCopy, area);
}

void PaintTurnInProgress(HWND window)
{
    if (!AlbumEditor.coverTurn || !window)
        return;
    CPageTurn* turn = ActivePageTurn();
    GpBitmap* picture = turn ? turn->Compose() : nullptr;
    if (!picture)
        return;
    using namespace EditorLayout;
    const RECT band{Spread.left, Spread.top, Spread.right, Spread.top + BandHeight};
    FillRectOnBitmap(picture, Veil, band);
    if (AlbumEditor.viewButton)
        DrawBitmapOnBitmap(picture, ViewButton, AlbumEditor.viewButton.get(), nullptr, PlaceStretch);
    const WindowDC dc(window);
    if (dc)
        DrawBitmapOnDC(dc.get(), picture, &Spread, PlaceFit, Spread);
}

bool BuildEditorHelpPage(BitmapPtr reuse)
{
    using namespace EditorLayout;
    if (!AlbumEditor.panelBackground)
        return false;
    // The opaque panel's rows give what drawing its part does, card and all covered again.
    const RECT part{Spread.left, Spread.top, CoverLeft, Spread.bottom};
    const SIZE size = reuse ? SizeOf(reuse.get()) : SIZE{};
    if (size.cx == Width(part) && size.cy == Height(part) &&
        CopyPixels(reuse.get(), POINT{0, 0}, AlbumEditor.panelBackground, part, PixelCopy::OnlyOpaque)) {
        AlbumEditor.helpPage = std::move(reuse);
        return true;
    }
    AlbumEditor.helpPage = CropBitmap(AlbumEditor.panelBackground, part.left, part.top, part.right, part.bottom);
    return AlbumEditor.helpPage != nullptr;
}

bool PutHelpCardOnPage()
{
    GpBitmap* const page = AlbumEditor.helpPage.get();
    const BitmapPtr add = LoadCachedSkinImage(L"add_02.png", InstanceHandle);
    const BitmapPtr keyboard = LoadCachedSkinImage(L"Album_keyboard_03.png", InstanceHandle);
    const BitmapPtr card = page && add && keyboard ? MakeHelpCard(add.get(), keyboard.get()) : BitmapPtr();
    if (!card)
        return false;
    const SIZE size = SizeOf(page);
    const RECT inside{Help.margin, Help.margin, size.cx - Help.margin, size.cy - Help.margin};
    DrawBitmapOnBitmap(page, inside, card.get(), nullptr, PlaceFit);
    return true;
}

void LayOutCoverTitle()
{
    AlbumEditorState& e = AlbumEditor;
    if (!e.album)
        return;
    const int keyboardWidth = e.keyboardIcon ? SizeOf(e.keyboardIcon.get()).cx : 0;
    const CoverTitleLayout layout = LayoutCoverTitle(e.album->coverStyle.titleRect, keyboardWidth);
    e.titleWindow = layout.titleWindow;
    e.titleInArea = layout.titleInArea;
    e.keyboardWindow = layout.keyboardWindow;
    e.keyboardInArea = layout.keyboardInArea;
}

void PlaceTitleField()
{
    LayOutCoverTitle();
    AlbumEditorState& e = AlbumEditor;
    if (!e.album || !e.titleField)
        return;
    e.titleFieldBrush = MakeTitleFieldBrush(*e.album, e.album->coverStyle.titleRect);
    e.titleFieldFont = MakeTitleFieldFont(e.album->coverStyle);
    SendMessageW(e.titleField, WM_SETFONT, reinterpret_cast<WPARAM>(e.titleFieldFont.get()), FALSE);
    if (FieldText(e.titleField) != e.title)
        SetWindowTextW(e.titleField, e.title.c_str());
    const RECT& r = e.titleWindow;
    MoveWindow(e.titleField, r.left, r.top, Width(r), Height(r), TRUE);
}

void ApplyAlbumTitle()
{
    AlbumEditorState& e = AlbumEditor;
    if (!e.album || !e.titleField)
        return;
    const std::wstring text = FieldText(e.titleField);
    // Filling the field with the title it shows changes nothing.
    if (text == e.title)
        return;
    e.modified = true;
    CAlbum& album = *e.album;
    if (!e.hasFile && !FollowTitleWithPath(album, text))
        return;
    e.title = text;
    album.SelectPage(AlbumEditor.currentPage);
    album.SetTitle(text);
    RefreshCoverInPageList(album);
    e.coverMode = true;
    e.turnBackward = false;
    SetupPageTurnImages(2);
    RedrawPageArea();
    if (AlbumEditor.window)
        InvalidateRect(AlbumEditor.window, &EditorLayout::PageArea, FALSE);
}

HWND MakeTitleField()
{
    if (AlbumEditor.titleField || !AlbumEditor.window)
        return AlbumEditor.titleField;
    const DWORD extended = RightToLeft ? WS_EX_RIGHT | WS_EX_RTLREADING : 0;
    const HWND field = CreateWindowExW(extended, L"EDIT", L"", WS_CHILD | ES_CENTER | ES_AUTOHSCROLL, 0, 0, 100, 20,
                                       AlbumEditor.window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!field)
        return nullptr;
    // Below the panels, as when it was the editor's first child; titles are kept to what the
    // album file can hold.
    SetWindowPos(field, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(field, EM_LIMITTEXT, AlbumCaptionLimit, 0);
    AlbumEditor.titleField = field;
    return field;
}

void EndCoverTitleEdit()
{
    const HWND field = AlbumEditor.titleField;
    if (!field || !IsWindowVisible(field) || AlbumEditor.currentPage != 0)
        return;
    HideSoftKeyboard();
    ShowWindow(field, SW_HIDE);
    if (GetWindowTextLengthW(field) == 0) {
        SetWindowTextW(field, LoadText(TextUntitled).c_str());
        ApplyAlbumTitle();
    }
}

void StepDropAnimation()
{
    AlbumEditorState& e = AlbumEditor;
    const DropSteps steps{e.stepTop, e.stepBottom, e.stepLeft, e.stepRight};
    e.currentRect = StepDropRect(e.currentRect, e.targetRect, steps);
}
