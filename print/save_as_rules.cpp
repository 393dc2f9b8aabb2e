/*
 * Decides names, targets and refusals for the save-as screen from one table row per kind of save.
 * A typed name passes through CommitTypedName, which forces the extension and checks the length;
 * on OK, NameForOk picks the name and DecideOk checks it again with its folder. Results carry a
 * text id as refusal, with 0 for none. Disk checks come in as callbacks, so the rules themselves
 * touch no files.
 */
#include "print/save_as_rules.h"

#include <iterator>

#include "foundation/file_name_rules.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "resources/text_ids.h"
#include "scene/screen_table.h"

namespace SaveAsRules {
namespace {

// The album row lists a wider mask than it accepts: FileKindAlbums is shown, but the target must
// match FileKindAlbum.
constexpr KindRule KindRules[] = {
    {SaveAsContent::ViewerPhoto, FileKindAnyImage, L".jpg", FileKindAnyImage, 0},
    {SaveAsContent::AlbumFile, FileKindAlbums, L".album", FileKindAlbum, CommandSaveAsAlbumChosen},
    {SaveAsContent::JpegExport, FileKindJpeg, L".jpg", FileKindJpeg, CommandSaveAsJpegChosen},
    {SaveAsContent::PdfExport, FileKindPdf, L".pdf", FileKindPdf, CommandSaveAsPdfChosen},
};

bool Suits(const KindRule* rule, const std::wstring& name)
{
    // A kind without a row accepts every name, which also keeps WithForcedExtension from reading
    // the extension of a null rule.
    return !rule || (GetFileKind(name) & rule->accepted) != 0;
}

// folder + name as one path fits the system's limit.
bool FitsFolder(const std::wstring& folder, const std::wstring& name)
{
    // The folder brings its own backslash, so no separator is counted. With the limit at 259, a
    // folder of 250 characters leaves room for a name of 9.
    return folder.size() + name.size() <= MaxPathLength;
}

}  // namespace

const KindRule* RuleOf(SaveAsContent kind)
{
    // The pointer returned leads into the constant table, so callers may keep it and never free
    // it.
    for (const KindRule& rule : KindRules)
        if (rule.kind == kind)
            return &rule;
    return nullptr;
}

std::wstring WithForcedExtension(SaveAsContent kind, const std::wstring& typed)
{
    const KindRule* rule = RuleOf(kind);
    if (typed.empty() || Suits(rule, typed))
        return typed;
    // The extension is appended, not exchanged: "trip.txt" saved as a PDF becomes "trip.txt.pdf".
    return typed + rule->extension;
}

NameCommit CommitTypedName(SaveAsContent kind, const std::wstring& folder, const std::wstring& typed)
{
    NameCommit commit;
    if (typed.empty())
        return commit;
    // The length is checked on the extended name, since the added extension can push a name that
    // fitted over the limit.
    const std::wstring name = WithForcedExtension(kind, typed);
    // The name alone must fit a path, then together with its folder.
    if (name.size() > MaxPathLength || !FitsFolder(folder, name)) {
        commit.refusal = TextNameTooLong;
        return commit;
    }
    commit.changed = true;
    commit.name = name;
    return commit;
}

std::wstring NameForOk(bool filePicked, const std::wstring& pickedPath, const std::wstring& offeredName)
{
    if (!filePicked)
        return offeredName;
    std::wstring name;
    if (!CopyFileNamePart(pickedPath, name) || name.empty())
        return offeredName;
    return name;
}

OkDecision DecideOk(const OkRequest& request, const std::function<bool(const std::wstring& folder)>& folderUsable,
                    const std::function<bool(const std::wstring& path)>& fileExists)
{
    OkDecision decision;
    if (request.folder.empty()) {
        decision.refusal = TextNoFolder;
        return decision;
    }
    if (!FitsFolder(request.folder, request.name)) {
        decision.refusal = TextNameTooLong;
        return decision;
    }
    if (!folderUsable(request.folder))
        return decision;
    // A text id of 0 means the name is acceptable, so the block runs only for a problem.
    if (const UINT text = FileNameProblemText(CheckFileName(request.name, request.folder))) {
        decision.refusal = text;
        return decision;
    }
    const KindRule* rule = RuleOf(request.kind);
    decision.target = request.folder + request.name;
    if (!Suits(rule, decision.target)) {
        decision.refusal = TextWrongFileKind;
        // The target is emptied again so that a refusal never carries a path.
        decision.target.clear();
        return decision;
    }
    decision.proceed = true;
    // For the JPEG export the comparison fails first and fileExists is not called.
    decision.askReplace = request.kind != SaveAsContent::JpegExport && fileExists(decision.target);
    decision.command = rule ? rule->command : 0;
    return decision;
}

// The limit is 248 with the closing backslash counted: a folder of 200 characters takes a name of
// 47, and one of 48 is refused.
UINT RefuseNewFolder(const std::wstring& folder, const std::wstring& name)
{
    // folder + name + "\" and the terminator must fit, within CreateDirectoryW's own limit.
    if (folder.size() + name.size() + 1 > MaxNewFolderPathLength)
        return TextNameTooLong;
    return FileNameProblemText(CheckFileName(name, folder));
}

UINT NewFolderFailureText(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
        return TextFolderExists;
    case ERROR_PATH_NOT_FOUND:
        return TextNotFound;
    case ERROR_FILENAME_EXCED_RANGE:
        return TextNameTooLong;
    // Other errors, such as access denied, share the general text.
    default:
        return TextFolderFailed;
    }
}

// The count stops at 250, so it cannot overflow however long the screen stays open, and the tip
// stays hidden.
int NextTipCount(int count) { return count < TipFrames ? count + 1 : TipFrames; }
bool TipShown(int count) { return count < TipFrames; }

int ReturnScreenOf(SaveAsContent kind) { return kind == SaveAsContent::ViewerPhoto ? ScreenViewer : ScreenBrowse; }

}  // namespace SaveAsRules
