// The save-as screen's rules, apart from its window: what each kind of save lists, which
// extension a typed name gets, when a name is too long, what OK checks and in which order, which
// command hands the target over, when a slide turns the page and how long the keyboard tip
// shows. Pure functions; the screen (print/screen_save_as.h) asks them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "foundation/file_kind.h"
#include "foundation/screen_handover.h"

namespace SaveAsRules {

// What one kind of save lists, the extension a typed name gets when its own does not suit, the
// file kinds OK accepts as the target and the main window's command that takes the target over
// (0: the screen saves itself).
struct KindRule {
    SaveAsContent kind;
    FileKind listed;
    const wchar_t* extension;
    FileKind accepted;
    UINT command;
};
// The row of a kind; null for a kind the screen does not know.
const KindRule* RuleOf(SaveAsContent kind);

// The longest path the system takes, without its terminator.
constexpr size_t MaxPathLength = MAX_PATH - 1;
// CreateDirectoryW refuses longer paths (room is kept for an 8.3 file name inside).
constexpr size_t MaxNewFolderPathLength = MAX_PATH - 12;

// The name a typed text becomes: its extension made to suit the kind. Nothing for an empty text.
std::wstring WithForcedExtension(SaveAsContent kind, const std::wstring& typed);

// A typed name committed in a folder: the name to show, or the text that refuses it (the old name
// stays). An empty text changes nothing.
struct NameCommit {
    bool changed = false;
    std::wstring name;
    UINT refusal = 0;
};
NameCommit CommitTypedName(SaveAsContent kind, const std::wstring& folder, const std::wstring& typed);

// The name OK saves under: the tapped file's name while one is picked, else the name offered or
// typed. A tapped path whose name cannot be taken falls back to the name offered.
std::wstring NameForOk(bool filePicked, const std::wstring& pickedPath, const std::wstring& offeredName);

// What OK does, decided in this order: no folder (213); folder and name too long (212); the
// folder gone (the check tells the user itself, and OK stops without a text of its own); a name
// Windows would not take (the file-name rules' text); a name not of the kind (217). Otherwise the
// target, whether to ask before replacing it (an existing file; never for the JPEG export, whose
// target names the folder the export makes) and the command that takes it over.
struct OkRequest {
    SaveAsContent kind = SaveAsContent::None;
    std::wstring folder;  // ends with a backslash when not empty
    std::wstring name;
};
struct OkDecision {
    bool proceed = false;
    UINT refusal = 0;  // the text to show when OK stops; 0 when the check told the user itself
    std::wstring target;
    bool askReplace = false;
    UINT command = 0;
};
OkDecision DecideOk(const OkRequest& request, const std::function<bool(const std::wstring& folder)>& folderUsable,
                    const std::function<bool(const std::wstring& path)>& fileExists);

// A new folder's name in the current folder: 0 when CreateDirectoryW may be given folder + name +
// "\", else the text that refuses it (212 for a path too long for it, or the file-name rules'
// text for a name Windows would not take).
UINT RefuseNewFolder(const std::wstring& folder, const std::wstring& name);
// The text for a CreateDirectoryW that failed with the error.
UINT NewFolderFailureText(DWORD error);

// Where a slide turns the page: both ends between the path-bar band and the bottom bar (right and
// bottom edges excluded), more than 150 pixels sideways and more sideways than up or down.
constexpr RECT SwipeArea{0, 181, 1023, 528};

// The keyboard tip shows for this many frames after the screen is entered.
constexpr int TipFrames = 250;
// The tip counter after one more frame, and whether the tip shows at a count.
int NextTipCount(int count);
bool TipShown(int count);

// The screen a save or a cancel of the kind goes back to: the viewer for its photo, the browse
// screen for a kind that names no screen.
int ReturnScreenOf(SaveAsContent kind);

}  // namespace SaveAsRules
