/*
 * Checks the rules around the storage tool that need no running process: building its command
 * line, reading the values it reports, following a run to its outcome and naming staged photos.
 * The tests are tables of inputs and expected results. Command lines are parsed back with
 * CommandLineToArgvW, as a receiving program would do. Reported values are tested at three levels:
 * one number, the next change against what was already taken, and whole readings fed in order to a
 * StorageRunTracker.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "upload/storage_rules.h"

namespace {

const std::wstring Token = L"00112233445566778899AABBCCDDEEFF";

// Cuts each wide character to one char, which will do for failure messages but is not UTF-8.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The arguments the tool reads back from the line.
std::vector<std::wstring> ArgumentsOf(const std::wstring& line)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    // A failed parse gives null and so an empty range. The strings are copied first because the
    // one LocalFree releases the pointers and the text together.
    std::vector<std::wstring> out(args, args + (args ? count : 0));
    LocalFree(args);
    return out;
}

}  // namespace

TEST(StorageRules, EveryAlbumNameReachesTheToolAsOneArgument)
{
    const std::wstring tool = L"C:\\Program Files\\Pictova\\QivStorageCommander.exe";
    const std::wstring staging = L"C:\\users\\me\\AppData\\Roaming\\TAVO\\Pictova\\PictuvaUpload\\0";
    // Backslashes are special to the parser only in front of a quote, where each pair stands for
    // one and an odd one makes the quote literal. A name ending in one backslash therefore needs
    // two before its closing quote; with one, the quote would join the name and the token and /o
    // would be swallowed too.
    const std::wstring names[] = {
        L"Holidays",
        L"",
        L"say \"hi\"",
        L"ends in a backslash\\",
        L"two at the end\\\\",
        L"\\\"both\\\"",
        L"\"",
        L"a\\\\\"b",
        L"  spaces  and\ttab ",
        L"Caf\u00e9 <&> /o 5D27F1C08E4B93A6F2D0C75B18E9A43F",
        std::wstring(5000, L'x') + L"\\",
    };
    for (const std::wstring& name : names) {
        const std::optional<std::wstring> line =
            StorageToolCommandLine(tool, StorageRunKind::Upload, staging, name, Token);
        ASSERT_TRUE(line) << Narrow(name);
        const std::vector<std::wstring> expected = {tool, L"auto", L"auto", L"photoupload", staging, name, Token, L"/o"};
        EXPECT_EQ(ArgumentsOf(*line), expected) << Narrow(name);
    }
    // The browse run: the album-list file and "rand", whatever album is given.
    const std::wstring file = L"C:\\data\\uploadalbums.txt";
    const std::optional<std::wstring> browse = StorageToolCommandLine(tool, StorageRunKind::Browse, file, L"x\"", Token);
    ASSERT_TRUE(browse);
    // Compares the raw text, so the quoting is fixed too: the tool, the file and rand are quoted,
    // the token and /o are not.
    EXPECT_EQ(*browse, L"\"" + tool + L"\" auto auto photobrowse \"" + file + L"\" \"rand\" " + Token + L" /o");
}

TEST(StorageRules, CommandLinesThatCannotBeMadeAreRefusedNotCut)
{
    struct Row {
        const char* what;
        std::wstring tool;
        std::wstring album;
        std::wstring token;
    };
    // Each row spoils one thing in an otherwise acceptable call. The last album is half the limit
    // in quotes; each quote takes a backslash, so it doubles to about the limit before the tool,
    // folder and token are added.
    const Row rows[] = {
        {"no tool", L"", L"a", Token},
        {"a quote in the tool's path", L"C:\\a\"b\\t.exe", L"a", Token},
        {"no token", L"C:\\t.exe", L"a", L""},
        {"a lower-case token", L"C:\\t.exe", L"a", L"00112233445566778899aabbccddeeff"},
        {"a short token", L"C:\\t.exe", L"a", Token.substr(1)},
        {"too long for any command line", L"C:\\t.exe", std::wstring(MaxCommandLineChars, L'a'), Token},
        {"too long once its quotes are escaped", L"C:\\t.exe", std::wstring(MaxCommandLineChars / 2, L'"'), Token},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(StorageToolCommandLine(row.tool, StorageRunKind::Upload, L"C:\\s", row.album, row.token))
            << row.what;
}

TEST(StorageRules, ValuesAreReadStrictly)
{
    struct Row {
        std::wstring text;
        std::optional<int> integer;
        std::optional<int> progress;
    };
    // Progress is counted in hundredths and cut, not rounded: 0.5 gives 50 and 0.999 gives 99. It
    // is taken up to 1000, while the integer reader still accepts 1001. A minus sign is fine for
    // an integer but not for progress, and 9999999999 is refused because it does not fit an int.
    const Row rows[] = {
        {L"0", 0, 0},
        {L"212", 212, 21200},
        {L"-1", -1, std::nullopt},
        {L"0.5", std::nullopt, 50},
        {L"1", 1, 100},
        {L"0.999", std::nullopt, 99},
        {L"1000", 1000, 100000},
        {L"1001", 1001, std::nullopt},
        {L"x", std::nullopt, std::nullopt},
        {L"1e300", std::nullopt, std::nullopt},
        {L"1,5", std::nullopt, std::nullopt},
        {L" 1", std::nullopt, std::nullopt},
        {L"1.", std::nullopt, std::nullopt},
        {L".5", std::nullopt, std::nullopt},
        {L"-", std::nullopt, std::nullopt},
        {L"9999999999", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ReadStorageInteger(row.text), row.integer) << Narrow(row.text);
        EXPECT_EQ(ReadStorageProgress(row.text), row.progress) << Narrow(row.text);
    }
}

TEST(StorageRules, TheFirstChangedValueInTheToolsOrder)
{
    using C = StorageToolChange;
    StorageToolSeen taken;
    taken.inprocessing = 1;
    taken.status = 1;
    taken.filePath = L"C:\\s\\a.jpg";
    taken.bestProgress = 50;
    struct Row {
        const char* what;
        StorageToolValues values;
        C change;
    };
    // The third to sixth rows each make one more leading value match what was taken, so the next
    // in the order shows. A progress of 0.2 reads as 20, below the best of 50, and is ignored.
    const Row rows[] = {
        {"nothing new", {L"1", L"1", L"C:\\s\\a.jpg", L"0.5"}, C::None},
        {"nothing readable", {}, C::None},
        {"in-processing first", {L"0", L"0", L"C:\\s\\b.jpg", L"1"}, C::Inprocessing},
        {"then the status", {L"1", L"212", L"C:\\s\\b.jpg", L"1"}, C::Status},
        {"then the path", {L"1", L"1", L"C:\\s\\b.jpg", L"1"}, C::FilePath},
        {"then a higher progress", {L"1", L"1", L"C:\\s\\a.jpg", L"1"}, C::Progress},
        {"a lower progress is no news", {L"1", L"1", L"C:\\s\\a.jpg", L"0.2"}, C::None},
        {"unreadable numbers are no news", {L"x", L"", L"", L"abc"}, C::None},
        {"an empty path is no news", {std::nullopt, std::nullopt, L"", std::nullopt}, C::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadStorageToolChange(row.values, taken), row.change) << row.what;
}

TEST(StorageRules, RunsEndOnlyWhenTheToolSaysHow)
{
    using O = StorageOutcome;
    using K = StorageRunKind;
    const std::wstring a = L"C:\\s\\a.jpg", b = L"C:\\s\\b.jpg", c = L"C:\\s\\c.jpg";
    struct Reading {
        StorageToolValues values;
        O outcome;    // after it
        int done;     // photos done after it
    };
    struct Row {
        const char* what;
        K kind;
        std::vector<Reading> readings;
        O atEnd;  // once the tool's process has ended
    };
    const StorageToolValues started{L"1", L"1", std::nullopt, L"0"};
    // In the first upload the count follows changes of path: moving from a to b makes it 1, and
    // moving on to c makes it 2 although b was last seen at 0.5. Status 0 alone leaves the run
    // going; with in-processing 0 as well it is done and the count becomes 3. Failure statuses
    // depend on the kind of run: 2 and 999 end a log-in, 3 and 212 an upload.
    const Row rows[] = {
        {"an upload of three, each change read",
         K::Upload,
         {{started, O::Running, 0},
          {{L"1", L"1", a, L"0"}, O::Running, 0},
          {{L"1", L"1", a, L"1"}, O::Running, 0},
          {{L"1", L"1", b, L"0.5"}, O::Running, 1},
          {{L"1", L"1", c, L"1"}, O::Running, 2},
          {{L"1", L"0", c, L"1"}, O::Running, 2},
          {{L"0", L"0", std::nullopt, L"1"}, O::Done, 3}},
         O::Done},
        {"changes read together", K::Upload, {{{L"0", L"0", c, L"1"}, O::Done, 3}}, O::Done},
        {"in-processing 0 before the status waits for it", K::Browse,
         {{{L"0", L"1", std::nullopt, std::nullopt}, O::Running, 0}, {{L"0", L"0", std::nullopt, std::nullopt}, O::Done, 0}},
         O::Done},
        {"status 212 fails the upload at once", K::Upload,
         {{{L"1", L"1", b, L"0"}, O::Running, 0}, {{L"1", L"212", b, L"0"}, O::Failed, 0}}, O::Failed},
        {"the failure stands when in-processing 0 follows", K::Upload,
         {{{L"0", L"212", a, L"0"}, O::Failed, 0}}, O::Failed},
        {"status 2 fails the log-in", K::Browse, {{{L"1", L"2", std::nullopt, std::nullopt}, O::Failed, 0}}, O::Failed},
        {"status 999 fails the log-in", K::Browse, {{{L"0", L"999", std::nullopt, std::nullopt}, O::Failed, 0}}, O::Failed},
        {"status 3 fails the upload", K::Upload, {{{L"1", L"3", std::nullopt, std::nullopt}, O::Failed, 0}}, O::Failed},
        {"status 2 alone does not end the upload", K::Upload,
         {{{L"1", L"2", a, std::nullopt}, O::Running, 0}}, O::Failed},
        {"status 212 alone does not end the log-in", K::Browse,
         {{{L"1", L"212", std::nullopt, std::nullopt}, O::Running, 0}}, O::Failed},
        {"finished without a status has failed once the tool is gone", K::Browse,
         {{{L"0", std::nullopt, std::nullopt, std::nullopt}, O::Running, 0}}, O::Failed},
        {"a tool that wrote nothing has failed", K::Upload, {{{}, O::Running, 0}}, O::Failed},
        {"a crash mid-way has failed", K::Upload, {{started, O::Running, 0}, {{L"1", L"1", b, L"0"}, O::Running, 0}},
         O::Failed},
        {"values that cannot be read change nothing", K::Upload,
         {{{L"x", L"abc", L"", L"1e300"}, O::Running, 0}}, O::Failed},
    };
    for (const Row& row : rows) {
        StorageRunTracker tracker(row.kind, row.kind == K::Upload ? 3 : 0);
        for (size_t i = 0; i < row.readings.size(); ++i) {
            tracker.Take(row.readings[i].values);
            EXPECT_EQ(tracker.outcome(), row.readings[i].outcome) << row.what << ", reading " << i;
            EXPECT_EQ(tracker.photosDone(), row.readings[i].done) << row.what << ", reading " << i;
        }
        // The end of the process settles what is still open: Running becomes Failed, while Done
        // and Failed stay.
        tracker.ToolEnded();
        EXPECT_EQ(tracker.outcome(), row.atEnd) << row.what;
    }
}

TEST(StorageRules, SameNamedPhotosTakeNamesOfTheirOwn)
{
    struct Row {
        const char* what;
        std::vector<std::wstring> paths;
        std::vector<std::wstring> names;
    };
    // Names are compared without regard to case, as Windows file names are, but each keeps its own
    // spelling. With x (2).jpg already among the photos, the second x.jpg moves on to 3. The dot
    // that starts .hidden does not begin an extension, so its number goes at the end.
    const Row rows[] = {
        {"distinct names stay", {L"C:\\a\\x.jpg", L"D:\\y.png"}, {L"x.jpg", L"y.png"}},
        {"the same name from three folders, in any letter case",
         {L"C:\\a\\x.jpg", L"C:\\b\\x.jpg", L"C:\\c\\X.JPG"}, {L"x.jpg", L"x (2).jpg", L"X (3).JPG"}},
        {"a numbered name already among the photos is not taken twice",
         {L"C:\\a\\x (2).jpg", L"C:\\b\\x.jpg", L"C:\\c\\x.jpg"}, {L"x (2).jpg", L"x.jpg", L"x (3).jpg"}},
        {"no extension, a leading dot, forward slashes",
         {L"C:\\a\\raw", L"C:\\b\\raw", L"C:\\a\\.hidden", L"C:/b/.hidden"}, {L"raw", L"raw (2)", L".hidden", L".hidden (2)"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StagingNames(row.paths), row.names) << row.what;
}
