// The save-as screen's rules: the extension a typed name gets, the length limits, what OK checks
// and in which order, the new folder's checks, the page slide and the keyboard tip; and the
// photo written under its new name in the format its extension asks for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "print/save_as_photo.h"
#include "print/save_as_rules.h"
#include "resources/text_ids.h"
#include "scene/folder_grid_screen.h"
#include "scene/screen_table.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

using namespace SaveAsRules;

namespace {

// Short names keep the rows readable. SaveAsContent::None is written out where it appears, as the
// kind that has no rules of its own.
constexpr SaveAsContent Photo = SaveAsContent::ViewerPhoto;
constexpr SaveAsContent Album = SaveAsContent::AlbumFile;
constexpr SaveAsContent Jpegs = SaveAsContent::JpegExport;
constexpr SaveAsContent Pdf = SaveAsContent::PdfExport;

// The default letter is allowed in file names, so a name made of it can be refused only for its
// length.
std::wstring Repeat(size_t count, wchar_t c = L'n') { return std::wstring(count, c); }
// A folder path of exactly `length` characters, ending with a backslash.
std::wstring FolderOfLength(size_t length) { return L"C:\\" + Repeat(length - 4, L'f') + L"\\"; }

// A typed ending counts only if it suits the kind, whatever its case. Any other ending is taken as
// part of the name and the kind's own is added after it, so holiday.png becomes holiday.png.jpg in
// a JPEG export but stays as it is for a photo. An empty name stays empty and does not turn into a
// bare ".album".
TEST(SaveAsNames, TypedNamesGetTheExtensionOfWhatIsSaved)
{
    const struct {
        SaveAsContent kind;
        const wchar_t* typed;
        const wchar_t* name;
    } rows[] = {
        {Album, L"holiday", L"holiday.album"},
        {Jpegs, L"holiday", L"holiday.jpg"},
        {Photo, L"holiday", L"holiday.jpg"},
        {Pdf, L"holiday", L"holiday.pdf"},
        {Photo, L"holiday.png", L"holiday.png"},
        {Photo, L"holiday.TIFF", L"holiday.TIFF"},
        {Jpegs, L"holiday.png", L"holiday.png.jpg"},
        {Photo, L"holiday.pdf", L"holiday.pdf.jpg"},
        {Photo, L"holiday.album", L"holiday.album.jpg"},
        {Album, L"Holiday.ALBUM", L"Holiday.ALBUM"},
        {Pdf, L"report.pdf", L"report.pdf"},
        {Jpegs, L"pages.jpeg", L"pages.jpeg"},
        {SaveAsContent::None, L"holiday", L"holiday"},
        {Album, L"", L""},
    };
    for (const auto& row : rows) {
        // The trace is narrow text. The typed names are plain ASCII, so copying them character by
        // character loses nothing.
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(row.kind) << ", typed \""
                                        << std::string(row.typed, row.typed + wcslen(row.typed)) << "\"");
        EXPECT_EQ(WithForcedExtension(row.kind, row.typed), row.name);
    }
}

// Folder and name together may have 259 characters, as MAX_PATH is 260 with the closing null. The
// extension is added before the lengths are summed: 250 + 6 + 4 is 260 and refused, 250 + 5 + 4 is
// 259 and fits. With no folder the name may use all 259.
TEST(SaveAsNames, CommittingChecksTheNameWithItsExtensionAndItsFolder)
{
    // The refusal is the id of the text to show, 0 for none. Nothing typed gives no change and no
    // refusal, so it is not an error and the earlier name stays.
    const struct {
        const char* what;
        SaveAsContent kind;
        std::wstring folder;
        std::wstring typed;
        bool changed;
        UINT refusal;
        size_t nameLength;
    } rows[] = {
        {"nothing typed leaves the name", Album, L"C:\\Photos\\", L"", false, 0, 0},
        {"a plain name", Pdf, L"C:\\Photos\\", L"trip", true, 0, 8},
        {"folder 250 and name 10 pass the limit", Photo, FolderOfLength(250), L"abcdef.jpg", false, TextNameTooLong,
         0},
        {"folder 249 and name 10 fit", Photo, FolderOfLength(249), L"abcdef.jpg", true, 0, 10},
        {"the extension counts: 6 + .jpg after 250", Photo, FolderOfLength(250), L"abcdef", false, TextNameTooLong,
         0},
        {"5 + .jpg after 250 fit", Photo, FolderOfLength(250), L"abcde", true, 0, 9},
        // The edit takes 259 characters; the extension must not take the name past a path.
        {"259 typed and .album", Album, L"", Repeat(259), false, TextNameTooLong, 0},
        {"256 typed and .jpg", Photo, L"", Repeat(256), false, TextNameTooLong, 0},
        {"253 typed and .album make 259", Album, L"", Repeat(253), true, 0, 259},
        {"259 typed with its own extension", Photo, L"", Repeat(255) + L".png", true, 0, 259},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const NameCommit commit = CommitTypedName(row.kind, row.folder, row.typed);
        EXPECT_EQ(commit.changed, row.changed);
        EXPECT_EQ(commit.refusal, row.refusal);
        EXPECT_EQ(commit.name.size(), row.nameLength);
        // The returned name is empty when nothing changes, so only an accepted one can be compared
        // with the extension rule.
        if (commit.changed) {
            EXPECT_EQ(commit.name, WithForcedExtension(row.kind, row.typed));
        }
    }
}

// The path counts only when a file is picked, and then gives the part after its last backslash. If
// that part is empty, or the path is as long as the 258 characters built here, the offered name is
// used, so OK still has a name to check.
TEST(SaveAsNames, OkTakesThePickedFilesNameOrFallsBackToTheNameOffered)
{
    const std::wstring longPath = L"C:\\" + Repeat(244, L'f') + L"\\tapped.jpg";  // 258 characters
    const struct {
        const char* what;
        bool picked;
        std::wstring path;
        const wchar_t* name;
    } rows[] = {
        {"nothing picked", false, L"C:\\Photos\\tapped.jpg", L"offered.jpg"},
        {"a picked file", true, L"C:\\Photos\\tapped.jpg", L"tapped.jpg"},
        {"a picked file's path too long to take its name from", true, longPath, L"offered.jpg"},
        {"a picked path without a name", true, L"C:\\Photos\\", L"offered.jpg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(NameForOk(row.picked, row.path, L"offered.jpg"), row.name);
    }
}

// The first check that fails decides. An empty folder and a path over 259 characters are refused
// before the folder is looked for; then come the folder, the form of the name and last its file
// kind. So "trip.jpg." is refused for its dot and not for its kind.
TEST(SaveAsOk, ChecksInOrderAndChoosesTheQuestionAndTheCommand)
{
    // This set stands in for the disk. It compares exact strings, so a file is found only if the
    // rules ask for the folder, with its closing backslash, joined directly to the name.
    const std::set<std::wstring> existing{L"C:\\Photos\\old.album", L"C:\\Photos\\old.jpg", L"C:\\Photos\\old.pdf",
                                          L"C:\\Photos\\old.png"};
    // A refusal of 0 without proceed means that no further message is due. A command of 0 with
    // proceed means that there is none to pass on. An existing target leads to a question except
    // in the JPEG export, where old.jpg exists and ask is still false.
    const struct {
        const char* what;
        SaveAsContent kind;
        std::wstring folder;
        std::wstring name;
        bool folderThere;
        bool proceed;
        UINT refusal;
        bool folderAsked;
        bool ask;
        UINT command;
    } rows[] = {
        {"no folder", Photo, L"", L"a.jpg", true, false, TextNoFolder, false, false, 0},
        {"folder 250 and name 10", Album, FolderOfLength(250), L"abcd.album", true, false, TextNameTooLong, false,
         false, 0},
        {"the folder is gone: the check told the user", Album, L"C:\\Gone\\", L"a.album", false, false, 0, true,
         false, 0},
        {"a colon would write a hidden stream", Pdf, L"C:\\Photos\\", L"a:b.pdf", true, false,
         TextNameRefusedCharacter, true, false, 0},
        {"a device name", Photo, L"C:\\Photos\\", L"CON.jpg", true, false, TextNameReserved, true, false, 0},
        {"a name Windows would cut", Photo, L"C:\\Photos\\", L"trip.jpg.", true, false, TextNameEndsWithDotOrSpace,
         true, false, 0},
        {"no name at all", Album, L"C:\\Photos\\", L"", true, false, TextNameEmpty, true, false, 0},
        {"an album named as a JPEG", Album, L"C:\\Photos\\", L"a.jpg", true, false, TextWrongFileKind, true, false,
         0},
        {"a photo named as a PDF", Photo, L"C:\\Photos\\", L"a.pdf", true, false, TextWrongFileKind, true, false, 0},
        {"a new album", Album, L"C:\\Photos\\", L"new.album", true, true, 0, true, false, CommandSaveAsAlbumChosen},
        {"an album over an album", Album, L"C:\\Photos\\", L"old.album", true, true, 0, true, true,
         CommandSaveAsAlbumChosen},
        {"the JPEG export never asks", Jpegs, L"C:\\Photos\\", L"old.jpg", true, true, 0, true, false,
         CommandSaveAsJpegChosen},
        {"a PDF over a PDF", Pdf, L"C:\\Photos\\", L"old.pdf", true, true, 0, true, true, CommandSaveAsPdfChosen},
        {"a new PDF", Pdf, L"C:\\Photos\\", L"new.pdf", true, true, 0, true, false, CommandSaveAsPdfChosen},
        {"a photo over a photo is saved here", Photo, L"C:\\Photos\\", L"old.png", true, true, 0, true, true, 0},
        {"an unknown kind takes any name", SaveAsContent::None, L"C:\\Photos\\", L"a.xyz", true, true, 0, true,
         false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // It starts again at false for each row, because the callback below only sets it.
        bool folderAsked = false;
        const OkDecision ok = DecideOk(
            {row.kind, row.folder, row.name},
            [&](const std::wstring& folder) {
                // The flag shows whether the folder check was reached at all, which is how a row
                // proves that an earlier check stopped OK.
                folderAsked = true;
                EXPECT_EQ(folder, row.folder);
                return row.folderThere;
            },
            [&](const std::wstring& path) { return existing.count(path) > 0; });
        EXPECT_EQ(ok.proceed, row.proceed);
        EXPECT_EQ(ok.refusal, row.refusal);
        EXPECT_EQ(folderAsked, row.folderAsked);
        EXPECT_EQ(ok.askReplace, row.ask);
        EXPECT_EQ(ok.command, row.command);
        // The target stays empty unless OK goes ahead, so a refusal leaves no path to write to.
        EXPECT_EQ(ok.target, row.proceed ? row.folder + row.name : std::wstring());
    }
}

// CreateDirectory takes shorter paths than files may have, and the backslash after the new folder
// counts as well: 240 + 7 + 1 is 248 and passes, 240 + 8 + 1 is 249 and is refused. Device names
// are caught in lower case too.
TEST(SaveAsNewFolder, NameAndPathMustFitCreateDirectory)
{
    const struct {
        const char* what;
        std::wstring folder;
        std::wstring name;
        UINT refusal;
    } rows[] = {
        {"a plain name", L"C:\\Photos\\", L"Trip", 0},
        {"folder, name and backslash of 248", FolderOfLength(240), Repeat(7), 0},
        {"one more passes CreateDirectory's limit", FolderOfLength(240), Repeat(8), TextNameTooLong},
        {"folder and name of 259 leave no room for the backslash", FolderOfLength(250), Repeat(9), TextNameTooLong},
        {"a refused character", L"C:\\Photos\\", L"a?b", TextNameRefusedCharacter},
        {"a device name", L"C:\\Photos\\", L"nul", TextNameReserved},
        {"a trailing dot", L"C:\\Photos\\", L"Trip.", TextNameEndsWithDotOrSpace},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RefuseNewFolder(row.folder, row.name), row.refusal);
    }
    // Creating the folder can still fail after its name has passed, for instance when the folder
    // already exists, so the system's error is turned into a text of its own.
    // ERROR_FILENAME_EXCED_RANGE gives the same text as the length check beforehand.
    const struct {
        DWORD error;
        UINT text;
    } failures[] = {{ERROR_ALREADY_EXISTS, TextFolderExists},
                    {ERROR_PATH_NOT_FOUND, TextNotFound},
                    {ERROR_ACCESS_DENIED, TextFolderFailed},
                    {ERROR_FILENAME_EXCED_RANGE, TextNameTooLong}};
    for (const auto& row : failures) {
        SCOPED_TRACE(testing::Message() << "error " << row.error);
        EXPECT_EQ(NewFolderFailureText(row.error), row.text);
    }
}

// A slide must go more than 150 sideways, and further sideways than up or down: 160 across with
// 170 down is no gesture. The press must also lie inside SwipeArea, so one on row 180 is ignored
// although it goes 200 across and only 120 down.
TEST(SaveAsPaging, SlidesBetweenThePathBarAndTheBottomBarTurnThePage)
{
    using FolderGrid::Gesture;
    const struct {
        POINT press, release;
        Gesture gesture;
    } rows[] = {
        {{300, 300}, {450, 300}, Gesture::None},          // exactly 150
        {{300, 300}, {451, 300}, Gesture::FlickBack},     // 151 to the right: the previous page
        {{451, 300}, {300, 300}, Gesture::FlickForward},  // to the left: the next page
        {{300, 300}, {460, 470}, Gesture::None},          // more up and down than sideways
        {{300, 181}, {500, 181}, Gesture::FlickBack},     // the band's first row
        {{500, 527}, {300, 527}, Gesture::FlickForward},  // and its last
        {{300, 180}, {500, 300}, Gesture::None},          // starts on the path bar's band
        {{300, 300}, {500, 528}, Gesture::None},          // ends on the bottom bar
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.press.x << "," << row.press.y << " to " << row.release.x << ","
                                        << row.release.y);
        EXPECT_EQ(FolderGrid::ClassifySwipe(row.press, row.release, SwipeArea), row.gesture);
    }
}

// The count goes from frame to frame through NextTipCount, which is the only state the tip has.
// Frame 249 is the last to show it.
TEST(SaveAsTip, ShowsFor250FramesThenStaysHidden)
{
    int count = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        count = NextTipCount(count);
        EXPECT_EQ(TipShown(count), frame < 250) << "frame " << frame;
    }
    // The 50 frames past the limit matter here: a count that ran on would end at 300, while one
    // that stops at 250 cannot bring the tip back.
    EXPECT_EQ(count, 250);
}

TEST(SaveAsReturn, APhotoGoesBackToTheViewerAnythingElseToBrowsing)
{
    EXPECT_EQ(ReturnScreenOf(Photo), ScreenViewer);
    // None and the number 42 show that browsing is also the answer for a kind without a rule of
    // its own.
    for (const SaveAsContent kind : {Album, Jpegs, Pdf, SaveAsContent::None, static_cast<SaveAsContent>(42)})
        EXPECT_EQ(ReturnScreenOf(kind), ScreenBrowse) << "kind " << static_cast<int>(kind);
}

// ---- The photo written ----

std::string Head(const std::string& bytes, size_t count) { return bytes.substr(0, count); }

// A JPEG file carrying a comment, the kind of metadata a JPEG's save keeps.
constexpr char Comment[] = "Pictova test comment";
// The picture is first saved as an ordinary JPEG, then read back, extended and written over the
// same path. A failure of either write returns false, so the caller can stop before it relies on
// the file.
bool WriteJpegWithComment(const std::wstring& path, GpBitmap* picture)
{
    if (!SaveImageToFile(picture, FileKindJpeg, path, nullptr))
        return false;
    std::string bytes = TempFolder::ReadFileBytes(path);
    const std::string text(Comment);
    // A JPEG segment's length counts its own two bytes but not the marker before it: the 20
    // characters of text give 22.
    const size_t length = text.size() + 2;
    // FF FE marks a comment segment, and the length follows with its high byte first, here 00 16.
    // That null is added as a single character, since in a C string it would end the text.
    const std::string segment = std::string("\xFF\xFE", 2) + static_cast<char>(length >> 8) +
                                static_cast<char>(length & 0xFF) + text;
    // The first two bytes, FF D8, mark the start of a JPEG and must stay in front, so the segment
    // goes right behind them.
    bytes.insert(2, segment);
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}

// The rows differ in the target's name, so that is what picks the format, and the comment survives
// only from JPEG to JPEG. The source's bytes are taken before the first save, so one comparison at
// the end covers all the saves.
TEST(SaveAsPhotoFile, WritesTheFormatOfTheExtensionAndLeavesTheSourceAlone)
{
    TempFolder folder;
    const std::wstring source = folder.Child(L"source.jpg");
    const BitmapPtr original = MakeSolidBitmap(64, 48, 0xFF3060C0);
    ASSERT_TRUE(WriteJpegWithComment(source, original.get()));
    const std::string sourceBytes = TempFolder::ReadFileBytes(source);
    // The opening bytes show the real format whatever the file is called. "II*" leaves out the
    // null that follows it in a TIFF, because a C string would end there anyway.
    const struct {
        const wchar_t* name;
        std::string magic;
        bool keepsComment;
        bool readBack;  // Wine's GDI+ cannot read back the GIF its own encoder wrote
    } rows[] = {
        {L"copy.jpg", "\xFF\xD8\xFF", true, true},
        {L"copy.png", "\x89PNG", false, true},
        {L"copy.bmp", "BM", false, true},
        {L"copy.gif", "GIF8", false, false},
        {L"copy.tif", "II*", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
        SaveAsPhoto::PhotoSave save;
        // The viewer's copy: turned a quarter, so 48 x 64.
        save.photo = std::make_shared<BitmapPtr>(MakeSolidBitmap(48, 64, 0xFF3060C0));
        save.source = source;
        save.target = folder.Child(row.name);
        // The photo is already turned. Reading back 48 x 64 shows that the 90 is not applied to it
        // once more, which would give 64 x 48.
        save.degrees = 90;
        save.pixelsChanged = false;
        // This check is fatal because the lines below read the file it writes.
        ASSERT_TRUE(SaveAsPhoto::WritePhoto(save));
        const std::string written = TempFolder::ReadFileBytes(save.target);
        EXPECT_EQ(Head(written, row.magic.size()), row.magic);
        EXPECT_EQ(written.find(Comment) != std::string::npos, row.keepsComment);
        if (!row.readBack)
            continue;
        const BitmapPtr loaded = LoadImageResourceOrFile(save.target.c_str(), nullptr);
        EXPECT_EQ(BitmapSize(loaded.get()).cx, 48);
        EXPECT_EQ(BitmapSize(loaded.get()).cy, 64);
    }
    EXPECT_EQ(TempFolder::ReadFileBytes(source), sourceBytes) << "the source is never written";
}

// Each row lacks one thing that a save needs and has the rest, so a false result can be traced to
// it. No file may be left at the target either.
TEST(SaveAsPhotoFile, RefusesWhatCannotBeWrittenAndKeepsAFileThere)
{
    TempFolder folder;
    const std::wstring existing = folder.Child(L"there.png");
    ASSERT_TRUE(TempFolder::MakeFile(existing, "old bytes"));
    const struct {
        const char* what;
        bool photo;
        std::wstring target;
    } rows[] = {
        {"no photo", false, folder.Child(L"a.jpg")},
        {"a target that names no picture", true, folder.Child(L"a.pdf")},
        {"a folder that does not exist", true, folder.Child(L"missing\\a.jpg")},
        {"no target", true, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SaveAsPhoto::PhotoSave save;
        if (row.photo)
            save.photo = std::make_shared<BitmapPtr>(MakeSolidBitmap(8, 8, 0xFF000000));
        save.target = row.target;
        EXPECT_FALSE(SaveAsPhoto::WritePhoto(save));
        EXPECT_FALSE(FileExists(row.target));
    }
    // A photo could be saved as there.png, so the missing photo is the reason for this refusal.
    // The old bytes are compared as well as the result, because a target opened too early would
    // already have been emptied.
    SaveAsPhoto::PhotoSave empty;
    empty.target = existing;
    EXPECT_FALSE(SaveAsPhoto::WritePhoto(empty));
    EXPECT_EQ(TempFolder::ReadFileBytes(existing), "old bytes") << "a failed save leaves the file as it was";
}

}  // namespace
