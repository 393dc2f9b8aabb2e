// The save-as screen's name field as its childMessage slot handles it: what the user types is
// checked on each change, and the field is coloured.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "scene/screen_names.h"

namespace {

// Both tests drive the save-as field's message handler directly, without a dialog. They share the
// global SaveAsField: each puts in only the handle it needs, sends messages, then calls
// ReleaseSaveAsField, so the next test starts without it. The text is read back from the edit
// control itself, so a correction counts only once it has reached the window.
std::wstring FieldText()
{
    wchar_t text[260] = L"";
    GetWindowTextW(SaveAsField.edit, text, 260);
    return text;
}

TEST(SaveAsNameField, ACharacterAFileNameMayNotHoldIsTakenBackAsItIsTyped)
{
    // With no parent window, the control's own EN_CHANGE reaches nobody, so the handler runs only
    // when the loop calls it.
    SaveAsField.edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 300, 30, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(SaveAsField.edit, nullptr);
    struct Row {
        const wchar_t* before;
        wchar_t typed;
        UINT notification;
        const wchar_t* after;
    };
    const Row rows[] = {
        {L"Trip", L'x', EN_CHANGE, L"Tripx"},   {L"Trip", L' ', EN_CHANGE, L"Trip "},
        {L"Trip", L'.', EN_CHANGE, L"Trip."},   {L"Trip", L':', EN_CHANGE, L"Trip"},
        {L"Trip", L'*', EN_CHANGE, L"Trip"},    {L"Trip", L'?', EN_CHANGE, L"Trip"},
        {L"", L'|', EN_CHANGE, L""},            {L"a", L'\\', EN_CHANGE, L"a"},
        {L"a", L'/', EN_CHANGE, L"a"},          {L"a", L'"', EN_CHANGE, L"a"},
        {L"a", L'<', EN_CHANGE, L"a"},          {L"a", L'>', EN_CHANGE, L"a"},
        {L"Trip", L':', EN_UPDATE, L"Trip:"},  // only a change is checked
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "typed " << static_cast<int>(row.typed) << " after "
                                        << testing::PrintToString(std::wstring(row.before)));
        SetWindowTextW(SaveAsField.edit, row.before);
        // SetWindowTextW leaves the caret at the start; a position past the end is clamped, so the
        // character is appended.
        SendMessageW(SaveAsField.edit, EM_SETSEL, 0x7FFF, 0x7FFF);
        // For ':' after "Trip" the control now holds "Trip:"; the EN_CHANGE call below must bring
        // it back to "Trip".
        SendMessageW(SaveAsField.edit, WM_CHAR, row.typed, 0);
        EXPECT_EQ(SaveAsFieldMessage(WM_COMMAND, MAKEWPARAM(1, row.notification),
                                     reinterpret_cast<LPARAM>(SaveAsField.edit)),
                  FALSE);
        EXPECT_EQ(FieldText(), row.after);
    }
    ReleaseSaveAsField();
    EXPECT_EQ(SaveAsField.edit, nullptr);
    EXPECT_EQ(SaveAsFieldMessage(WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0), FALSE) << "without a field";
}

TEST(SaveAsNameField, IsWhiteOnItsOwnBrush)
{
    SaveAsField.brush.reset(CreateSolidBrush(RGB(20, 40, 60)));
    ASSERT_TRUE(SaveAsField.brush);
    const HBRUSH brush = SaveAsField.brush.get();
    // A new memory DC starts with black text and an opaque background, so white and TRANSPARENT
    // below can only come from the handler.
    const UniqueMemDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    EXPECT_EQ(SaveAsFieldMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()), 0),
              reinterpret_cast<INT_PTR>(brush));
    EXPECT_EQ(GetTextColor(dc.get()), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
    ReleaseSaveAsField();
    EXPECT_FALSE(SaveAsField.brush);
    EXPECT_EQ(SaveAsFieldMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()), 0), 0) << "released";
}

}  // namespace
