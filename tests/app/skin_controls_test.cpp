// The skin button, text field and slide switch: their pure decisions, then real child
// windows on one host window driven by scripted mouse messages, and a gallery screenshot.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/skin_controls.h"
#include "skin_test_support.h"
#include "support/test_bitmaps.h"

// Found by argument lookup, so it lives beside RECT.
static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// RECT has no equality operator, so EXPECT_EQ cannot compare two of them. EqualRect demands that
// all four edges match exactly; no tolerance is applied.
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

// ---- Pure decisions -------------------------------------------------------------------

TEST(SkinControlLogic, ButtonLookByState)
{
    // The first five fields are the arguments in call order, and the last two are the expected
    // results of the two functions under test.
    struct Row {
        bool pressed, latched, disabled, hasPressed, hasDisabled;
        Look face;
        bool pressedColour;
    };
    // The rows fix a priority: a disabled picture beats pressed and latched, and without one the
    // button falls back to the look it would have if enabled. A plain press needs a pressed
    // picture to change the look, but a latch gives LookPressed even when there is none.
    const Row rows[] = {
        {false, false, false, true, true, LookNormal, false},
        {true, false, false, true, true, LookPressed, true},
        {true, false, false, false, true, LookNormal, false},  // no pressed picture
        {false, true, false, true, true, LookPressed, true},   // latched
        {false, true, false, false, false, LookPressed, true}, // latched, painted normal
        {false, false, true, true, true, LookDisabled, false},
        {true, true, true, true, true, LookDisabled, true},
        {false, false, true, true, false, LookNormal, false},  // disabled without its picture
        {false, true, true, true, false, LookPressed, true},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(ChooseButtonLook(r.pressed, r.latched, r.disabled, r.hasPressed, r.hasDisabled), r.face);
        // The disabled flag is not an argument here, so the caption colour ignores it. The row
        // with every flag set therefore expects LookDisabled for the face and still the pressed
        // colour for the caption.
        EXPECT_EQ(UsesPressedCaptionColor(r.pressed, r.latched, r.hasPressed), r.pressedColour);
    }
}

// Cells are equal shares of the client along one axis, starting at its left or top edge, and the
// remainder is left over. A width of 175 for two items gives 175 / 2 = 87 each, so the column at x
// = 174 belongs to no cell. A count of 0 must give an empty list and not divide by zero; an empty
// client still gives one empty cell per item.
TEST(SkinControlLogic, SlideCellsSplitTheClientArea)
{
    struct Row {
        RECT client;
        int count;
        bool vertical;
        std::vector<RECT> cells;
    };
    const std::vector<Row> rows = {
        {{0, 0, 174, 57}, 2, false, {{0, 0, 87, 57}, {87, 0, 174, 57}}},
        {{0, 0, 175, 57}, 2, false, {{0, 0, 87, 57}, {87, 0, 174, 57}}},  // integer division
        {{10, 5, 310, 62}, 3, false, {{10, 5, 110, 62}, {110, 5, 210, 62}, {210, 5, 310, 62}}},
        {{0, 0, 57, 174}, 2, true, {{0, 0, 57, 87}, {0, 87, 57, 174}}},
        {{0, 0, 174, 57}, 0, false, {}},
        {{0, 0, 0, 0}, 2, false, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const std::vector<RECT> cells = LayoutSlideCells(rows[i].client, rows[i].count, rows[i].vertical);
        // The loop below indexes both lists with the same counter, so a difference in length has
        // to end the test here.
        ASSERT_EQ(cells.size(), rows[i].cells.size());
        for (size_t c = 0; c < cells.size(); ++c)
            EXPECT_TRUE(SameRect(cells[c], rows[i].cells[c])) << "cell " << c << ": " << cells[c];
    }
}

// A hit returns the index of the cell holding the point; a miss returns the current index, so the
// selection survives a finger that strays. The exact point (0, 0) counts as a miss although it
// lies inside the first cell, because a leave message carries no position. Only the pair is
// special: (0, 5) still hits cell 0.
TEST(SkinControlLogic, SlideHitTestKeepsTheIndexAtOriginAndOffTheCells)
{
    const std::vector<RECT> cells = {{0, 0, 87, 57}, {87, 0, 174, 57}};
    struct Row {
        int x, y, current, expected;
    };
    // Each row reads x, y, current index, expected index. The current index is mostly chosen to
    // differ from the one a wrong answer would give, so that a miss and a hit can be told apart.
    // An x of 65535 is what -1 becomes when read as an unsigned 16-bit word.
    const Row rows[] = {
        {10, 10, 1, 0},  {120, 10, 0, 1}, {87, 10, 0, 1},  // left edge belongs to the cell
        {86, 56, 1, 0},  {174, 10, 0, 0},                  // right edge does not
        {0, 0, 1, 1},    {0, 0, 0, 0},                     // what a mouse-leave reports
        {0, 5, 1, 0},    {500, 500, 1, 1}, {65535, 10, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "(" << r.x << ", " << r.y << ") from " << r.current);
        EXPECT_EQ(HitTestSlideCells(cells, r.x, r.y, r.current), r.expected);
    }
    // With no cells there is nothing to hit, so the index comes back as it was, even one that
    // would be out of range for the list.
    EXPECT_EQ(HitTestSlideCells({}, 10, 10, 3), 3);
}

// The thumb is the dragged rectangle shifted by the travel along one axis and then clamped to the
// client, keeping its size. Travel of 120 from 0 would put the left edge at 120, but the furthest
// it may go is 174 - 87 = 87.
TEST(SkinControlLogic, SlideThumbFollowsTheFingerInsideTheClient)
{
    const RECT client{0, 0, 174, 57};
    struct Row {
        RECT drag;
        int travelX, travelY;
        bool vertical;
        RECT expected;
    };
    // The 200-wide thumb cannot fit into 174: clamping the right edge alone would put the left one
    // at -26, so the leading edge has to be clamped last and stays at 0. In the final row 28 + 40
    // = 68 is cut to 57 - 28 = 29.
    const Row rows[] = {
        {{0, 0, 87, 57}, 40, 30, false, {40, 0, 127, 57}},     // only along the axis
        {{0, 0, 87, 57}, 120, 0, false, {87, 0, 174, 57}},     // stops at the trailing edge
        {{87, 0, 174, 57}, -150, 0, false, {0, 0, 87, 57}},    // and at the leading one
        {{0, 0, 87, 57}, 0, 0, false, {0, 0, 87, 57}},
        {{0, 0, 200, 57}, 10, 0, false, {0, 0, 200, 57}},      // wider than the client: leading edge wins
        {{0, 0, 174, 28}, 50, 20, true, {0, 20, 174, 48}},
        {{0, 28, 174, 56}, 0, 40, true, {0, 29, 174, 57}},
    };
    for (size_t i = 0; i < ARRAYSIZE(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        const RECT thumb = PlaceSlideThumb(r.drag, client, r.travelX, r.travelY, r.vertical);
        EXPECT_TRUE(SameRect(thumb, r.expected)) << thumb;
    }
}

// Each axis is decided by itself: an icon that fits is centred with the odd pixel going to the far
// side, and one that does not takes the cell's whole extent. For 40 x 44 in 87 x 57 the margins
// are 47 / 2 = 23 and 13 / 2 = 6. A 100-wide icon is squeezed to 87 across but keeps its own
// height of 44.
TEST(SkinControlLogic, IconsCentreAtTheirOwnSizeOrFillTheCell)
{
    struct Row {
        int width, height;
        RECT cell, expected;
    };
    const Row rows[] = {
        {40, 44, {0, 0, 87, 57}, {23, 6, 63, 50}},
        {40, 44, {87, 0, 174, 57}, {110, 6, 150, 50}},
        {100, 44, {0, 0, 87, 57}, {0, 6, 87, 50}},  // too wide: the cell's width
        {40, 80, {0, 0, 87, 57}, {23, 0, 63, 57}},  // too tall: the cell's height
        {87, 57, {0, 0, 87, 57}, {0, 0, 87, 57}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " x " << r.height << " in " << r.cell);
        const RECT place = CentreIconInCell(r.width, r.height, r.cell);
        EXPECT_TRUE(SameRect(place, r.expected)) << place;
    }
}

// ---- Windows --------------------------------------------------------------------------

namespace {

// One host for every control, never activated and not quite full-screen (either costs two
// seconds to take down under Wine without a window manager). It records the commands its
// children send and paints a striped ground, so that transparent parts show.
class Host {
public:
    // The two message parameters are kept raw, so the tests can check both the id in wParam and
    // whatever the control puts in lParam.
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
    };

    // The class has to be registered before the window is created from it. A failure of either
    // leaves window_ null, which the fixture's SetUp catches with its assertion on the handle.
    Host()
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = Proc;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = L"SkinControlTestHost";
        RegisterClassExW(&description);
        window_.reset(CreateWindowExW(WS_EX_NOACTIVATE, L"SkinControlTestHost", L"", WS_POPUP, 0, 0, 1024, 480,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
        // Shows the window without giving it the focus, in line with the WS_EX_NOACTIVATE style
        // above.
        ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
        UpdateWindow(window_.get());
    }
    ~Host()
    {
        // The window is destroyed by hand because the member's own destructor would run after this
        // body, and Windows refuses to unregister a class that still has a window.
        window_.reset();
        UnregisterClassW(L"SkinControlTestHost", GetModuleHandleW(nullptr));
    }

    HWND get() const { return window_.get(); }
    // Static because the window procedure has no Host object to reach. The list is therefore
    // shared by every test in the process, and SetUp or a table loop has to clear it before
    // counting.
    static std::vector<Command>& Commands()
    {
        static std::vector<Command> commands;
        return commands;
    }
    // Labels painted above the controls of the gallery.
    static std::vector<std::pair<POINT, std::wstring>>& Labels()
    {
        // Paint reads this list whenever the host is redrawn, so labels added later appear only
        // after the next repaint. TearDown empties it to keep them out of other tests.
        static std::vector<std::pair<POINT, std::wstring>> labels;
        return labels;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_COMMAND:
            Commands().push_back({wParam, lParam});
            return 0;
        // BeginPaint also marks the area as valid; without the pair Windows would keep sending
        // WM_PAINT and the message pump would not run dry.
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }
    // Paints back to front: the ground, then a 20-pixel stripe every 40 pixels, then the labels.
    static void Paint(HWND window, HDC dc)
    {
        RECT client;
        GetClientRect(window, &client);
        const UniqueBrush ground(CreateSolidBrush(RGB(0x3a, 0x4a, 0x5c)));
        const UniqueBrush stripe(CreateSolidBrush(RGB(0x4a, 0x5d, 0x72)));
        FillRect(dc, &client, ground.get());
        for (int x = 0; x < client.right; x += 40) {
            const RECT band{x, 0, x + 20, client.bottom};
            FillRect(dc, &band, stripe.get());
        }
        // Keeps TextOutW from filling a box behind the letters, which would hide the stripes.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xff, 0xff, 0xff));
        for (const auto& label : Labels())
            TextOutW(dc, label.first.x, label.first.y, label.second.c_str(), static_cast<int>(label.second.size()));
    }

    UniqueWindow window_;
};

// Turns the rectangle's edges into the position and size that Create takes: {20, 20, 150, 90}
// becomes 130 x 70 at (20, 20). The caller owns the object, and a null result means that no window
// was made.
template <typename Control>
std::unique_ptr<Control> MakeControl(HWND parent, int id, const RECT& place)
{
    auto control = std::make_unique<Control>();
    if (!control->Create(GetModuleHandleW(nullptr), parent, id, place.left, place.top, place.right - place.left,
                         place.bottom - place.top))
        return nullptr;
    return control;
}

// One scripted mouse message, with the position in client coordinates of the window that receives
// it.
struct Input {
    UINT message;
    int x, y;
};

// Posts the messages to the window as the mouse would, and handles them.
void Script(HWND window, const std::vector<Input>& inputs)
{
    // The whole script is queued before any of it is handled, so nothing between two inputs can be
    // inspected. A test that needs an intermediate state ends its script there, as the gallery
    // does with its presses without a release.
    for (const Input& input : inputs) {
        // A move carries the button flag even in a script without a press, so a control that
        // trusted the flag instead of its own pressed state would fail the row for moves without a
        // press.
        const WPARAM keys = input.message == WM_LBUTTONDOWN || input.message == WM_MOUSEMOVE ? MK_LBUTTON : 0;
        PostMessageW(window, input.message, keys, MAKELPARAM(input.x, input.y));
    }
    PumpMessages();
}

COLORREF ScreenPixelOf(HWND window, int x, int y)
{
    // RDW_UPDATENOW makes the window paint before the call returns; otherwise GetPixel could read
    // what the previous state left on the screen.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const WindowDC dc(window);
    return GetPixel(dc.get(), x, y);
}

bool NearColorRef(COLORREF a, COLORREF b, int tolerance)
{
    // Channels are compared one by one, so colours are near only if none of the three differs by
    // more than the tolerance. The BYTE values are promoted to int before the subtraction, so a
    // negative difference is not wrapped.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The picture's pixel laid over a ground colour, as the control shows it.
COLORREF Over(Gdiplus::ARGB top, COLORREF ground)
{
    // Plain source-over blending per channel with non-premultiplied colour; adding 127 rounds to
    // the nearest value. With alpha 128, 200 over 100 gives (25600 + 12700 + 127) / 255 = 150. Red
    // sits in bits 16 to 23 of an ARGB value but in the lowest byte of a COLORREF, hence the
    // shifts before RGB.
    const int alpha = static_cast<int>(top >> 24);
    const auto mix = [alpha](int above, int below) { return (above * alpha + below * (255 - alpha) + 127) / 255; };
    return RGB(mix((top >> 16) & 0xff, GetRValue(ground)), mix((top >> 8) & 0xff, GetGValue(ground)),
               mix(top & 0xff, GetBValue(ground)));
}

// A pixel where three pictures of one size, laid over the ground, differ from each other.
bool FindTellingPixel(const std::vector<GpBitmap*>& pictures, COLORREF ground, POINT& found)
{
    // The first picture's size bounds the search for all of them, so the pictures have to be
    // equally large, and the comparison below needs at least three.
    const SIZE size = BitmapSize(pictures[0]);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            std::vector<COLORREF> shown;
            for (GpBitmap* picture : pictures)
                shown.push_back(Over(PixelAt(picture, x, y), ground));
            // Each pair has to differ by more than 40 in some channel. That is far above the
            // tolerance of 8 used when the painted pixel is checked, so one shown colour cannot
            // pass for two states.
            if (!NearColorRef(shown[0], shown[1], 40) && !NearColorRef(shown[0], shown[2], 40) &&
                !NearColorRef(shown[1], shown[2], 40)) {
                found = POINT{x, y};
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// All tests share one host window and build their own controls on it. The objects are locals that
// die with the test body, while their windows stay on the host until TearDown removes them, so the
// next test starts on a bare host.
class SkinControls : public SkinSuite<Host> {
protected:
    void SetUp() override
    {
        SkinSuite::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here before under_ is dereferenced.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(under_->get());
        Host::Commands().clear();
    }
    void TearDown() override
    {
        Host::Labels().clear();
        // The controls' windows go with the test; the host stays.
        HWND child;
        // Asks for the first child anew on each pass, because a handle fetched before
        // DestroyWindow could not be used to step to the next one.
        while ((child = GetWindow(under_->get(), GW_CHILD)) != nullptr)
            DestroyWindow(child);
        // Handles whatever the destroyed windows left in the queue, so that it does not turn up in
        // the next test's script.
        PumpMessages();
    }

    // Buttons made here have no disabled picture, so a disabled one shows its fallback look. If a
    // picture fails to load the result is null; the window already created then stays on the host
    // until TearDown.
    std::unique_ptr<SkinButton> MakeButton(int id, const RECT& place, const wchar_t* caption = nullptr)
    {
        auto button = MakeControl<SkinButton>(under_->get(), id, place);
        if (button && !button->SetImages(L"bt_130_70_n.png", L"bt_130_70_p.png", nullptr))
            return nullptr;
        if (button && caption) {
            button->SetText(caption);
            button->SetFont(0xff566471, 18, 0xff024b8f);
        }
        return button;
    }
    // Two icon items without a disabled background. The callers pass a 174 x 57 place, which
    // splits into cells of 87 pixels, the numbers their scripts aim at.
    std::unique_ptr<SlideButton> MakeOrientationSwitch(int id, const RECT& place)
    {
        auto slide = MakeControl<SlideButton>(under_->get(), id, place);
        if (!slide || !slide->SetImages(L"PrintOri_Bk.png", nullptr, L"PrintOri_Ft.png") ||
            !slide->AddIconItems(L"orientation_01_n.png", L"orientation_01_p.png", L"orientation_02_n.png",
                                 L"orientation_02_p.png"))
            return nullptr;
        return slide;
    }
    // The text counterpart, which also has a picture for the disabled state, so the gallery can
    // show both.
    std::unique_ptr<SlideButton> MakeTextSwitch(int id, const RECT& place)
    {
        auto slide = MakeControl<SlideButton>(under_->get(), id, place);
        if (!slide || !slide->SetImages(L"PrintPage_Bk.png", L"PrintPage_Bk_d.png", L"PrintPage_Ft.png") ||
            !slide->AddTextItems(L"All pages", L"This page"))
            return nullptr;
        slide->SetFont(0xff848484, 14, 0xff024b8f, 0xff008484);
        return slide;
    }
    // Returns a copy, so a list a test holds does not change when the host records or clears more.
    std::vector<Host::Command> Commands() const { return Host::Commands(); }
};

TEST_F(SkinControls, ButtonSendsItsIdOnReleaseUnlessSlidOffOrDisabled)
{
    // The latched field is the state expected after the script, not one set before it.
    struct Row {
        const char* name;
        bool disabled, toggle;
        std::vector<Input> inputs;
        size_t commands;
        int latched;
    };
    // A command needs a press that is still held when the release arrives. A leave in between
    // drops the press, so the release that follows sends nothing, and a second press before the
    // release does not add a second command. A toggle latches under the same condition, so sliding
    // off leaves it unlatched.
    const std::vector<Row> rows = {
        {"click", false, false, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}}, 1, 0},
        {"double press, one release", false, false,
         {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONDOWN, 61, 30}, {WM_LBUTTONUP, 60, 30}}, 1, 0},
        {"slid off before lifting", false, false,
         {{WM_LBUTTONDOWN, 60, 30}, {WM_MOUSELEAVE, 0, 0}, {WM_LBUTTONUP, 60, 30}}, 0, 0},
        {"release without press", false, false, {{WM_LBUTTONUP, 60, 30}}, 0, 0},
        {"disabled", true, false, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}}, 0, 0},
        {"toggle click", false, true, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}}, 1, 1},
        {"toggle slid off", false, true, {{WM_LBUTTONDOWN, 60, 30}, {WM_MOUSELEAVE, 0, 0}}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Host::Commands().clear();
        // A fresh button per row keeps the pressed and latched state of one script out of the
        // next.
        auto button = MakeButton(301, RECT{20, 20, 150, 90});
        ASSERT_TRUE(button);
        button->disabled = row.disabled;
        button->toggle = row.toggle;
        Script(button->window, row.inputs);
        const std::vector<Host::Command> commands = Commands();
        ASSERT_EQ(commands.size(), row.commands);
        for (const Host::Command& command : commands) {
            EXPECT_EQ(command.wParam, 301u);
            // The lParam is 0, unlike the standard BUTTON class, which passes its window handle
            // there. A parent can tell these buttons apart by id alone.
            EXPECT_EQ(command.lParam, 0);
        }
        EXPECT_EQ(button->pressed, 0);
        EXPECT_EQ(button->latched, row.latched);
        // Destroying the object would leave its window behind, and the next row's button would
        // then share the place with a dead one.
        DestroyWindow(button->window);
    }
}

TEST_F(SkinControls, ToggleStaysLatchedUntilSetCheckClearsIt)
{
    auto toggle = MakeButton(302, RECT{20, 20, 150, 90});
    auto push = MakeButton(303, RECT{200, 20, 330, 90});
    ASSERT_TRUE(toggle && push);
    // Set on one button only; the other stays a push button for the SetCheck test at the end.
    toggle->toggle = 1;
    const std::vector<Input> click = {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}};
    Script(toggle->window, click);
    EXPECT_EQ(toggle->latched, 1);
    // A click can set the latch but not clear it, so a group of toggles relies on its parent
    // calling SetCheck(0) on the others after a command.
    Script(toggle->window, click);
    EXPECT_EQ(toggle->latched, 1) << "a second click does not unlatch";
    EXPECT_EQ(Commands().size(), 2u) << "but still reports";
    toggle->SetCheck(0);
    EXPECT_EQ(toggle->latched, 0);
    toggle->SetCheck(1);
    EXPECT_EQ(toggle->latched, 1);

    push->SetCheck(1);
    EXPECT_EQ(push->latched, 0) << "a push button has no latched state";
}

TEST_F(SkinControls, ButtonPaintsThePictureOfItsState)
{
    // The place is 70 x 71, the size of the background made below, so a pixel found in the
    // pictures can be looked up at the same coordinates in the window.
    auto button = MakeControl<SkinButton>(under_->get(), 304, RECT{20, 20, 90, 91});
    ASSERT_TRUE(button);
    ASSERT_EQ(button->SetImages(L"bt_play_n.png", L"bt_play_p.png", L"bt_play_d.png"), 1);
    // A solid background under the state pictures, so that their transparent parts show
    // a known colour.
    const COLORREF ground = RGB(0xff, 0x00, 0xff);
    ASSERT_EQ(button->SetBackground(MakeSolidBitmap(70, 71, 0xffff00ff)), 1);
    POINT at{};
    // The search blends over the same ground as the button's background. Over another colour, a
    // partly transparent pixel could look different here and alike on the screen.
    ASSERT_TRUE(FindTellingPixel({button->normalImage.get(), button->pressedImage.get(), button->disabledImage.get()},
                                 ground, at));
    const COLORREF normal = Over(PixelAt(button->normalImage.get(), at.x, at.y), ground);
    const COLORREF pressed = Over(PixelAt(button->pressedImage.get(), at.x, at.y), ground);
    const COLORREF disabled = Over(PixelAt(button->disabledImage.get(), at.x, at.y), ground);

    struct Row {
        const char* name;
        int pressed, latched, disabled;
        bool keepDisabledImage;
        COLORREF expected;
    };
    // The order matters: once a row drops the disabled picture it is gone for good, so the rows
    // that need it come first.
    const Row rows[] = {
        {"normal", 0, 0, 0, true, normal},
        {"pressed", 1, 0, 0, true, pressed},
        {"latched", 0, 1, 0, true, pressed},
        {"disabled", 0, 0, 1, true, disabled},
        {"disabled while pressed", 1, 0, 1, true, disabled},
        {"disabled, no disabled picture", 0, 0, 1, false, normal},
        {"disabled and latched, no disabled picture", 0, 1, 1, false, pressed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The state is written straight into the fields, which repaints nothing by itself;
        // ScreenPixelOf forces the paint that shows it.
        button->pressed = row.pressed;
        button->latched = row.latched;
        button->disabled = row.disabled;
        if (!row.keepDisabledImage)
            button->disabledImage.reset();
        const COLORREF shown = ScreenPixelOf(button->window, at.x, at.y);
        EXPECT_TRUE(NearColorRef(shown, row.expected, 8))
            << std::hex << "shown " << shown << ", expected " << row.expected;
    }
}

TEST_F(SkinControls, SameIdsInTwoPlacesKeepTheirOwnObjects)
{
    // Two dialogs may use the same ids at once (the message box over a dialog with 7, 8, 9).
    auto first = MakeButton(7, RECT{20, 20, 150, 90});
    auto second = MakeButton(7, RECT{200, 20, 330, 90});
    auto slideA = MakeOrientationSwitch(8, RECT{20, 120, 194, 177});
    auto slideB = MakeOrientationSwitch(8, RECT{220, 120, 394, 177});
    ASSERT_TRUE(first && second && slideA && slideB);
    // Press without release, so the state stays visible in the object that received it. A lookup
    // by control id instead of by window could mark the first button.
    Script(second->window, {{WM_LBUTTONDOWN, 60, 30}});
    EXPECT_EQ(first->pressed, 0);
    EXPECT_EQ(second->pressed, 1);
    // x = 130 lies in the second cell, 87 to 173, so only the switch that was clicked moves to
    // item 1.
    Script(slideB->window, {{WM_LBUTTONDOWN, 130, 20}, {WM_LBUTTONUP, 130, 20}});
    EXPECT_EQ(slideA->selected, 0);
    EXPECT_EQ(slideB->selected, 1);
}

TEST_F(SkinControls, WindowsOutlivingTheirObjectsFallBackToTheDefaults)
{
    auto button = MakeButton(305, RECT{20, 20, 150, 90});
    auto slide = MakeOrientationSwitch(306, RECT{20, 120, 194, 177});
    ASSERT_TRUE(button && slide);
    // The handles have to be saved first, because they are read through the objects that are about
    // to go.
    const HWND buttonWindow = button->window;
    const HWND slideWindow = slide->window;
    button.reset();
    slide.reset();
    // The windows still exist and still get input and paint messages, so their procedures have to
    // cope without an object behind them. The redraw below covers painting, and no command may
    // reach the host.
    Script(buttonWindow, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}});
    Script(slideWindow, {{WM_LBUTTONDOWN, 130, 20}, {WM_LBUTTONUP, 130, 20}});
    RedrawWindow(under_->get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(Commands().empty());

    // The last object of a class gave the class back (or left it to its windows); a new
    // control of that class still works.
    auto again = MakeButton(307, RECT{200, 20, 330, 90});
    ASSERT_TRUE(again);
    Script(again->window, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}});
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, 307u);
    // The object already has a window, so a second Create is turned down with 0 even though the id
    // and the place are new.
    EXPECT_EQ(again->Create(GetModuleHandleW(nullptr), under_->get(), 308, 0, 0, 10, 10), 0)
        << "one window per object";
}

TEST_F(SkinControls, SlideReportsTheItemUnderTheFinger)
{
    // Cells of the 174-pixel switch: 0-86 and 87-173.
    struct Row {
        const char* name;
        int selectedBefore;
        bool disabled;
        std::vector<Input> inputs;
        std::vector<LPARAM> reported;
        int selectedAfter;
    };
    // The index goes out in lParam once per press, on the release or the leave, even when it
    // equals the old one, as in the drag there and back. A leave arrives with (0, 0), which the
    // hit test treats as a miss, so the item reached by the last move is kept; a release at x =
    // 400 keeps it likewise.
    const std::vector<Row> rows = {
        {"tap the second item", 0, false, {{WM_LBUTTONDOWN, 130, 20}, {WM_LBUTTONUP, 130, 20}}, {1}, 1},
        {"tap the first item", 1, false, {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 20, 20}}, {0}, 0},
        {"drag to the second and leave over it", 0, false,
         {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 60, 20}, {WM_MOUSEMOVE, 130, 20}, {WM_MOUSELEAVE, 0, 0}}, {1}, 1},
        {"drag there and back", 0, false,
         {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 130, 20}, {WM_MOUSEMOVE, 30, 20}, {WM_LBUTTONUP, 30, 20}}, {0}, 0},
        {"release off the cells keeps the item", 1, false,
         {{WM_LBUTTONDOWN, 130, 20}, {WM_LBUTTONUP, 400, 20}}, {1}, 1},
        {"moves without a press", 0, false, {{WM_MOUSEMOVE, 130, 20}, {WM_LBUTTONUP, 130, 20}}, {}, 0},
        {"disabled", 0, true, {{WM_LBUTTONDOWN, 130, 20}, {WM_LBUTTONUP, 130, 20}}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Host::Commands().clear();
        auto slide = MakeOrientationSwitch(309, RECT{20, 20, 194, 77});
        ASSERT_TRUE(slide);
        // The starting item is put in place before the script, so a row can show whether the
        // switch moved or merely kept its default.
        slide->selected = row.selectedBefore;
        if (row.disabled)
            slide->Disable();
        // The real pointer over the switch, so that the leave requested on a move is not
        // reported at once.
        SetCursorPos(100, 45);
        Script(slide->window, row.inputs);
        const std::vector<Host::Command> commands = Commands();
        ASSERT_EQ(commands.size(), row.reported.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            EXPECT_EQ(commands[i].wParam, 309u);
            EXPECT_EQ(commands[i].lParam, row.reported[i]);
        }
        EXPECT_EQ(slide->selected, row.selectedAfter);
        // Both ways of ending a press, and the rows that never start one, have to leave the idle
        // state behind: not pressed, and -1 for the press position.
        EXPECT_EQ(slide->pressed, 0);
        EXPECT_EQ(slide->pressX, -1);
        DestroyWindow(slide->window);
    }
}

TEST_F(SkinControls, SettersBoundTheirInputAndReportFailures)
{
    auto button = MakeButton(310, RECT{20, 20, 150, 90});
    auto field = MakeControl<SkinStatic>(under_->get(), 311, RECT{200, 20, 260, 71});
    auto slide = MakeControl<SlideButton>(under_->get(), 312, RECT{20, 120, 194, 177});
    ASSERT_TRUE(button && field && slide);

    const std::wstring longText(600, L'x');
    // The caption is cut to 259 characters, however long the input is.
    button->SetText(longText.c_str());
    EXPECT_EQ(button->caption.size(), 259u);
    // The text is 258 + 2 = 260 UTF-16 units. A plain cut at 259 would keep the first half of the
    // surrogate pair, so the setter has to drop one unit more and ends at 258.
    std::wstring pairAtTheEnd(258, L'x');
    pairAtTheEnd += L"\xD83D\xDE00";  // a character beyond the basic plane across 259-260
    field->SetText(pairAtTheEnd.c_str());
    EXPECT_EQ(field->text, std::wstring(258, L'x')) << "no half character";
    field->SetText(nullptr);
    EXPECT_EQ(field->text.size(), 258u) << "a null text keeps the old one";
    // The two classes differ here: a null text clears a button's caption, whereas the field above
    // kept its text.
    button->SetText(nullptr);
    EXPECT_TRUE(button->caption.empty());

    EXPECT_EQ(button->SetImages(L"bt_130_70_n.png", L"no_such_picture.png", nullptr), 0);
    EXPECT_FALSE(button->normalImage || button->pressedImage) << "a failed set leaves no half-set pictures";
    // The pressed picture is required. The disabled one may be null, but a name that cannot be
    // loaded still fails the call, as the next line checks.
    EXPECT_EQ(button->SetImages(L"bt_130_70_n.png", nullptr, nullptr), 0);
    EXPECT_EQ(button->SetImages(L"bt_play_n.png", L"bt_play_p.png", L"no_such_picture.png"), 0);
    // The same null call returns 0 while there is no background and 1 once one has been set, so
    // the result tells whether there was something to take away.
    EXPECT_EQ(button->SetBackground(nullptr), 0);
    EXPECT_EQ(button->SetBackground(MakeSolidBitmap(4, 4, 0xff00ff00)), 1);
    EXPECT_EQ(button->SetBackground(nullptr), 1);
    EXPECT_EQ(slide->SetImages(L"PrintOri_Bk.png", nullptr, nullptr), 0);
    // One missing picture out of four fails the whole call, and the item count stays at 0 instead
    // of keeping the pair that could be loaded.
    EXPECT_EQ(slide->AddIconItems(L"orientation_01_n.png", L"missing.png", L"orientation_02_n.png",
                                  L"orientation_02_p.png"),
              0);
    EXPECT_EQ(slide->itemCount, 0);
    EXPECT_EQ(field->LoadPrintEditImages(), 1);

    EXPECT_EQ(button->SetRegion(L"no_such_picture.png"), 0);
    ASSERT_EQ(button->SetRegion(L"bt_130_70_n.png"), 1);
    RECT box{};
    // GetWindowRgnBox returns ERROR for a window without a region, so any other result shows that
    // the shape reached the window.
    EXPECT_NE(GetWindowRgnBox(button->window, &box), ERROR);
    SkinButton unplaced;
    EXPECT_EQ(unplaced.SetRegion(L"bt_130_70_n.png"), 0) << "no window to give the shape to";

    // The handle is global, so it is put back at the end. The check in between is an EXPECT
    // because a failed ASSERT would return early and leave later tests without a module to load
    // pictures from.
    const HINSTANCE skin = InstanceHandle;
    InstanceHandle = nullptr;
    EXPECT_EQ(button->SetImages(L"bt_130_70_n.png", L"bt_130_70_p.png", nullptr), 0) << "no module: no pictures";
    InstanceHandle = skin;
}

TEST_F(SkinControls, GalleryOfStates)
{
    // Records the label 20 pixels above the control and hands the rectangle back, so that a place
    // can be labelled in the same expression that defines it.
    auto labelled = [](const wchar_t* label, const RECT& rect) {
        Host::Labels().push_back({POINT{rect.left, rect.top - 20}, label});
        return rect;
    };

    // Text buttons: normal, pressed, latched toggle, disabled (no disabled picture), a
    // caption too long for the face, and no picture at all.
    std::vector<std::unique_ptr<SkinControl>> controls;
    const wchar_t* captions[] = {L"Normal", L"Pressed", L"Latched", L"Disabled", L"A caption far too long", L"Fill"};
    // The sixth button skips MakeButton, since that would load pictures; its caption and font are
    // set by hand to show the fill. It spans x = 820 to 950, still inside the 1024-pixel host.
    for (int i = 0; i < 6; ++i) {
        const RECT place = labelled(captions[i], RECT{20 + i * 160, 40, 150 + i * 160, 110});
        auto button = i == 5 ? MakeControl<SkinButton>(under_->get(), 400 + i, place)
                             : MakeButton(400 + i, place, captions[i]);
        ASSERT_TRUE(button);
        if (i == 5) {
            button->SetText(captions[i]);
            button->SetFont(0xff202020, 18, 0xff024b8f);
        }
        button->toggle = i == 2;
        controls.push_back(std::move(button));
    }
    // These pointers stay valid while the vector grows, because growing moves the unique_ptrs and
    // not the controls they own. The vector also keeps the objects alive until the screenshot.
    auto* pressedButton = static_cast<SkinButton*>(controls[1].get());
    auto* latchedButton = static_cast<SkinButton*>(controls[2].get());
    static_cast<SkinButton*>(controls[3].get())->disabled = 1;
    // Latched by a real click and not by writing the field, so the picture shows what a user would
    // get.
    Script(latchedButton->window, {{WM_LBUTTONDOWN, 60, 30}, {WM_LBUTTONUP, 60, 30}});

    // Picture buttons with all three states.
    const wchar_t* playStates[] = {L"play normal", L"play pressed", L"play disabled"};
    for (int i = 0; i < 3; ++i) {
        const RECT place = labelled(playStates[i], RECT{20 + i * 120, 150, 90 + i * 120, 221});
        auto button = MakeControl<SkinButton>(under_->get(), 410 + i, place);
        ASSERT_TRUE(button);
        ASSERT_EQ(button->SetImages(L"bt_play_n.png", L"bt_play_p.png", L"bt_play_d.png"), 1);
        button->disabled = i == 2;
        controls.push_back(std::move(button));
    }
    // Indexes 0 to 5 are the text buttons and 6 to 8 the play buttons, so 7 is the middle one.
    // Adding a control earlier would shift this.
    auto* pressedPlay = static_cast<SkinButton*>(controls[7].get());

    // Value fields: normal, disabled, and without pictures.
    const wchar_t* fieldStates[] = {L"field", L"field disabled", L"field fill"};
    for (int i = 0; i < 3; ++i) {
        const RECT place = labelled(fieldStates[i], RECT{400 + i * 140, 150, 460 + i * 140, 201});
        auto field = MakeControl<SkinStatic>(under_->get(), 420 + i, place);
        ASSERT_TRUE(field);
        // The third field is left without pictures on purpose, to show the plain fill.
        if (i < 2) {
            ASSERT_EQ(field->LoadPrintEditImages(), 1);
        }
        field->SetFont(0xffffffff, 16);
        field->disabled = i == 1;
        field->SetText(L"12");
        controls.push_back(std::move(field));
    }

    // Slide switches: icons (first item, second item, mid-drag) and texts (normal, disabled).
    const wchar_t* slideStates[] = {L"icons: first", L"icons: second", L"icons: dragging"};
    for (int i = 0; i < 3; ++i) {
        const RECT place = labelled(slideStates[i], RECT{20 + i * 200, 270, 194 + i * 200, 327});
        auto slide = MakeOrientationSwitch(430 + i, place);
        ASSERT_TRUE(slide);
        slide->selected = i == 1;
        controls.push_back(std::move(slide));
    }
    // Taken right after the loop, while the last control is still the third icon switch; the text
    // switches below are added behind it.
    auto* draggedSlide = static_cast<SlideButton*>(controls.back().get());
    const wchar_t* textStates[] = {L"texts", L"texts disabled"};
    for (int i = 0; i < 2; ++i) {
        const RECT place = labelled(textStates[i], RECT{20 + i * 340, 380, 320 + i * 340, 437});
        auto slide = MakeTextSwitch(440 + i, place);
        ASSERT_TRUE(slide);
        ASSERT_EQ(slide->SetRegion(L"PrintPage_Bk.png"), 1);  // shaped: the host shows at the corners
        if (i == 1)
            slide->Disable();
        controls.push_back(std::move(slide));
    }

    SetCursorPos(500, 300);  // over the dragged switch: its leave comes from the script only
    // These scripts stop before the release, so the pressed look and the half-way thumb are still
    // there when the picture is taken. The drag travels 60 - 20 = 40 pixels, which leaves the
    // thumb between the two cells.
    Script(pressedButton->window, {{WM_LBUTTONDOWN, 60, 30}});
    Script(pressedPlay->window, {{WM_LBUTTONDOWN, 30, 30}});
    Script(draggedSlide->window, {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 60, 20}});
    EXPECT_EQ(pressedButton->pressed, 1);
    EXPECT_EQ(latchedButton->latched, 1);
    EXPECT_EQ(draggedSlide->pressed, 1);
    // Repaints the host too, which draws the labels added since its last paint, and the children
    // with it, so the screenshot shows the final state of everything.
    RedrawWindow(under_->get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(L"skin_controls"));
}
