#include "album/page_turn.h"

#include <algorithm>

#include "album/pixel_copy.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"

namespace {

constexpr Gdiplus::ARGB SpineShadow = 0xAC000000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

GraphicsPtr GraphicsOn(GpBitmap* bitmap)
{
    GpGraphics* raw = nullptr;
    if (!bitmap || gp::GdipGetImageGraphicsContext(bitmap, &raw) != Gdiplus::Ok)
        return {};
    gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
    return GraphicsPtr(raw);
}

BitmapPtr NewArgb(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return CreateFilledBitmap(width, height, 0);
}

BrushPtr Gradient(FoldPointF from, FoldPointF to, Gdiplus::ARGB fromColour, Gdiplus::ARGB toColour)
{
    Gdiplus::GpLineGradient* raw = nullptr;
    const Gdiplus::PointF a(from.x, from.y);
    const Gdiplus::PointF b(to.x, to.y);
    if (gp::GdipCreateLineBrush(&a, &b, fromColour, toColour, Gdiplus::WrapModeTile, &raw) != Gdiplus::Ok)
        return {};
    return BrushPtr(raw);
}

// The page picture: "blank.bmp" of the program's folder, cut to the page's size when it has
// another, with the spine's shadow over the quarter of the page next to the spine.
BitmapPtr BlankPage(int pageWidth, int height, bool left)
{
    if (ProgramFolder.empty())
        GetProgramFolder();
    BitmapPtr page = LoadImageResourceOrFile((ProgramFolder + L"blank.bmp").c_str(), nullptr);
    if (!page)
        return {};
    const RECT size = GetBitmapRect(page.get());
    if (Width(size) != pageWidth || Height(size) != height)
        page = CropBitmap(page.get(), 0, 0, pageWidth, height);
    const GraphicsPtr graphics = GraphicsOn(page.get());
    const int quarter = pageWidth / 4;
    if (!graphics || quarter <= 0)
        return page;
    const float start = static_cast<float>(left ? pageWidth - quarter : 0);
    const float end = start + static_cast<float>(quarter);
    const BrushPtr brush = left ? Gradient({start, 0}, {end, 0}, 0, SpineShadow)
                                : Gradient({start, 0}, {end, 0}, SpineShadow, 0);
    if (brush) {
        const int from = left ? pageWidth - quarter + 1 : 0;
        gp::GdipFillRectangleI(graphics.get(), brush.get(), from, 0, left ? quarter - 1 : quarter, height);
    }
    return page;
}

void SetBlank(PageTurnImage& page, int side, int pageWidth, int height, TurnPages pages)
{
    page.side = side;
    if (pages == TurnPages::Blank)
        page.image = BlankPage(pageWidth, height, side == 0);
    page.width = pageWidth;
    page.height = height;
}

void DrawAt(GpGraphics* graphics, GpBitmap* image, const RECT& rect)
{
    if (image && Width(rect) > 0 && Height(rect) > 0)
        gp::GdipDrawImageRectI(graphics, image, rect.left, rect.top, Width(rect), Height(rect));
}

// An opaque page of the rectangle's size copied onto the picture by rows, which gives what
// drawing it does, many times quicker; false, with nothing copied, for any other.
bool CopyOpaquePage(GpBitmap* picture, GpBitmap* image, const RECT& rect)
{
    const RECT size = image ? GetBitmapRect(image) : RECT{};
    return Width(size) == Width(rect) && Height(size) == Height(rect) &&
           CopyPixels(picture, POINT{rect.left, rect.top}, image, size, PixelCopy::OnlyOpaque);
}

// The image drawn at the place (no clip set) as if under the opaque pages already put (empty
// rectangles: none): clipped so that it leaves them as they are. Where such a page covers it
// from its left or right edge, top to bottom, and it is drawn at its own size, only the columns
// beside the page are drawn, from a few columns under it, so that the part's own edge stays
// under the page and what shows is what drawing it whole gives.
void DrawBeside(GpGraphics* graphics, GpBitmap* image, const RECT& place, const RECT& coveredLeft,
                const RECT& coveredRight)
{
    if (IsRectEmpty(&coveredLeft) && IsRectEmpty(&coveredRight)) {
        DrawAt(graphics, image, place);
        return;
    }
    constexpr int EdgeColumns = 4;
    const RECT size = GetBitmapRect(image);
    const bool ownSize = Width(size) == Width(place) && Height(size) == Height(place);
    const auto spans = [&place](const RECT& r) {
        return !IsRectEmpty(&r) && r.top <= place.top && r.bottom >= place.bottom;
    };
    int from = place.left;
    int to = place.right;
    if (ownSize && spans(coveredLeft) && coveredLeft.left <= place.left)
        from = std::max<int>(from, coveredLeft.right);
    if (ownSize && spans(coveredRight) && coveredRight.right >= place.right)
        to = std::min<int>(to, coveredRight.left);
    if (from >= to)
        return;
    const int left = std::max<int>(place.left, from - EdgeColumns);
    const int right = std::min<int>(place.right, to + EdgeColumns);
    for (const RECT& covered : {coveredLeft, coveredRight}) {
        if (!IsRectEmpty(&covered))
            gp::GdipSetClipRectI(graphics, covered.left, covered.top, Width(covered), Height(covered),
                                 Gdiplus::CombineModeExclude);
    }
    if (left == place.left && right == place.right)
        DrawAt(graphics, image, place);
    else
        gp::GdipDrawImageRectRectI(graphics, image, left, place.top, right - left, Height(place), left - place.left, 0,
                                   right - left, Height(place), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    gp::GdipResetClip(graphics);
}

void ClipToPolygon(GpGraphics* graphics, const FoldPoint* points, int count)
{
    Gdiplus::GpPath* raw = nullptr;
    if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &raw) != Gdiplus::Ok)
        return;
    const PathPtr path(raw);
    Gdiplus::Point corners[5];
    for (int i = 0; i < count; ++i)
        corners[i] = Gdiplus::Point(points[i].x, points[i].y);
    gp::GdipAddPathPolygonI(raw, corners, count);
    gp::GdipSetClipPath(graphics, raw, Gdiplus::CombineModeReplace);
}

// A stroke from `from` to `to`, as wide as `width`, shaded from `dark` (black at the alpha) to
// transparent at `clear`.
void DrawShadow(GpGraphics* graphics, FoldPointF from, FoldPointF to, FoldPointF clear, int alpha, float width)
{
    const BrushPtr brush = Gradient(from, clear, static_cast<Gdiplus::ARGB>(alpha) << 24, 0);
    Gdiplus::GpPen* raw = nullptr;
    if (!brush || gp::GdipCreatePen2(brush.get(), width, Gdiplus::UnitPixel, &raw) != Gdiplus::Ok)
        return;
    const PenPtr pen(raw);
    gp::GdipDrawLine(graphics, raw, from.x, from.y, to.x, to.y);
}

RECT Bounds(const FoldPoint* points, int count)
{
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min<LONG>(r.left, points[i].x);
        r.top = std::min<LONG>(r.top, points[i].y);
        r.right = std::max<LONG>(r.right, points[i].x);
        r.bottom = std::max<LONG>(r.bottom, points[i].y);
    }
    // Anti-aliased edges reach a pixel beyond the corners.
    return RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

}  // namespace

CPageTurn::CPageTurn(int x, int y, int width, int height, TurnPages pages)
    : x(x),
      y(y),
      width(width),
      height(height),
      step(width / 16),
      leftPage{x, y, x + width / 2, y + height},
      rightPage{x + width / 2, y, x + width / 2 + width / 2, y + height},
      cornerRB(x, y, width, height),
      cornerLB(x, y, width, height)
{
    SetBlank(shownLeft, 0, width / 2, height, pages);
    SetBlank(shownRight, 1, width / 2, height, pages);
    SetBlank(nextLeft, 0, width / 2, height, pages);
    SetBlank(nextRight, 1, width / 2, height, pages);
}

CPageTurn::~CPageTurn()
{
    // The drawing surface goes before the image it draws on.
    surface_.reset();
}

void CPageTurn::LoadBackground()
{
    sharedBackground_ = nullptr;
    background_ = LoadCachedSkinImage(L"bg_panel_Photo_02.png", InstanceHandle);
}

void CPageTurn::ShareBackground(GpBitmap* background)
{
    background_.reset();
    sharedBackground_ = background;
}

void CPageTurn::SetOverlay(const RECT& rect, const wchar_t* imageName)
{
    if (!imageName)
        return;
    overlayRect_ = rect;
    // Every page set-up names the style's image again; the picture is the program's shared one,
    // only read here, and looked up when the name changes.
    if (overlay_ && overlayName_ == imageName)
        return;
    overlay_ = SharedSkinImage(imageName, InstanceHandle);
    overlayName_ = overlay_ ? imageName : L"";
}

int CPageTurn::ShowCornerHint(bool on)
{
    animation = TurnAnimation();
    fold.turned = 0;
    if (!on) {
        dragPoint = POINT{-1, -1};
        return -1;
    }
    const FoldPoint hint = CornerHintSize(width, height);
    activeCorner = &cornerRB;
    dragPoint = POINT{x + width - hint.x, y + height - hint.y};
    fold.drag = FoldPoint{dragPoint.x, dragPoint.y};
    return dragPoint.y;
}

void CPageTurn::ShowFlatPages()
{
    ShowCornerHint(false);
    activeCorner = &cornerRB;
}

int CPageTurn::BeginDrag(POINT point, HWND window)
{
    if (dragging)
        return 0;
    const auto inside = [&](const RECT& r) {
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    };
    if (inside(leftPage)) {
        activeCorner = &cornerLB;
    } else if (inside(rightPage)) {
        activeCorner = &cornerRB;
    } else {
        dragging = 0;
        return 0;
    }
    owner = window;
    animation = TurnAnimation();
    fold.drag = FoldPoint{point.x, point.y};
    fold.turned = 0;
    dragPoint = point;
    Repaint();
    dragging = 1;
    return 1;
}

void CPageTurn::DragTo(POINT point, HWND window)
{
    lastPointer = point;
    dragPoint = point;
    owner = window;
    Repaint();
}

void CPageTurn::Release(HWND window)
{
    if (!activeCorner)
        return;
    const FoldPoint target{fold.turned ? activeCorner->farX() : activeCorner->homeX(), activeCorner->bottomY()};
    animation = StartTurn(FoldPoint{dragPoint.x, dragPoint.y}, fold.drag, target);
    dragging = 0;
    owner = window;
    if (window)
        SetTimer(window, timerId, timerPeriod, nullptr);
}

int CPageTurn::Step(HWND window)
{
    owner = window;
    if (animation.x == animation.targetX) {
        const WPARAM turned = fold.turned ? 1 : 0;
        if (turned) {
            shownLeft.image = nextLeft.image ? CloneBitmap(nextLeft.image.get()) : BitmapPtr();
            shownRight.image = nextRight.image ? CloneBitmap(nextRight.image.get()) : BitmapPtr();
        }
        if (window)
            KillTimer(window, timerId);
        Repaint();
        if (window)
            SendMessageW(window, MessagePageTurnEnded, turned, 0);
        return 0;
    }
    StepTurn(animation, step);
    dragPoint = POINT{animation.x, animation.y};
    if (animation.x != animation.targetX)
        Repaint();
    return 1;
}

void CPageTurn::Repaint()
{
    if (owner)
        SendMessageW(owner, WM_COMMAND, PageTurnRepaintCommand, 0);
}

SIZE CPageTurn::ClientSize() const
{
    RECT client{};
    if (owner && GetClientRect(owner, &client) && client.right > 0 && client.bottom > 0)
        return SIZE{client.right, client.bottom};
    return SIZE{std::max(x + width, 1), std::max(y + height, 1)};
}

BitmapPtr CPageTurn::BackgroundPicture() const
{
    const SIZE client = ClientSize();
    return Background() ? CloneBitmap(Background()) : NewArgb(client.cx, client.cy);
}

// The frame is drawn on the work picture; the picture shown (backBuffer_) is made with the first
// frame, as its copy.
bool CPageTurn::MakeSurfaces()
{
    if (!work_) {
        work_ = BackgroundPicture();
        surface_ = GraphicsOn(work_.get());
    }
    return work_ && surface_;
}

void CPageTurn::DrawPages(GpGraphics* graphics, GpBitmap* picture, POINT shift)
{
    const auto shifted = [shift](RECT r) {
        OffsetRect(&r, shift.x, shift.y);
        return r;
    };
    const RECT left = shifted(leftPage);
    const RECT right = shifted(rightPage);
    // Opaque pages are put first, and the overlay only beside them: under them it would not show.
    const bool leftPut = CopyOpaquePage(picture, shownLeft.image.get(), left);
    const bool rightPut = CopyOpaquePage(picture, shownRight.image.get(), right);
    if (overlay_)
        DrawBeside(graphics, overlay_, shifted(overlayRect_), leftPut ? left : RECT{}, rightPut ? right : RECT{});
    if (!leftPut)
        DrawAt(graphics, shownLeft.image.get(), left);
    if (!rightPut)
        DrawAt(graphics, shownRight.image.get(), right);
}

bool CPageTurn::DrawFlatPagesOn(GpBitmap* picture, POINT clientOrigin)
{
    if (!activeCorner || dragPoint.x != -1 || dragPoint.y != -1)
        return false;
    const GraphicsPtr graphics = GraphicsOn(picture);
    if (!graphics)
        return false;
    DrawPages(graphics.get(), picture, POINT{-clientOrigin.x, -clientOrigin.y});
    return true;
}

// The background's pixels in the area put back on the picture by rows, where that is what drawing
// it gives: the background is opaque and drawn at its own size (the owner's client is as large).
bool CPageTurn::CopyBackground(GpBitmap* picture, const RECT& area) const
{
    if (!Background())
        return false;
    const SIZE client = ClientSize();
    const RECT whole = GetBitmapRect(Background());
    if (Width(whole) != client.cx || Height(whole) != client.cy)
        return false;
    RECT part{};
    if (!IntersectRect(&part, &area, &whole))
        return true;  // nothing of the background there to restore
    return CopyPixels(picture, POINT{part.left, part.top}, Background(), part, PixelCopy::OnlyOpaque);
}

// The folded-over part of the last frame may lie outside the pages and the overlay, which
// alone are drawn again: the background goes back under it first.
void CPageTurn::RestoreBackground(const RECT& area)
{
    if (Width(area) <= 0 || Height(area) <= 0)
        return;
    if (CopyBackground(work_.get(), area))
        return;
    gp::GdipSetClipRectI(surface_.get(), area.left, area.top, Width(area), Height(area), Gdiplus::CombineModeReplace);
    if (Background()) {
        const SIZE client = ClientSize();
        gp::GdipDrawImageRectI(surface_.get(), Background(), 0, 0, client.cx, client.cy);
    } else {
        gp::GdipGraphicsClear(surface_.get(), 0);
    }
    gp::GdipResetClip(surface_.get());
}

void CPageTurn::DrawFold(const PageTurnImage& back, const PageTurnImage& under, const RECT& underRect)
{
    GpGraphics* const graphics = surface_.get();
    const float penWidth = static_cast<float>(Width(rightPage) + Height(rightPage));
    ClipToPolygon(graphics, fold.flap, fold.pointCount);
    if (back.image) {
        const Gdiplus::Point corners[3] = {{fold.backMapping[0].x, fold.backMapping[0].y},
                                           {fold.backMapping[1].x, fold.backMapping[1].y},
                                           {fold.backMapping[2].x, fold.backMapping[2].y}};
        gp::GdipDrawImagePointsI(graphics, back.image.get(), corners, 3);
    }
    DrawShadow(graphics, fold.shadow[0], fold.shadow[2], fold.shadow[1], fold.shade, penWidth);
    ClipToPolygon(graphics, fold.lifted, fold.pointCount);
    DrawAt(graphics, under.image.get(), underRect);
    DrawShadow(graphics, fold.shadow[3], fold.shadow[5], fold.shadow[4], fold.shade, penWidth);
    gp::GdipResetClip(graphics);
    lastFlapBounds_ = Bounds(fold.flap, fold.pointCount);
}

GpBitmap* CPageTurn::Compose()
{
    if (!activeCorner)
        return nullptr;
    if (dragPoint.x == -1 && dragPoint.y == -1) {
        // The still picture: the flat pages on the background.
        const SIZE client = ClientSize();
        const RECT whole{0, 0, client.cx, client.cy};
        // A picture just made as a copy of a background of the client's size holds it already.
        bool holdsBackground = false;
        if (!backBuffer_) {
            backBuffer_ = BackgroundPicture();
            const RECT made = backBuffer_ && Background() ? GetBitmapRect(Background()) : RECT{};
            holdsBackground = EqualRect(&made, &whole) != FALSE;
        }
        const GraphicsPtr graphics = GraphicsOn(backBuffer_.get());
        if (!graphics)
            return backBuffer_.get();
        if (Background() && !holdsBackground && !CopyBackground(backBuffer_.get(), whole))
            gp::GdipDrawImageRectI(graphics.get(), Background(), 0, 0, client.cx, client.cy);
        DrawPages(graphics.get(), backBuffer_.get());
        return backBuffer_.get();
    }
    // The last good picture stays (the background, before the first frame).
    const auto lastGood = [this] {
        if (!backBuffer_)
            backBuffer_ = BackgroundPicture();
        return backBuffer_.get();
    };
    if (!MakeSurfaces())
        return lastGood();
    gp::GdipResetClip(surface_.get());
    gp::GdipSetSmoothingMode(surface_.get(), Gdiplus::SmoothingModeHighQuality);
    RestoreBackground(lastFlapBounds_);
    DrawPages(surface_.get(), work_.get());
    if (activeCorner->ComputeFold(fold, dragPoint.x, dragPoint.y) < 0)
        return lastGood();
    if (activeCorner == &cornerRB)
        DrawFold(nextLeft, nextRight, rightPage);
    else
        DrawFold(nextRight, nextLeft, leftPage);
    if (!backBuffer_) {
        // The first frame: the picture shown is made as its copy.
        backBuffer_ = CloneBitmap(work_.get());
        return lastGood();
    }
    // The finished frame goes over whole: a copy of the rows when the two are alike.
    const RECT frame = GetBitmapRect(work_.get());
    const RECT target = GetBitmapRect(backBuffer_.get());
    if (EqualRect(&frame, &target) &&
        CopyPixels(backBuffer_.get(), POINT{0, 0}, work_.get(), frame, PixelCopy::Exact))
        return backBuffer_.get();
    const GraphicsPtr copy = GraphicsOn(backBuffer_.get());
    if (copy) {
        gp::GdipSetCompositingMode(copy.get(), Gdiplus::CompositingModeSourceCopy);
        gp::GdipDrawImageI(copy.get(), work_.get(), 0, 0);
    }
    return backBuffer_.get();
}
