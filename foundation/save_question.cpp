/*
 * Runs the ask-and-save sequence: AskSaveQuestion maps the message box's answer to a step, carries
 * that step out through the seams and maps it to the outcome the asking command acts on. The
 * mapping functions and the name substitution work on their arguments alone, so they can be tested
 * without a window.
 */
#include "foundation/save_question.h"

#include "foundation/skin_message_box.h"

SaveAnswerStep StepForSaveAnswer(int answer, bool hasFile)
{
    switch (answer) {
    case MessageBoxFirstButton:
        return hasFile ? SaveAnswerStep::SaveInPlace : SaveAnswerStep::SaveAsScreen;
    case MessageBoxSecondButton:
        return SaveAnswerStep::GoOn;
    default:
        return SaveAnswerStep::Stop;
    }
}

SaveQuestionOutcome OutcomeOfSaveStep(SaveAnswerStep step, bool savedInPlace)
{
    switch (step) {
    case SaveAnswerStep::GoOn:
        return SaveQuestionOutcome::GoOn;
    case SaveAnswerStep::SaveInPlace:
        return savedInPlace ? SaveQuestionOutcome::GoOn : SaveQuestionOutcome::Stop;
    case SaveAnswerStep::SaveAsScreen:
        return SaveQuestionOutcome::SaveAsScreen;
    default:
        return SaveQuestionOutcome::Stop;
    }
}

std::wstring QuestionNamingTab(const std::wstring& question, const std::wstring& tabName)
{
    const size_t token = question.find(L"%s");
    if (token == std::wstring::npos)
        return question;
    // The 2 is the length of the token: "Close %s?" is split at index 6, and with the tab "A"
    // gives "Close A?".
    return question.substr(0, token) + tabName + question.substr(token + 2);
}

SaveQuestionOutcome AskSaveQuestion(const SaveQuestion& question, const SaveQuestionSeams& seams)
{
    if (!question.unsaved)
        return SaveQuestionOutcome::GoOn;
    if (seams.beforeAsking)
        seams.beforeAsking();
    const int answer = seams.messageBox(question.text.c_str(), question.owner, MessageBoxYesNoCancel);
    SaveAnswerStep step = StepForSaveAnswer(answer, question.hasFile);
    // Changed before the step is carried out, so openSaveAs is not called and the outcome is Stop
    // although the answer was yes.
    if (step == SaveAnswerStep::SaveAsScreen && question.withoutFile == WithoutFile::Stay)
        step = SaveAnswerStep::Stop;
    bool saved = false;
    if (step == SaveAnswerStep::SaveInPlace)
        saved = seams.saveInPlace(question.closeAtOnce);
    else if (step == SaveAnswerStep::SaveAsScreen)
        seams.openSaveAs();
    return OutcomeOfSaveStep(step, saved);
}
