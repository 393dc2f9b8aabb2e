// The photo edit dialog: turns, zooms, pans and changes the contrast of one slot's photo,
// and on OK saves the result as a PNG in the album's work folder. Full screen over the album
// editor, in a nested modal loop on the GUI thread.
#pragma once

#include <windows.h>

#include <string>

extern HWND PhotoEditWindow;
// In: the slot's photo. Out, after OK: the saved PNG.
extern std::wstring PhotoEditPath;
// Out, after OK: (0, 0, width, height) of the saved picture; all 0 after Close.
extern RECT PhotoEditCrop;
// The dialog's result: 1 after the edited photo was saved, else 0.
extern int PhotoEditSaved;

// Opens the dialog over the editor for the photo in PhotoEditPath; the target slot's
// rectangle chooses the wide or upright layout. 1 when the edited photo was saved.
// The photo is worked on at the size the dialog can show; the saved PNG is the picture as
// the dialog showed it. A photo or skin picture that does not load closes the dialog at
// once with 0; a save that fails is told to the user and gives 0.
int OpenPhotoEditDialog(HWND parent, const RECT& targetSlot);
