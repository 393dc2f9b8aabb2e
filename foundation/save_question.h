// The save question: before a command lets go of a document with unsaved work, the skinned
// message box asks "save your changes?" (yes, no, cancel), and the answer decides whether the
// command goes on. One question for every window that holds a document; what it does to the
// world outside goes through its seams, which tests replace. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

// What the answer leads to: 9 (and a box that could not open) stops, 8 goes on without saving,
// 7 saves in place or, for a document without a file, opens the save-as screen.
enum class SaveAnswerStep { Stop, GoOn, SaveInPlace, SaveAsScreen };
SaveAnswerStep StepForSaveAnswer(int answer, bool hasFile);

// How a question ends for the command that asked it. A failed in-place save stops every
// command, the close button's too, so that the failure stays on screen with the document.
enum class SaveQuestionOutcome { GoOn, Stop, SaveAsScreen };
SaveQuestionOutcome OutcomeOfSaveStep(SaveAnswerStep step, bool savedInPlace);

// The result of an in-place save stays on screen unless the caller closes at once; a failure
// always stays.
inline bool KeepSaveResultOnScreen(bool closeAtOnce, bool saved) { return !closeAtOnce || !saved; }

// The question that names where the user is going: the single "%s" of the language's text
// replaced by the tab's name. The text is never used as a format: any other "%" stays as it is,
// and a text without "%s" is shown unchanged. (The message box cuts what is too long.)
std::wstring QuestionNamingTab(const std::wstring& question, const std::wstring& tabName);

// What "yes" does for a document that never had a file of its own.
enum class WithoutFile {
    OpenSaveAs,  // the save-as screen opens; the command waits for it
    Stay,        // nothing: the user saves it from the menu (a document opened from elsewhere
                 // must not hide behind the save-as screen)
};

struct SaveQuestion {
    std::wstring text;
    HWND owner = nullptr;       // the message box's
    bool unsaved = false;       // false: no question, the command goes on
    bool hasFile = false;       // the document has a file of its own to be saved in place
    bool closeAtOnce = false;   // the command closes right after a save in place
    WithoutFile withoutFile = WithoutFile::OpenSaveAs;
};

// What the question does to the world outside.
struct SaveQuestionSeams {
    // The skinned message box: the button pressed.
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    // Before the box opens (the screen is kept as the background of the busy pop-up).
    void (*beforeAsking)();
    // Saves the document to its own file; true when saved.
    bool (*saveInPlace)(bool closeAtOnce);
    // Opens the save-as screen for the document.
    void (*openSaveAs)();
};

// Asks, when there is unsaved work, and does what the answer says.
SaveQuestionOutcome AskSaveQuestion(const SaveQuestion& question, const SaveQuestionSeams& seams);
