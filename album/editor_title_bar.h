// The album editor's title bar and menu strip: the caption, the three tabs, the launcher,
// minimise and close buttons (the dialog kit's chrome, foundation/chrome.h), and the New, Open,
// Save, Save as, Export and Print buttons.
// A child dialog of the editor window, drawn from its own back buffer. GUI thread only.
//
// Where the buttons lie and how presses change what is pressed: title_bar_input.h.
#pragma once

#include <windows.h>

#include <string>

#include "album/editor_platform.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/save_question.h"

// Loads the images and composes the menu strips and tab images; false when one is missing.
bool LoadTitleBarSkins();
void FreeTitleBarSkins();
// Redraws the back buffer; does not invalidate the window.
void RenderAlbumEditorTitleBar();
// Saves the album to its own file behind the busy pop-up; true when saved. The result stays on
// screen for a while unless closeAtOnce; a failure always stays.
bool SaveAlbumInPlace(bool closeAtOnce);
INT_PTR CALLBACK TitleBarDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks whether to save the open album's changes before a command lets go of it, through the
// title bar's message box, and saves it (SaveAlbumInPlace) or opens the save-as screen as told.
SaveQuestionOutcome AskToSaveAlbum(const std::wstring& question, bool closeAtOnce, WithoutFile withoutFile);
