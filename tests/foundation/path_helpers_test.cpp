/*
 * Checks the path and file helpers against tables of inputs, where a row holds the arguments with
 * the expected return value and output. Text helpers run on plain strings, file helpers on a
 * temporary folder from the FileHelpers fixture, and the unique-name search on an in-memory set
 * that stands in for the disk. Output variables are filled with a marker or old value where a test
 * must tell "left alone" from "set to empty". Much of the data sits at length limits: 259
 * characters pass and 260 fail for most helpers, while the name and folder splitters stop at 251.
 * The unique-name tests build on FormatHexDigits, so a change there moves their expected names
 * too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "foundation/path_helpers.h"
#include "support/temp_folder.h"

namespace {

// Builds texts of an exact length, so a row can land right on a limit: L"C:\\" plus Repeat(L'x',
// 256) is 3 + 256 = 259 characters.
std::wstring Repeat(wchar_t c, size_t count) { return std::wstring(count, c); }

// One table row for a helper that returns bool and fills a string. The out member is what the
// string must hold after the call, also when result is false, so refused rows state what a failure
// leaves behind.
struct TextCase {
    std::wstring input;
    bool result;
    std::wstring out;
};

// --- path texts -----------------------------------------------------------------

TEST(PathTexts, GetFileNameOfPathTakesTheLastNonEmptyComponent)
{
    // Trailing backslashes are skipped before the name is taken, so a folder path gives the
    // folder's own name. Input with no component at all succeeds with an empty name; only the
    // length makes a row fail.
    const TextCase cases[] = {
        {L"C:\\Photos\\a.jpg", true, L"a.jpg"},
        {L"C:\\Photos\\", true, L"Photos"},
        {L"C:\\Photos\\\\\\", true, L"Photos"},
        {L"a.jpg", true, L"a.jpg"},
        {L"\\\\", true, L""},
        {L"\\", true, L""},
        {L"", true, L""},
        {L"C:\\" + Repeat(L'x', 256), true, Repeat(L'x', 256)},   // 259 characters
        {L"C:\\" + Repeat(L'x', 257), false, L"untouched"},       // 260
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.input.size() << ": " << row.input.substr(0, 40));
        // The marker separates a success with an empty name, as for L"\\", from a refusal that
        // does not write to out.
        std::wstring out = L"untouched";
        EXPECT_EQ(GetFileNameOfPath(out, row.input), row.result);
        EXPECT_EQ(out, row.out);
    }
}

TEST(PathTexts, CopyFileNamePartTakesTheTextAfterTheLastBackslash)
{
    // Unlike GetFileNameOfPath, nothing is skipped at the end: a path that ends in a backslash
    // gives an empty name. The limit is lower as well, 3 + 248 = 251 characters.
    const TextCase cases[] = {
        {L"C:\\Photos\\a.jpg", true, L"a.jpg"},
        {L"C:\\Photos\\", true, L""},
        {L"a.jpg", true, L"a.jpg"},
        {L"", true, L""},
        {L"C:\\" + Repeat(L'x', 248), true, Repeat(L'x', 248)},  // 251 characters
        {L"C:\\" + Repeat(L'x', 249), false, L""},               // 252: refused
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.input.size() << ": " << row.input.substr(0, 40));
        // Starts empty because the length of out counts too. A refused row therefore ends as it
        // began, and the check on a full out below is the one that shows existing text survives a
        // refusal.
        std::wstring out;
        EXPECT_EQ(CopyFileNamePart(row.input, out), row.result);
        EXPECT_EQ(out, row.out);
    }
    // An out that already holds 252 characters is refused too (callers pass an empty one).
    std::wstring full = Repeat(L'o', 252);
    EXPECT_FALSE(CopyFileNamePart(L"C:\\a", full));
    EXPECT_EQ(full, Repeat(L'o', 252));
}

TEST(PathTexts, GetFolderOfPathKeepsTheFolderWithItsBackslash)
{
    // A trailing backslash belongs to the last component, so L"C:\\Photos\\" gives its parent
    // L"C:\\". The row with ab twice guards against cutting at the first match of the last name,
    // which would give L"C:\\" instead of L"C:\\ab\\". A bare file name gives a lone backslash,
    // not an empty text. In the last row the input has 3 + 248 + 1 = 252 characters and is
    // refused, though the folder part would be short.
    const TextCase cases[] = {
        {L"C:\\Photos\\a.jpg", true, L"C:\\Photos\\"},
        {L"C:\\Photos\\", true, L"C:\\"},
        {L"C:\\Photos", true, L"C:\\"},
        {L"C:\\ab\\ab\\", true, L"C:\\ab\\"},
        {L"a.jpg", true, L"\\"},
        {L"\\", true, L"\\"},
        {L"C:\\" + Repeat(L'x', 248), true, L"C:\\"},   // 251 characters
        {L"C:\\" + Repeat(L'x', 249), false, L""},      // 252: refused
        {L"C:\\" + Repeat(L'x', 248) + L"\\", false, L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.input.size() << ": " << row.input.substr(0, 40));
        std::wstring out;
        EXPECT_EQ(GetFolderOfPath(out, row.input), row.result);
        EXPECT_EQ(out, row.out);
    }
    // Here too the old content of the output counts: 252 characters in it refuse a short, valid
    // path.
    std::wstring full = Repeat(L'o', 252);
    EXPECT_FALSE(GetFolderOfPath(full, L"C:\\a\\b"));
}

TEST(PathTexts, AppendBackslashStaysWithinThePathLimit)
{
    // The limit applies to the result. 258 characters grow to 259 and pass, 259 would grow to 260
    // and are refused unchanged, while 259 that already end in a backslash pass because nothing is
    // added.
    const TextCase cases[] = {
        {L"", true, L"\\"},
        {L"C:\\Photos", true, L"C:\\Photos\\"},
        {L"C:\\Photos\\", true, L"C:\\Photos\\"},
        {Repeat(L'x', 258), true, Repeat(L'x', 258) + L"\\"},
        {Repeat(L'x', 258) + L"\\", true, Repeat(L'x', 258) + L"\\"},
        {Repeat(L'x', 259), false, Repeat(L'x', 259)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "text of " << row.input.size() << ": " << row.input.substr(0, 40));
        std::wstring text = row.input;
        EXPECT_EQ(AppendBackslash(text), row.result);
        EXPECT_EQ(text, row.out);
    }
}

TEST(PathTexts, GetFileKindClassifiesByExtension)
{
    // Kind 0 means no known extension. The rows fix that case is ignored, that the last dot
    // decides (a.b.c.png), that a dot in a folder name does not count (x.jpg\noext), and that one
    // backslash after an album name is tolerated. A path of 3 + 253 + 4 = 260 characters gives 0
    // in spite of its .png ending.
    const struct {
        std::wstring path;
        FileKind kind;
    } cases[] = {
        {L"C:\\x\\a.bmp", FileKindBmp},       {L"C:\\x\\a.jpg", FileKindJpeg},
        {L"C:\\x\\IMG.JPEG", FileKindJpeg},   {L"C:\\x\\a.Gif", FileKindGif},
        {L"C:\\x\\a.tif", FileKindTiff},      {L"C:\\x\\a.TIFF", FileKindTiff},
        {L"C:\\x\\a.png", FileKindPng},       {L"C:\\x\\b.Album\\", FileKindAlbum},
        {L"C:\\x\\doc.pdf", FileKindPdf},     {L"a.b.c.png", FileKindPng},
        {L"C:\\x\\icon.ico", 0},              {L"C:\\x\\noext", 0},
        {L"C:\\x\\dot.", 0},                  {L"C:\\x.jpg\\noext", 0},
        {L"C:\\x\\a.jpgx", 0},                {L"", 0},
        {L"\\\\", 0},                         {L"C:\\" + Repeat(L'x', 253) + L".png", 0},  // 260 characters
        {L"C:\\" + Repeat(L'x', 252) + L".png", FileKindPng},                              // 259
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.path.size() << ": " << row.path.substr(0, 40));
        EXPECT_EQ(GetFileKind(row.path), row.kind);
    }
}

TEST(PathTexts, FormatHexDigitsKeepsExactlyTheWidth)
{
    // Short values are padded with zeros and long ones lose their high digits: 999 is 3E7, so
    // width 5 gives 003E7, while 16 is hex 10 and gives 0 at width 1. Callers that need distinct
    // names must therefore keep the value below 16 to the power of the width.
    const struct {
        unsigned value;
        int width;
        std::wstring text;
    } cases[] = {
        {0, 1, L"0"},       {15, 1, L"F"},       {16, 1, L"0"},         {255, 2, L"FF"},
        {999, 3, L"3E7"},   {999, 5, L"003E7"},  {0xABCDEF, 2, L"EF"},  {0, 0, L""},
        {0xDEADBEEF, 8, L"DEADBEEF"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.value << " width " << row.width);
        EXPECT_EQ(FormatHexDigits(row.value, row.width), row.text);
    }
}

TEST(PathTexts, GetProgramFolderHoldsTheExecutablesFolder)
{
    // The call stores its result in the global ProgramFolder, which the checks below read.
    ASSERT_TRUE(GetProgramFolder());
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring file = module;
    // Has to stop the test on failure, since back() on an empty string is undefined.
    ASSERT_FALSE(ProgramFolder.empty());
    EXPECT_EQ(ProgramFolder.back(), L'\\');
    EXPECT_EQ(file.compare(0, ProgramFolder.size(), ProgramFolder), 0) << file;
    // No backslash may follow the prefix, which proves the folder is the one that directly holds
    // the executable and not one of its parents.
    EXPECT_EQ(file.find(L'\\', ProgramFolder.size()), std::wstring::npos) << file;
}

// --- existence, sizes and times -------------------------------------------------------

class FileHelpers : public testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so names such as 0.jpg start
    // out free in each of them.
    TempFolder temp;
};

TEST_F(FileHelpers, ExistenceTestsTellFoldersFromFiles)
{
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"a.jpg"), "x"));
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"sub")));
    // Both long files are really created, so the different answers for 259 and 260 characters come
    // from the length check and not from a missing file.
    const std::wstring file259 = temp.PathOfLength(259);
    const std::wstring file260 = temp.PathOfLength(260, L'g');
    ASSERT_TRUE(TempFolder::MakeFile(file259));
    ASSERT_TRUE(TempFolder::MakeFile(file260));
    const struct {
        std::wstring path;
        // Expected answers of FolderExists, FileExists and PathExists, in that order. The first
        // two exclude each other, and any is true exactly when one of them is.
        bool folder, file, any;
    } cases[] = {
        {temp.Child(L"sub"), true, false, true},
        {temp.Child(L"sub\\"), true, false, true},
        {temp.Child(L"a.jpg"), false, true, true},
        {temp.Child(L"a.jpg\\"), false, true, true},  // one trailing backslash is dropped
        {temp.Child(L"missing"), false, false, false},
        {L"", false, false, false},
        {file259, false, true, true},
        {file260, false, false, false},  // beyond the path limit: refused, though it exists
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.path.size() << ": " << row.path);
        EXPECT_EQ(FolderExists(row.path), row.folder);
        EXPECT_EQ(FileExists(row.path), row.file);
        EXPECT_EQ(PathExists(row.path), row.any);
    }
}

TEST_F(FileHelpers, GetFileSizeAndTimeGivesTheFullSizeOfFilesOnly)
{
    const std::wstring small = temp.Child(L"small.bin");
    ASSERT_TRUE(TempFolder::MakeFile(small, "12345"));
    FILETIME written{};
    {
        // Reads the time through an open handle, which gives an independent value to compare with
        // the one the helper finds by path.
        UniqueFile file(CreateFileW(small.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        ASSERT_TRUE(GetFileTime(file.get(), nullptr, nullptr, &written));
    }
    // A sparse file past 4 GiB: the size must not lose its high bits.
    const std::wstring big = temp.Child(L"big.bin");
    // 5 GiB and 7 bytes is 5368709127. If the high 32 bits were dropped, the size would come out
    // as 1073741831, so the row for big catches a 32-bit size.
    const uint64_t bigSize = (5ull << 30) + 7;
    {
        UniqueFile file(CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(bigSize);
        // Moving the pointer and then setting the end of file gives the file its length without
        // writing gigabytes of data. The pointer has to move first, because SetEndOfFile cuts or
        // extends at the current position.
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // The result is the FILETIME as one 64-bit number, the form in which the helper returns it.
    const int64_t smallTime = (static_cast<int64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    const struct {
        std::wstring path;
        uint64_t size;
        bool hasTime;
    } cases[] = {
        {small, 5, true},
        {big, bigSize, true},
        {temp.path(), 0, false},
        {temp.Child(L"missing"), 0, false},
        {L"", 0, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.path);
        // A nonzero start value shows that size is set to 0 for folders, missing files and the
        // empty path, rather than left as it was.
        uint64_t size = 12345;
        const int64_t time = GetFileSizeAndTime(&size, row.path);
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(time != 0, row.hasTime);
        // The size pointer is optional: with null the helper must return the same time as before.
        EXPECT_EQ(GetFileSizeAndTime(nullptr, row.path), time);
    }
    EXPECT_EQ(GetFileSizeAndTime(nullptr, small), smallTime);
}

// --- whole-file reads and replacing writes --------------------------------------------

TEST_F(FileHelpers, ReadWholeFileReplacesTheBufferOnlyOnSuccess)
{
    // The length is passed because the text contains a zero character; without it the string would
    // end after the a and the file would hold one byte.
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"data.bin"), std::string("a\0b\xff", 4)));
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"empty.bin")));
    const std::wstring file259 = temp.PathOfLength(259);
    const std::wstring file260 = temp.PathOfLength(260, L'g');
    ASSERT_TRUE(TempFolder::MakeFile(file259, "long"));
    ASSERT_TRUE(TempFolder::MakeFile(file260, "too long"));
    // A sparse file just over the cap is refused before anything is allocated.
    const std::wstring huge = temp.Child(L"huge.bin");
    {
        // Opened without sharing, so the handle has to be closed by the end of this block. While
        // it was open, ReadWholeFile could fail on the sharing conflict and the size limit would
        // go untested.
        UniqueFile file(CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(MaxWholeFileBytes + 1);
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    // Preloaded into the buffer for each row. A return value of 0 is ambiguous, as an empty file
    // and a failure both give it; the buffer tells them apart, being empty after the first and
    // still 9, 9, 9 after the second.
    const std::vector<BYTE> old = {9, 9, 9};
    const struct {
        std::wstring path;
        size_t count;
        std::vector<BYTE> after;
    } cases[] = {
        {temp.Child(L"data.bin"), 4, {'a', 0, 'b', 0xff}},
        {temp.Child(L"empty.bin"), 0, {}},  // 0, yet the buffer is replaced by an empty one
        {file259, 4, {'l', 'o', 'n', 'g'}},
        {file260, 0, old},
        {temp.Child(L"missing.bin"), 0, old},
        {temp.path(), 0, old},
        {huge, 0, old},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.path.size() << ": " << row.path);
        std::vector<BYTE> buffer = old;
        EXPECT_EQ(ReadWholeFile(buffer, row.path), row.count);
        EXPECT_EQ(buffer, row.after);
    }
}

TEST_F(FileHelpers, WriteFileReplacingPutsTheWholeFileInPlace)
{
    const std::wstring file259 = temp.PathOfLength(259);
    // Covers creating and replacing, for a short path and at the 259-character limit. The old text
    // in the second row is longer than the new data, so leftover bytes at the end would show up.
    const struct {
        std::wstring path;
        std::string before;  // empty: no file there
    } cases[] = {
        {temp.Child(L"new.bin"), ""},
        {temp.Child(L"old.bin"), "the old contents, longer than the new"},
        {file259, ""},
        {file259, "old"},
    };
    const std::string bytes("new\0data", 8);
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.path.size() << ": " << row.path);
        // Taken from the row's own path, because the listing must look at the folder that holds
        // the target, wherever PathOfLength puts the long one.
        const std::wstring folder = row.path.substr(0, row.path.rfind(L'\\'));
        if (!row.before.empty()) {
            ASSERT_TRUE(TempFolder::MakeFile(row.path, row.before));
        }
        // Must come after the old file is made, so that a replacing row expects exactly the same
        // names before and after.
        const auto namesBefore = TempFolder::ListNames(folder);
        EXPECT_TRUE(WriteFileReplacing(row.path, bytes.data(), bytes.size()));
        EXPECT_EQ(TempFolder::ReadFileBytes(row.path), bytes);
        // Only the target is there: no temporary file is left behind.
        auto namesAfter = TempFolder::ListNames(folder);
        auto expected = namesBefore;
        if (row.before.empty())
            expected.push_back(row.path.substr(row.path.rfind(L'\\') + 1));
        // A new name was appended at the end, so the list is sorted before the comparison. The
        // result of ListNames is compared as it comes, which relies on it being in ascending
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesAfter, expected);
        // Removes the target so that a row does not start with the file of the one before; the
        // last two rows share the path file259.
        DeleteFileW(row.path.c_str());
    }
}

TEST_F(FileHelpers, FailedWritesLeaveTheOriginalUntouched)
{
    const std::wstring readOnly = temp.Child(L"readonly.bin");
    ASSERT_TRUE(TempFolder::MakeFile(readOnly, "original"));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"folder")));
    const std::wstring file260 = temp.PathOfLength(260, L'g');
    // The causes of failure are a read-only target, a missing parent folder, a folder in the
    // target's place, a path of 260 characters and an empty path.
    const struct {
        std::wstring path;
        std::string before;
    } cases[] = {
        {readOnly, "original"},
        {temp.Child(L"missing\\x.bin"), ""},
        {temp.Child(L"folder"), ""},
        {file260, ""},
        {L"", ""},
    };
    const std::string bytes = "replacement";
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "path of " << row.path.size() << ": " << row.path);
        const auto namesBefore = TempFolder::ListNames(temp.path());
        EXPECT_FALSE(WriteFileReplacing(row.path, bytes.data(), bytes.size()));
        // Four of the rows have no file to read and expect an empty string, so this also relies on
        // ReadFileBytes returning that for a folder or a missing path.
        EXPECT_EQ(TempFolder::ReadFileBytes(row.path), row.before);
        EXPECT_EQ(TempFolder::ListNames(temp.path()), namesBefore);
    }
    // The listings in the loop show the names directly in the temporary folder; this one makes
    // sure nothing was left inside the subfolder that served as a target.
    EXPECT_EQ(TempFolder::ListNames(temp.Child(L"folder")), std::vector<std::wstring>{});
}

// --- unique names ------------------------------------------------------------------

// Creates the entries NAME + suffix for i = first..last at the width's digits.
void MakeHexEntries(const std::wstring& folder, unsigned first, unsigned last, int width, const std::wstring& suffix,
                    bool folders)
{
    for (unsigned i = first; i <= last; ++i) {
        const std::wstring path = folder + L"\\" + FormatHexDigits(i, width) + suffix;
        // A failed ASSERT leaves only this helper, and the calling test goes on. The path in the
        // message tells which entry could not be made.
        ASSERT_TRUE(folders ? TempFolder::MakeFolder(path) : TempFolder::MakeFile(path)) << path;
    }
}

TEST_F(FileHelpers, MakeUniqueFolderNameGoesThroughWiderNames)
{
    // The argument works both ways: the parent folder goes in, the full path of a free name comes
    // out. It has to be set again before the next call.
    std::wstring path = temp.path();
    ASSERT_TRUE(MakeUniqueFolderName(path));
    EXPECT_EQ(path, temp.Child(L"0"));  // no trailing backslash

    // The answer is 0 again because the helper only finds a name and does not create the folder.
    path = temp.path() + L"\\";
    ASSERT_TRUE(MakeUniqueFolderName(path));
    EXPECT_EQ(path, temp.Child(L"0"));

    // Takes 0 to F, all the names of one digit. The search then restarts from zero with two
    // digits, so the next name is 00 and not 10.
    MakeHexEntries(temp.path(), 0, 15, 1, L"", true);
    path = temp.path();
    ASSERT_TRUE(MakeUniqueFolderName(path));
    EXPECT_EQ(path, temp.Child(L"00"));

    // A file of the name would stop the folder from being made: it counts as taken.
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"00")));
    path = temp.path();
    ASSERT_TRUE(MakeUniqueFolderName(path));
    EXPECT_EQ(path, temp.Child(L"01"));
}

TEST_F(FileHelpers, MakeUniqueFileNameGoesThroughWiderNames)
{
    std::wstring path = temp.path();
    ASSERT_TRUE(MakeUniqueFileName(L"jpg", path));
    EXPECT_EQ(path, temp.Child(L"0.jpg"));

    // A folder named like the file counts as taken too.
    ASSERT_TRUE(TempFolder::MakeFolder(temp.Child(L"0.jpg")));
    // Starts at 1 because the folder above already holds the name 0.jpg. Together with the next
    // line this takes all 16 + 256 = 272 names of one and two digits, which leaves 000.jpg as the
    // first free one.
    MakeHexEntries(temp.path(), 1, 15, 1, L".jpg", false);
    MakeHexEntries(temp.path(), 0, 255, 2, L".jpg", false);
    // Other extensions do not count.
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"000.png")));
    path = temp.path();
    ASSERT_TRUE(MakeUniqueFileName(L"jpg", path));
    EXPECT_EQ(path, temp.Child(L"000.jpg"));
}

TEST_F(FileHelpers, UniqueNamesRefuseFoldersNearThePathLimit)
{
    // Folder length + extension length + 5 reaches 260: refused, path unchanged.
    const std::wstring folder252 = temp.PathOfLength(252);
    // None of the folders that are refused here has been created, so the length alone decides. For
    // this one the sum is 252 + 3 + 5 = 260.
    std::wstring path = folder252;
    EXPECT_FALSE(MakeUniqueFileName(L"jpg", path));
    EXPECT_EQ(path, folder252);
    // Folder names have no extension, so the limit comes three characters later: 255 + 0 + 5 =
    // 260.
    const std::wstring folder255 = temp.PathOfLength(255);
    path = folder255;
    EXPECT_FALSE(MakeUniqueFolderName(path));
    EXPECT_EQ(path, folder255);
    // One character less still works.
    const std::wstring folder251 = temp.PathOfLength(251);
    ASSERT_TRUE(TempFolder::MakeFolder(folder251));
    path = folder251;
    ASSERT_TRUE(MakeUniqueFileName(L"jpg", path));
    EXPECT_EQ(path, folder251 + L"\\0.jpg");
}

// The whole sequence, with the first `takenCount` names of it taken.
class UniqueNameSequence : public testing::Test {
protected:
    // Lists the names in the order in which they must be tried. A name's index equals the number
    // of names taken before it: 16 is 00, 272 is 000, 1272 is 0000 and 2272 is 00000.
    static std::vector<std::wstring> AllNames()
    {
        const struct {
            int width;
            // From three digits on a width stops after 1000 values, so its last name is 3E7 with
            // leading zeros and not FFF.
            unsigned count;
        } widths[] = {{1, 16}, {2, 256}, {3, 1000}, {4, 1000}, {5, 1000}};
        std::vector<std::wstring> names;
        for (const auto& w : widths) {
            for (unsigned i = 0; i < w.count; ++i)
                names.push_back(FormatHexDigits(i, w.width));
        }
        return names;
    }
};

TEST_F(UniqueNameSequence, AsksAboutEachNameOnceUntilAllThreeThousandAreTaken)
{
    const std::vector<std::wstring> names = AllNames();
    ASSERT_EQ(names.size(), 3272u);
    const std::wstring folder = L"C:\\t\\";
    // The counts sit on both sides of the changes of width. With 271 taken the answer is FF, with
    // 272 it is 000; 3271 leaves only the last name and 3272 none.
    const size_t fills[] = {0, 1, 15, 16, 271, 272, 1271, 1272, 2272, 3271, 3272};
    for (const size_t takenCount : fills) {
        SCOPED_TRACE(testing::Message() << takenCount << " names taken");
        const std::set<std::wstring> taken(names.begin(), names.begin() + takenCount);
        size_t probes = 0;
        bool tooLong = false;
        // Stands in for the disk and counts the questions. It cuts the folder and the four
        // characters of .jpg from the candidate: C:\t\0F.jpg has 11 characters, so 11 - 5 - 4 = 2
        // are left, 0F.
        const auto isTaken = [&](const std::wstring& candidate) {
            ++probes;
            tooLong = tooLong || candidate.size() > 259;
            return taken.count(candidate.substr(folder.size(), candidate.size() - folder.size() - 4)) > 0;
        };
        std::wstring path = L"C:\\t";
        const bool made = MakeUniqueName(path, L".jpg", isTaken);
        EXPECT_FALSE(tooLong);
        if (takenCount < names.size()) {
            ASSERT_TRUE(made);
            EXPECT_EQ(path, folder + names[takenCount] + L".jpg");
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(path, folder);  // keeps the appended backslash, as it always has
        }
        // One question for each taken name and one for the free name that ends the search, so 16
        // taken names give 17. With all taken there is no free one and the count stays at 3272. A
        // higher number would mean that a name was asked about twice.
        EXPECT_EQ(probes, std::min(takenCount + 1, names.size()));
    }
}

TEST_F(UniqueNameSequence, NeverOffersAPathPastTheLimit)
{
    // A folder of 251 characters with its backslash and "jpg": the four-digit names make
    // 259 characters, the five-digit ones would make 260 and are not offered.
    const std::wstring folder = Repeat(L'x', 250) + L"\\";
    const std::vector<std::wstring> names = AllNames();
    // 1272 taken leaves the first name of four digits and 2271 the last, 03E7. At 2272 only names
    // of five digits remain, so the search must fail though free names exist.
    const struct {
        size_t takenCount;
        bool made;
    } cases[] = {{1272, true}, {2271, true}, {2272, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.takenCount << " names taken");
        const std::set<std::wstring> taken(names.begin(), names.begin() + row.takenCount);
        size_t longest = 0;
        const auto isTaken = [&](const std::wstring& candidate) {
            longest = std::max(longest, candidate.size());
            return taken.count(candidate.substr(folder.size(), candidate.size() - folder.size() - 4)) > 0;
        };
        std::wstring path = folder;
        EXPECT_EQ(MakeUniqueName(path, L".jpg", isTaken), row.made);
        // Candidates of 251 + 4 + 4 = 259 characters are reached in all three rows. In the failing
        // one this shows the search gave up without even asking about a path of 260.
        EXPECT_EQ(longest, 259u);
        if (row.made)
            EXPECT_EQ(path, folder + names[row.takenCount] + L".jpg");
        else
            EXPECT_EQ(path, folder);
    }
}

// Writers on several threads fill one folder: every name is made once, and together they
// take the first names of the sequence, none skipped. The folder helper likewise.
TEST_F(FileHelpers, ConcurrentMakersNeverShareAName)
{
    const BYTE bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
    const std::wstring files = temp.Child(L"files");
    const std::wstring folders = temp.Child(L"folders");
    ASSERT_TRUE(TempFolder::MakeFolder(files));
    ASSERT_TRUE(TempFolder::MakeFolder(folders));
    // Gives both helpers one shape, so that the same threaded check runs on them: make returns
    // success and puts the created path into its argument.
    const struct {
        const char* what;
        std::wstring folder;
        std::wstring suffix;
        std::function<bool(std::wstring&)> make;
    } makers[] = {
        {"jpeg files", files, L".jpg",
         [&](std::wstring& made) { return WriteJpegBufferToUniqueFile(&made, bytes, sizeof bytes, files); }},
        {"folders", folders, L"",
         [&](std::wstring& made) {
             // CreateUniqueFolder takes the parent in the same string that receives the result, so
             // the string is set to the parent before each call.
             made = folders;
             return CreateUniqueFolder(made);
         }},
    };
    constexpr int Threads = 4;
    constexpr int EachMakes = 75;  // 300 in all: past the 272 names of widths 1 and 2
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.what);
        // One list per thread, all created before the first thread starts. A thread appends only
        // to its own list, so no lock is needed.
        std::vector<std::vector<std::wstring>> made(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            // The index is captured by value because the loop changes it while threads run. The
            // rest is captured by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, t] {
                for (int i = 0; i < EachMakes; ++i) {
                    std::wstring path;
                    // A failed call is not reported here; it shows up later as a total below 300.
                    if (maker.make(path))
                        made[t].push_back(path);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        // The set drops duplicates while madeCount counts each path, so the two differ as soon as
        // two calls have returned the same name.
        std::set<std::wstring> madeNames;
        size_t madeCount = 0;
        for (const auto& list : made) {
            madeCount += list.size();
            for (const std::wstring& path : list)
                madeNames.insert(path.substr(maker.folder.size() + 1));
        }
        EXPECT_EQ(madeCount, size_t(Threads * EachMakes));
        EXPECT_EQ(madeNames.size(), madeCount) << "a name given twice";
        std::set<std::wstring> expected;
        for (unsigned i = 0; i < 16; ++i)
            expected.insert(FormatHexDigits(i, 1) + maker.suffix);
        for (unsigned i = 0; i < 256; ++i)
            expected.insert(FormatHexDigits(i, 2) + maker.suffix);
        // 300 - 272 = 28 names have three digits, 000 to 01B. Comparing the whole set also catches
        // a name skipped after a lost race.
        for (unsigned i = 0; i < Threads * EachMakes - 272; ++i)
            expected.insert(FormatHexDigits(i, 3) + maker.suffix);
        EXPECT_EQ(madeNames, expected);
        // Compares the disk as well as the returned paths, so a stray temporary file or an entry
        // that was not reported fails the test.
        const std::vector<std::wstring> listed = TempFolder::ListNames(maker.folder);
        EXPECT_EQ(std::set<std::wstring>(listed.begin(), listed.end()), expected);
    }
}

TEST_F(FileHelpers, CreateUniqueFolderMakesTheFolder)
{
    ASSERT_TRUE(TempFolder::MakeFile(temp.Child(L"0")));  // a file of the name counts as taken
    std::wstring path = temp.path();
    ASSERT_TRUE(CreateUniqueFolder(path));
    EXPECT_EQ(path, temp.Child(L"1"));
    EXPECT_TRUE(FolderExists(path));
    // The result is 2 because the first call really created 1. The trailing backslash must not end
    // up doubled in the path.
    path = temp.path() + L"\\";
    ASSERT_TRUE(CreateUniqueFolder(path));
    EXPECT_EQ(path, temp.Child(L"2"));

    const std::wstring missing = temp.Child(L"missing");
    // The parent is not created on the way. Only the failure and the missing folder are checked
    // here, not what path holds afterwards.
    path = missing;
    EXPECT_FALSE(CreateUniqueFolder(path));
    EXPECT_FALSE(FolderExists(missing));
    const std::wstring tooLong = temp.PathOfLength(255);
    path = tooLong;
    EXPECT_FALSE(CreateUniqueFolder(path));
    EXPECT_EQ(path, tooLong);
}

TEST_F(FileHelpers, WriteJpegBufferToUniqueFileWritesNewFiles)
{
    // Contains a zero byte, so the data must be handled by count. The comparison below builds its
    // string with a length for the same reason.
    const BYTE bytes[] = {0xFF, 0xD8, 0x00, 0xFF, 0xD9};
    std::wstring written;
    ASSERT_TRUE(WriteJpegBufferToUniqueFile(&written, bytes, sizeof bytes, temp.path()));
    EXPECT_EQ(written, temp.Child(L"0.jpg"));
    EXPECT_EQ(TempFolder::ReadFileBytes(written), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    // The output pointer is optional. The file is written all the same, under the next free name.
    ASSERT_TRUE(WriteJpegBufferToUniqueFile(nullptr, bytes, sizeof bytes, temp.path() + L"\\"));
    EXPECT_TRUE(FileExists(temp.Child(L"1.jpg")));

    // Missing data, a zero count and unusable folders must all fail before a name is reported. The
    // last folder is too long by the usual sum, 253 + 3 + 5 = 261.
    const struct {
        const char* what;
        const BYTE* bytes;
        size_t count;
        std::wstring folder;
    } failures[] = {
        {"no bytes", nullptr, 5, temp.path()},
        {"no count", bytes, 0, temp.path()},
        {"empty folder", bytes, sizeof bytes, L""},
        {"missing folder", bytes, sizeof bytes, temp.Child(L"missing")},
        {"folder too long", bytes, sizeof bytes, temp.PathOfLength(253)},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.what);
        std::wstring out = L"untouched";
        EXPECT_FALSE(WriteJpegBufferToUniqueFile(&out, row.bytes, row.count, row.folder));
        EXPECT_EQ(out, L"untouched");
    }
    // Of the JPEG writes only the two successful ones left a file; the failed rows added none, not
    // even an empty one under the next name, 2.jpg.
    EXPECT_EQ(TempFolder::ListNames(temp.path()), (std::vector<std::wstring>{L"0.jpg", L"1.jpg", Repeat(L'd', 100)}));
}

}  // namespace
