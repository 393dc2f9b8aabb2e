// The photo's numbers: fit scales, zoom steps, turns, its rectangle on screen and pan limits,
// the controls' resting places, the knob's values and what a release means.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/rect_geometry.h"
#include "scene/scene_item.h"
#include "viewer/viewer_geometry.h"

using namespace ViewerGeometry;

TEST(ViewerGeometry, LoadScaleByFitModeForWideTallSquareTinyAndFullPhotos)
{
    struct Row {
        float w, h;
        int fit;
        bool album;
        float scale;
        bool wide;
    } rows[] = {
        {1024, 300, FitWhole, false, 1.0f, true},          // wide: whole photo fits the width
        {1024, 300, FitHeight, false, 2.0f, true},
        {1024, 300, FitWidth, false, 1.0f, true},
        {338, 600, FitWhole, false, 1.0f, false},          // tall: whole photo fits the height
        {338, 600, FitWidth, false, 1024.0f / 338, false},
        {600, 600, FitWhole, false, 1.0f, false},          // square
        {600, 600, FitWidth, false, 1024.0f / 600, false},
        {16, 10, FitHeight, false, 60.0f, false},          // tiny
        {16, 10, FitWhole, false, 60.0f, false},
        {1024, 600, FitHeight, false, 1.0f, false},        // as large as a texture holds
        {1024, 600, FitWhole, false, 1.0f, false},
        {1024, 600, FitFree, false, 1.0f, false},
        {1024, 300, FitWidth, true, 2.0f, true},            // album covers always fit the height
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h << " fit " << row.fit << " album " << row.album);
        EXPECT_FLOAT_EQ(LoadScale(row.fit, row.w, row.h, row.album), row.scale);
        EXPECT_EQ(IsWide(row.w, row.h), row.wide);
    }
}

// A picture that fits the screen two pixels thin or thinner is a line, shown whole in every fit:
// the 16000 x 2 strip a 1024-pixel line (its texture 1024 x 2, drawn a pixel less), never a band
// or the whole screen; the 2 x 16000 strip a 600-pixel column, never a dark screen.
TEST(ViewerGeometry, ALineShowsWholeInItsOwnProportionsInEveryFit)
{
    const struct {
        int w, h;
        bool line;
    } shapes[] = {
        {16000, 2, true},   {2, 16000, true},   {5120, 10, true},  {10, 3000, true},  {1024, 2, true},
        {5120, 15, false},  {15, 3000, false},  {4000, 3000, false}, {1024, 300, false}, {16, 10, false},
        {0, 0, false},
    };
    for (const auto& shape : shapes)
        EXPECT_EQ(FitsAsLine(shape.w, shape.h, ScreenWidth, ScreenHeight), shape.line) << shape.w << " x " << shape.h;

    // The viewer's textures of the two strips (FitPhotoToBox), and an ordinary panorama for contrast.
    struct Row {
        float w, h;   // the photo in its texture
        float whole;  // the scale that shows it whole
        float height, width;  // fit height and fit width
    } rows[] = {
        {1024, 2, 1.0f, 1.0f, 1.0f},
        {2, 600, 1.0f, 1.0f, 1.0f},
        {1024, 3, 1.0f, 200.0f, 1.0f},  // three pixels thin: a fit may enlarge it
        {1024, 300, 1.0f, 2.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        EXPECT_FLOAT_EQ(LoadScale(FitWhole, row.w, row.h, false), row.whole);
        EXPECT_FLOAT_EQ(LoadScale(FitHeight, row.w, row.h, false), row.height);
        EXPECT_FLOAT_EQ(LoadScale(FitWidth, row.w, row.h, false), row.width);
        EXPECT_FLOAT_EQ(FitActionScale(Action::FitHeight, row.w, row.h, 0), row.height);
        EXPECT_FLOAT_EQ(FitActionScale(Action::FitWidth, row.w, row.h, 180), row.width);
    }
    // Turned a quarter, a line stands across the screen's other way, still whole.
    EXPECT_FLOAT_EQ(FitActionScale(Action::FitWidth, 1024, 2, 90), 600.0f / 1024);
    EXPECT_FLOAT_EQ(TurnScale(FitHeight, 1024, 2, 0, 1), 600.0f / 1024);
    EXPECT_FLOAT_EQ(TurnScale(FitWidth, 2, 600, 0, 1), 1024.0f / 600);
    EXPECT_FLOAT_EQ(TurnScale(FitWidth, 2, 600, 90, 1024.0f / 600), 1.0f);
    EXPECT_FLOAT_EQ(TurnScale(FitFree, 1024, 2, 0, 1.5f), 1.5f);
    // On screen: a line a pixel thick across the width, and a column the screen's height.
    const auto drawn = [](float w, float h, int fit) {
        SceneVertex quad[4];
        WritePhotoQuad(quad, w, h);
        SceneTransform key = CentredTarget(w, h);
        key.sx = key.sy = LoadScale(fit, w, h, false);
        return PhotoScreenRect(quad, key);
    };
    for (const int fit : {FitWhole, FitWidth, FitHeight}) {
        SCOPED_TRACE(testing::Message() << "fit " << fit);
        const RECT wide = drawn(1024, 2, fit);
        EXPECT_GE(wide.right - wide.left, 1020);
        EXPECT_LE(wide.right - wide.left, 1024);
        EXPECT_LE(wide.bottom - wide.top, 1);
        const RECT tall = drawn(2, 600, fit);
        EXPECT_LE(tall.right - tall.left, 1);
        EXPECT_GE(tall.bottom - tall.top, 596);
        EXPECT_LE(tall.bottom - tall.top, 600);
    }
}

TEST(ViewerGeometry, ZoomStepsGoThroughOneOneAndAHalfAndTwoTimesTheFitScale)
{
    struct Row {
        Action action;
        float sx;
        bool changes;
        float result;
    } rows[] = {
        {Action::ZoomIn, 1.0f, true, 1.5f},   {Action::ZoomIn, 1.2f, true, 1.5f},
        {Action::ZoomIn, 1.5f, true, 2.0f},   {Action::ZoomIn, 1.7f, true, 2.0f},
        {Action::ZoomIn, 2.0f, false, 0},     {Action::ZoomOut, 2.0f, true, 1.5f},
        {Action::ZoomOut, 1.7f, true, 1.0f},  {Action::ZoomOut, 1.5f, true, 1.0f},
        {Action::ZoomOut, 1.0f, false, 0},    {Action::FitWidth, 1.2f, false, 0},
    };
    const float F = 0.8f, G = 0.8f;  // the steps are multiples of the fit scale
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(row.action) << " from " << row.sx << "F");
        float x = -1, y = -1;
        ASSERT_EQ(ZoomStep(row.action, F, G, row.sx * F, &x, &y), row.changes);
        if (row.changes) {
            EXPECT_FLOAT_EQ(x, row.result * F);
            EXPECT_FLOAT_EQ(y, row.result * G);
        }
    }
}

TEST(ViewerGeometry, FitActionsAndTurnsScaleForThePhotoAsItStands)
{
    // A 1024 x 300 quad: fit height upright, and the same after a quarter turn.
    EXPECT_FLOAT_EQ(FitActionScale(Action::FitHeight, 1024, 300, 0), 2.0f);
    EXPECT_FLOAT_EQ(FitActionScale(Action::FitHeight, 1024, 300, 90), 600.0f / 1024);
    EXPECT_FLOAT_EQ(FitActionScale(Action::FitWidth, 1024, 300, 270), 1024.0f / 300);
    // A square turned in fit height keeps 600 / W; in fit width 1024 / H.
    EXPECT_FLOAT_EQ(TurnScale(FitHeight, 600, 600, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(TurnScale(FitWidth, 512, 512, 0, 1), 2.0f);
    // A wide photo standing across after the turn: the whole of it fits the screen's height.
    EXPECT_FLOAT_EQ(TurnScale(FitWhole, 1024, 300, 0, 1), 600.0f / 1024);
    EXPECT_FLOAT_EQ(TurnScale(FitWhole, 1024, 300, 90, 600.0f / 1024), 1.0f);
    EXPECT_FLOAT_EQ(TurnScale(FitFree, 1024, 300, 0, 1.7f), 1.7f);
}

TEST(ViewerGeometry, TurnSequencesSaveAsTheClockwiseQuarterTurnsShown)
{
    // The rotation as the photo item accumulates it: float steps, wrapped after each arrival.
    struct Row {
        const char* turns;
        int degrees;
    } rows[] = {
        {"", 0},      {"L", 270},   {"LL", 180}, {"LLL", 90},   {"LLLL", 0},  {"R", 90},
        {"RR", 180},  {"RRR", 270}, {"LR", 0},   {"LLLLLL", 180}, {"RRRRR", 90}, {"LLR", 270},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turns);
        float rotation = 0;
        for (const char* t = row.turns; *t; ++t)
            rotation = RestRotation(rotation + (*t == 'L' ? QuarterTurn : -QuarterTurn));
        EXPECT_EQ(ClockwiseDegrees(rotation), row.degrees);
    }
}

TEST(ViewerGeometry, PhotoRectangleOnScreenAndPanLimits)
{
    SceneVertex quad[4];
    WritePhotoQuad(quad, 1024, 600);
    SceneTransform key = CentredTarget(1024, 600);
    key.x = key.y = 0;
    // The quad turns about the middle of its last pixels, so a full-screen photo spans 1 ... 1023.
    RECT rect = PhotoScreenRect(quad, key);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.right, 1023);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.bottom, 599);
    EXPECT_FALSE(ExceedsScreen(rect));

    key.sx = key.sy = 2;  // zoomed: 2048 x 1200 around the centre
    rect = PhotoScreenRect(quad, key);
    EXPECT_TRUE(ExceedsScreen(rect));
    struct Row {
        int dx, dy;
        bool moves;
        int clampedX, clampedY;
    } rows[] = {
        {100, 0, true, 100, 0},     {600, 0, true, -rect.left, 0},  {-600, 0, true, 1023 - rect.right, 0},
        {0, 400, true, 0, -rect.top}, {0, -50, true, 0, -50},       {0, 0, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
        int dx = row.dx, dy = row.dy;
        EXPECT_EQ(ClampPan(rect, &dx, &dy), row.moves);
        EXPECT_EQ(dx, row.clampedX);
        EXPECT_EQ(dy, row.clampedY);
    }
    // Dragged to the right until its left edge meets the screen's: no further.
    key.x += static_cast<float>(-rect.left);
    rect = PhotoScreenRect(quad, key);
    int dx = 30, dy = 0;
    EXPECT_FALSE(ClampPan(rect, &dx, &dy));

    // A narrow photo cannot move sideways; a turned wide one is bounded by its turned corners.
    WritePhotoQuad(quad, 300, 600);
    key = CentredTarget(300, 600);
    rect = PhotoScreenRect(quad, key);
    dx = 40, dy = 0;
    EXPECT_FALSE(ClampPan(rect, &dx, &dy));
    WritePhotoQuad(quad, 1000, 200);
    key = SceneTransform{};
    key.z = SceneDepth;
    key.rotation = QuarterTurn;
    rect = PhotoScreenRect(quad, key);
    EXPECT_NEAR(rect.right - rect.left, 200, 2);
    EXPECT_NEAR(rect.bottom - rect.top, 1000, 2);
}

TEST(ViewerGeometry, PhotoQuadShowsOnlyThePhotoPartOfItsTexture)
{
    SceneVertex quad[4];
    WritePhotoQuad(quad, 800, 450);
    EXPECT_FLOAT_EQ(quad[0].x, -400);
    EXPECT_FLOAT_EQ(quad[2].x, 399);
    EXPECT_FLOAT_EQ(quad[2].y, 224);
    EXPECT_FLOAT_EQ(quad[2].u, 800.0f / 1024);
    EXPECT_FLOAT_EQ(quad[0].v, 450.0f / 512);
    EXPECT_FLOAT_EQ(TextureExtent(2000), 1.0f);
    EXPECT_FLOAT_EQ(TextureExtent(1024), 1.0f);
}

TEST(ViewerGeometry, ControlsRestShownAndHideTowardTheirEdges)
{
    struct Row {
        int control;
        RECT rect;
        float x, y, scale, hiddenX, hiddenY, hiddenScale;
    } rows[] = {
        {0, {870, -1, 939, 45}, 393, 278, 0.25f, 393, 400, 0.0625f},      // title group rises
        {10, {14, 529, 85, 600}, -462, -264, 0.25f, -462, -335, 0.0625f}, // bottom group sinks
        {21, {-1, 232, 52, 365}, -486, 2, 0.25f, -539, 2, 0.0625f},       // arrows slide out
        {22, {971, 232, 1024, 365}, 486, 2, 0.25f, 539, 2, 0.0625f},
        {24, {573, 379, 1024, 530}, 287, -154, 1.0f, 287, -375, 0.1f},    // the panel drops and shrinks
        {31, {-1, -1, 1024, 600}, 0, 1, 1.5f, 0, 1, 1.5f},                // the background stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        const ControlPlaces places = ControlTransforms(row.control, row.rect);
        EXPECT_FLOAT_EQ(places.shown.x, row.x);
        EXPECT_FLOAT_EQ(places.shown.y, row.y);
        EXPECT_FLOAT_EQ(places.shown.sx, row.scale);
        EXPECT_FLOAT_EQ(places.hidden.x, row.hiddenX);
        EXPECT_FLOAT_EQ(places.hidden.y, row.hiddenY);
        EXPECT_FLOAT_EQ(places.hidden.sx, row.hiddenScale);
    }
}

TEST(ViewerGeometry, KnobValuesStepEverySeventeenPixelsWithinItsTravel)
{
    struct Row {
        float offset;
        int value;
        bool inTravel;
    } rows[] = {{0, 0, true},      {16, 0, true},    {17, 1, true},     {-17, -1, true},
                {180, 10, true},   {-180, -10, true}, {181, 10, false}, {-200, -11, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(KnobValue(KnobRestX + row.offset), row.value);
        EXPECT_EQ(KnobInTravel(KnobRestX + row.offset), row.inTravel);
    }
    EXPECT_EQ(KnobValue(ClampToTravel(-512)), -10);  // a tap left of the travel
}

TEST(ViewerGeometry, TheContrastValueStandsAboveTheKnobInsideThePanelAllAlongItsTravel)
{
    // The panel (573, 379, 1024, 530) shows the knob 51 pixels high from y 419 when shown, and
    // its contrast sign below the bar, about 787-808 x 479-499; the value is written in its box
    // with the scene's 24-pixel face.
    constexpr RECT Panel{573, 379, 1024, 530};
    constexpr RECT Sign{785, 477, 810, 501};
    constexpr float KnobY = 300 - 444.5f;  // the knob's centre in scene units
    for (const float offset : {-180.0f, -17.0f, 0.0f, 17.0f, 180.0f}) {
        SCOPED_TRACE(offset);
        const float knobX = KnobRestX + offset;
        const RECT value = ContrastValueRect(knobX, KnobY + ContrastValueDrop);
        const RECT knob{static_cast<LONG>(knobX + 512 - 25.5f), 419, static_cast<LONG>(knobX + 512 + 25.5f), 470};
        RECT overlap{};
        EXPECT_EQ(value.right - value.left, 50);
        EXPECT_EQ(value.bottom - value.top, 30) << "room for the face's line";
        EXPECT_FALSE(IntersectRect(&overlap, &value, &knob)) << "the knob covers the value";
        EXPECT_FALSE(IntersectRect(&overlap, &value, &Sign)) << "the contrast sign covers the value";
        EXPECT_TRUE(IntersectRect(&overlap, &value, &Panel) && EqualRect(&overlap, &value)) << "inside the panel";
    }
}

TEST(ViewerGeometry, ReleaseWithinFourPixelsIsATapAndAWideSideSlideASwipe)
{
    const POINT press{500, 300};
    struct Row {
        POINT at;
        bool tap;
        Action swipe;
    } rows[] = {
        {{504, 304}, true, Action::None},
        {{505, 300}, false, Action::None},
        {{500, 295}, false, Action::None},
        {{650, 300}, false, Action::None},
        {{651, 300}, false, Action::Previous},
        {{349, 310}, false, Action::Next},
        {{700, 520}, false, Action::None},  // more up and down than sideways
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x << ", " << row.at.y);
        EXPECT_EQ(IsTap(press, row.at), row.tap);
        EXPECT_EQ(SwipeAction(press, row.at), row.swipe);
    }
}
