// The skinned text field apart from the file-name field: a log-in field keeps the font it was
// given, hides its characters and takes quotes; the name field's skin font and limit stay its
// own; the dialog's colours for the field come from its look.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/image_helpers.h"
#include "foundation/name_field.h"
#include "foundation/skin_edit.h"
#include "foundation/win_handles.h"

namespace {

// Every row goes through the same steps: create the field, hand it a font, make its look, then
// read the outcome back through window messages and a device context.
TEST(SkinEdit, EachFieldTakesItsOwnFontStyleAndLimit)
{
    const UniqueWindow parent(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr,
                                              GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(parent);
    const UniqueFont given(CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
    // Sized like the field itself: the place used below is 317 - 10 = 307 wide and 36 - 10 = 26
    // high.
    const BitmapPtr under = CreateFilledBitmap(307, 26, 0xFF203040);
    ASSERT_TRUE(given && under);
    const struct {
        const char* what;
        bool nameField;
        SkinEditStyle style;
        // With 0 points the field keeps the font it was given; with 24 the look brings a font of
        // its own.
        int points;
        bool password;
        bool givenFont;   // the field keeps the font it was given
        size_t limit;     // 0: not checked
        std::wstring typed;
    } rows[] = {
        {"a log-in name: the given font, quotes kept", false, {}, 0, false, true, 0, L"Kite's \"Bay\""},
        {"a password: dots, the given font", false, {true, 64}, 0, true, true, 64, L"se\"cret"},
        {"an album name in the skin face", false, {false, 100}, 24, false, false, 100, L"\"Summer\" 2026"},
        {"a file name: the skin face and the file-name limit", true, {}, 24, false, false, NameFieldMaxChars, L"Bay"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const RECT place{10, 10, 317, 36};
        const UniqueWindow edit(row.nameField ? CreateNameField(parent.get(), 100, place)
                                              : CreateSkinEdit(parent.get(), 100, place, row.style));
        ASSERT_TRUE(edit);
        // Sent before the look is made, so that a row with 0 points shows the font surviving and a
        // row with 24 shows it replaced.
        SendMessageW(edit.get(), WM_SETFONT, reinterpret_cast<WPARAM>(given.get()), FALSE);
        SkinEditLook look;
        const bool made = row.nameField ? MakeNameFieldLook(edit.get(), under.get(), row.points, look)
                                        : MakeSkinEditLook(edit.get(), under.get(), row.points, look, RGB(19, 64, 97));
        ASSERT_TRUE(made);
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit.get(), WM_GETFONT, 0, 0));
        EXPECT_EQ(font == given.get(), row.givenFont);
        // The look holds a font only when it replaced the given one, so this must agree with the
        // check above.
        EXPECT_EQ(look.font.get() == nullptr, row.givenFont);
        // The message answers 0 for a field that shows its characters as they are.
        EXPECT_EQ(SendMessageW(edit.get(), EM_GETPASSWORDCHAR, 0, 0) != 0, row.password);
        if (row.limit) {
            EXPECT_EQ(static_cast<size_t>(SendMessageW(edit.get(), EM_GETLIMITTEXT, 0, 0)), row.limit);
        }
        SetWindowTextW(edit.get(), row.typed.c_str());
        // Room for the longest row and its terminator; a longer text would be cut and fail the
        // comparison.
        wchar_t text[128] = {};
        GetWindowTextW(edit.get(), text, 128);
        EXPECT_EQ(std::wstring(text), row.typed) << "no filter on what is set";

        // A new device context starts with an opaque background and black text, so the values read
        // below can only come from SkinEditColors.
        const UniqueMemDC dc(CreateCompatibleDC(nullptr));
        const INT_PTR brush = SkinEditColors(look, dc.get());
        EXPECT_EQ(brush, reinterpret_cast<INT_PTR>(look.brush.get()));
        EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
        // The name field is given no colour by this test, so there is none to compare.
        if (!row.nameField) {
            EXPECT_EQ(GetTextColor(dc.get()), RGB(19, 64, 97));
        }
    }
    EXPECT_EQ(SkinEditColors(SkinEditLook{}, nullptr), 0) << "no look made: the dialog's default";
}

}  // namespace
