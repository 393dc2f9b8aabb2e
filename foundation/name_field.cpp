/*
 * Wraps the skinned edit control as a file-name field and cleans its text after each change. The
 * edits made while cleaning raise change notices of their own, which one flag per filter holds
 * off.
 */
#include "foundation/name_field.h"

#include <algorithm>
#include <utility>

#include "foundation/file_name_rules.h"
#include "foundation/shell_state.h"

namespace {

std::wstring WithoutRefused(std::wstring text)
{
    text.erase(std::remove_if(text.begin(), text.end(), IsRefusedFileNameChar), text.end());
    return text;
}

}  // namespace

HWND CreateNameField(HWND parent, int id, const RECT& place) { return CreateSkinEdit(parent, id, place); }

std::wstring ReadNameField(HWND edit) { return ReadSkinEdit(edit, NameFieldMaxChars); }

bool MakeNameFieldLook(HWND edit, GpBitmap* under, int points, NameFieldLook& look)
{
    if (!MakeSkinEditLook(edit, under, points, look))
        return false;
    // Limits typing and pasting only; SetWindowTextW can still put in a longer text.
    SendMessageW(edit, EM_LIMITTEXT, NameFieldMaxChars, 0);
    return true;
}

void NameFieldFilter::SetQuietly(HWND edit, const std::wstring& text)
{
    // EN_CHANGE arrives before SetWindowTextW returns, so the flag must already be up.
    filtering_ = true;
    SetWindowTextW(edit, WithoutRefused(text).c_str());
    filtering_ = false;
}

void NameFieldFilter::OnChange(HWND edit, void (*beep)())
{
    if (filtering_)
        return;
    filtering_ = true;
    std::wstring text = ReadNameField(edit);
    while (HasInvalidFileNameChar(text.c_str())) {
        if (beep)
            beep();
        // Deletes whatever stands before the caret: a?b with the caret at the end loses b, then ?,
        // leaving a.
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        std::wstring after = ReadNameField(edit);
        // An unchanged text would otherwise repeat this loop forever.
        if (after == text) {
            // The caret stands before the refused characters: take out just those.
            after = WithoutRefused(std::move(after));
            SetWindowTextW(edit, after.c_str());
            // Setting the text moves the caret to the start; typing should go on at the end.
            SendMessageW(edit, EM_SETSEL, after.size(), after.size());
        }
        text = std::move(after);
    }
    filtering_ = false;
}
