#include "album/photo_edit_dialog.h"

HWND PhotoEditWindow = nullptr;
std::wstring PhotoEditPath;
RECT PhotoEditCrop{};

int OpenPhotoEditDialog(HWND, const RECT&)
{
    PhotoEditCrop = RECT{};
    return 0;
}
