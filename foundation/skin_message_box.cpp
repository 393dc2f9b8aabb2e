#include "foundation/skin_message_box.h"

#include "foundation/shell_state.h"

// Until the skinned box is drawn, the system's box asks the same question with the same
// answers (7 yes, 8 no, 9 cancel or OK).
int ShowSkinMessageBox(const wchar_t* text, HWND parent, int type)
{
    const UINT style = type == MessageBoxYesNoCancel ? MB_YESNOCANCEL : MB_OK;
    const int pressed = MessageBoxW(parent, text ? text : L"", L"", style | MB_TASKMODAL);
    switch (pressed) {
    case IDYES:
        return 7;
    case IDNO:
        return 8;
    default:
        return 9;
    }
}
