// The storage session against the tool's stand-in (storage_tool_stub.cpp), run for real: its
// staging copies, command lines, registry values and process.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "services/service_text.h"
#include "support/temp_folder.h"
#include "upload/storage_session.h"

namespace {

constexpr UINT NewsMessage = WM_APP + 7;
// Given both to the stub, through QIVSTUB_TOKEN, and to the session, through its config; the stub
// refuses any other.
const std::wstring Token = L"00112233445566778899AABBCCDDEEFF";
// Catches a session that never ends a step; a step here takes well under a second.
constexpr DWORD HangBoundMs = 90000;

// Must add up the same way as the stub's file log: unsigned bytes in 32 bits, wrapping on
// overflow. A signed char would make bytes from 0x80 up count as negative.
uint32_t SumOf(const std::string& bytes)
{
    uint32_t sum = 0;
    for (const unsigned char c : bytes)
        sum += c;
    return sum;
}

// Returns void because ASSERT_EQ returns from the function it stands in; a failure here is
// recorded but does not stop the calling test.
void WriteToolValue(const wchar_t* name, const std::wstring& value)
{
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, StorageToolKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                              nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the closing null: "0" is stored as 4 bytes.
    RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Fixture that runs the session against the stub process. Settings reach the stub through
// environment variables, which a child process inherits at its start; its answers come back
// through the registry, and what it saw through the log file. Members are destroyed after the test
// body, so a session held there ends before the window and the folders do.
class StorageSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seam first, as a test of the program would set it.
        SetEnvironmentVariableW(L"PICTOVA_TEST_STORAGE_TOOL", STORAGE_TOOL_STUB);
        // A message-only window: it is never shown and just gives the session a target for its
        // news message.
        window_.reset(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(window_);
        // Deletes the whole tree above the tool's key in the current user's registry, so nothing
        // of an earlier run shows through. The tree may be absent, so the result is ignored.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VELUNIX");
        log_ = photos_.Child(L"tool.log");
        SetEnvironmentVariableW(L"QIVSTUB_LOG", log_.c_str());
        SetEnvironmentVariableW(L"QIVSTUB_TOKEN", Token.c_str());
        SetEnvironmentVariableW(L"QIVSTUB_STEP_MS", L"10");
        SetEnvironmentVariableW(L"QIVSTUB_ALBUMS", L"Trip|Caf\u00e9 \"x\"");
        Scenario(L"ok");
    }
    void TearDown() override
    {
        // These variables belong to the test process and would carry over into later tests.
        // QIVSTUB_ODD is set by a single test, and is cleared here even when that test stops
        // early.
        for (const wchar_t* name : {L"QIVSTUB_LOG", L"QIVSTUB_TOKEN", L"QIVSTUB_STEP_MS", L"QIVSTUB_ALBUMS",
                                    L"QIVSTUB_SCENARIO", L"QIVSTUB_ODD"})
            SetEnvironmentVariableW(name, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VELUNIX");
    }

    // Takes effect for tools started afterwards; a running one keeps the environment it started
    // with.
    static void Scenario(const std::wstring& scenario) { SetEnvironmentVariableW(L"QIVSTUB_SCENARIO", scenario.c_str()); }

    StorageSessionConfig Config() const
    {
        StorageSessionConfig config = DefaultStorageSessionConfig(window_.get(), NewsMessage);
        // Shows that the variable set in SetUp did choose the tool, before any process is started.
        EXPECT_EQ(config.toolPath, STORAGE_TOOL_STUB);
        config.dataFolder = data_.path() + L"\\";
        config.token = Token;
        config.askMs = 500;
        return config;
    }

    // Photos of distinct contents; same-named ones in folders of their own.
    std::vector<std::wstring> MakePhotos(const std::vector<std::wstring>& names)
    {
        std::vector<std::wstring> paths;
        for (const std::wstring& name : names) {
            // Folders are numbered by position, so equal names do not collide on disk.
            const std::wstring folder = photos_.Child(std::to_wstring(paths.size()));
            TempFolder::MakeFolder(folder);
            const std::wstring path = folder + L"\\" + name;
            // Size and sum both differ from photo to photo: photo 0 has 7 bytes, photo 1 has 14,
            // photo 2 has 21.
            EXPECT_TRUE(TempFolder::MakeFile(path, "photo " + std::to_string(paths.size()) + std::string(paths.size() * 7, 'p')));
            paths.push_back(path);
        }
        return paths;
    }

    // The news until the step's end (or until the bound passes).
    std::vector<StorageNews> NewsUntilEnd(CStorageSession& session, StorageStep step)
    {
        std::vector<StorageNews> all;
        const ULONGLONG end = GetTickCount64() + HangBoundMs;
        const auto ended = [&] {
            return std::any_of(all.begin(), all.end(), [step](const StorageNews& news) {
                // Only the end of the step asked for counts; the end of Staging on the way to an
                // upload does not stop the wait.
                return news.step == step && news.outcome != StorageOutcome::Running;
            });
        };
        while (!ended() && GetTickCount64() < end) {
            // Wakes on a message or after 200 ms, so the bound is checked even when nothing
            // arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
            MSG message;
            // Messages are just removed; the news itself is fetched with TakeNews.
            while (PeekMessageW(&message, window_.get(), 0, 0, PM_REMOVE)) {
            }
            for (StorageNews& news : session.TakeNews())
                all.push_back(news);
        }
        return all;
    }

    // The newest news of the step. With none at all it reports Running, which fails a check for
    // Done or Failed.
    static StorageNews Last(const std::vector<StorageNews>& news, StorageStep step)
    {
        for (auto at = news.rbegin(); at != news.rend(); ++at) {
            if (at->step == step)
                return *at;
        }
        return StorageNews{step, StorageOutcome::Running};
    }

    std::vector<std::string> LogLines(const std::string& start) const
    {
        std::istringstream file(TempFolder::ReadFileBytes(log_));
        std::vector<std::string> out;
        for (std::string line; std::getline(file, line);) {
            // True only when the line begins with the prefix; the rest is returned, so "start
            // 1234" gives "1234".
            if (line.rfind(start, 0) == 0)
                out.push_back(line.substr(start.size()));
        }
        return out;
    }

    // This process's staging folders.
    std::vector<std::wstring> StagingFolders() const
    {
        return TempFolder::ListNames(data_.Child(StagingParentName) + L"\\" + std::to_wstring(GetCurrentProcessId()));
    }

    TempFolder data_;
    TempFolder photos_;
    std::wstring log_;
    UniqueWindow window_;
};

}  // namespace

// Each row runs a fresh session through one step and checks the news, the album list, the tool's
// process and the staging folders.
TEST_F(StorageSessionTest, EveryWayTheToolEndsEndsTheStep)
{
    using O = StorageOutcome;
    struct Row {
        const char* what;
        StorageStep step;
        std::wstring scenario;
        O outcome;
        bool stale = false;          // the key holds what an earlier run left: done, or a failed log-in
        DWORD quietLimitMs = 60000;
        bool missingTool = false;
        const wchar_t* token = nullptr;  // the session's token instead of the tool's
        bool odd = false;                // the tool first writes values that cannot be taken
    };
    // The hang rows lower the quiet limit to 1500 ms, because that tool stops writing without
    // ending and the step would stay open much longer.
    const Row rows[] = {
        {"log-in", StorageStep::Browse, L"ok", O::Done},
        {"log-in after a failed one", StorageStep::Browse, L"ok", O::Done, true},
        {"log-in refused: 2", StorageStep::Browse, L"fail:2", O::Failed},
        {"log-in refused: 999", StorageStep::Browse, L"fail:999", O::Failed},
        {"log-in: the tool exits saying nothing", StorageStep::Browse, L"silent", O::Failed},
        {"log-in: the tool hangs", StorageStep::Browse, L"hang", O::Failed, false, 1500},
        {"log-in: the tool refuses another token", StorageStep::Browse, L"ok", O::Failed, false, 60000, false,
         L"FFEEDDCCBBAA99887766554433221100"},
        {"log-in: no tool", StorageStep::Browse, L"ok", O::Failed, false, 60000, true},
        {"upload", StorageStep::Upload, L"ok", O::Done},
        {"upload after a run that left done behind fails when it fails", StorageStep::Upload, L"fail:212:2", O::Failed,
         true},
        {"upload: 212 at the second photo", StorageStep::Upload, L"fail:212:2", O::Failed},
        {"upload: 3", StorageStep::Upload, L"fail:3", O::Failed},
        {"upload: the tool crashes", StorageStep::Upload, L"crash", O::Failed},
        {"upload: the tool exits saying nothing", StorageStep::Upload, L"silent", O::Failed},
        {"upload: the tool hangs", StorageStep::Upload, L"hang", O::Failed, false, 1500},
        {"upload: odd values are no news", StorageStep::Upload, L"ok", O::Done, false, 60000, false, nullptr, true},
        {"upload: odd values are no success", StorageStep::Upload, L"fail:212:1", O::Failed, false, 60000, false,
         nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteFileW(log_.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VELUNIX");
        // What an earlier run left reads as a finished run: done for an upload, a refused log-in
        // for a browse. The step must be judged by what its own tool writes.
        if (row.stale) {
            WriteToolValue(L"Inprocessing", L"0");
            WriteToolValue(L"Status", row.step == StorageStep::Browse ? L"2" : L"0");
            WriteToolValue(L"FilePath", L"C:\\old\\photo.jpg");
        }
        Scenario(L"ok");
        // Null removes the variable, so a row does not inherit it from the one before.
        SetEnvironmentVariableW(L"QIVSTUB_ODD", row.odd ? L"1" : nullptr);
        StorageSessionConfig config = Config();
        config.quietLimitMs = row.quietLimitMs;
        if (row.missingTool)
            config.toolPath = data_.Child(L"QivStorageCommander.exe");
        if (row.token)
            config.token = row.token;
        CStorageSession session(config);
        ASSERT_TRUE(session.Open(MakePhotos({L"a.jpg", L"b.jpg", L"c.jpg"})));
        Scenario(row.scenario);  // read by the tool when it starts, after the staging copy
        ASSERT_TRUE(row.step == StorageStep::Browse ? session.StartBrowse() : session.StartUpload(L"Trip"));
        const std::vector<StorageNews> news = NewsUntilEnd(session, row.step);
        // The photos are copied in browse rows and without a tool as well, and the copy's end is
        // reported no later than the step's.
        const StorageNews staging = Last(news, StorageStep::Staging);
        EXPECT_EQ(staging.outcome, O::Done);
        EXPECT_EQ(staging.photoCount, 3);
        const StorageNews end = Last(news, row.step);
        EXPECT_EQ(end.outcome, row.outcome);
        if (row.step == StorageStep::Upload) {
            EXPECT_EQ(end.photoCount, 3);
            if (row.outcome == O::Done) {
                EXPECT_EQ(end.photosDone, 3);
            } else {
                // The failing scenarios stop at the second photo at the latest, so at most one was
                // finished.
                EXPECT_LE(end.photosDone, 1);
            }
            for (const StorageNews& step : news)
                EXPECT_LE(step.photosDone, 3);
        }
        if (row.step == StorageStep::Browse) {
            // A failed log-in shows no list, not even one an earlier log-in left.
            const std::vector<std::wstring> listed =
                row.outcome == O::Done ? std::vector<std::wstring>{L"Trip", L"Caf\u00e9 \"x\""} : std::vector<std::wstring>{};
            EXPECT_EQ(session.AlbumTitles(), listed);
        }
        EXPECT_TRUE(session.Close(HangBoundMs));
        // Whatever the tool did, it has ended by now.
        for (const std::string& pid : LogLines("start ")) {
            // Opening fails once the process is gone, which is fine; with a handle, a wait of 0 ms
            // tells whether it has ended.
            const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid)));
            if (process) {
                EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0) << "tool " << pid;
            }
        }
        if (row.scenario == L"hang") {
            EXPECT_TRUE(LogLines("exit ").empty());  // terminated: it never listens
        }
        // Checked while the session object still exists, so it is Close that must remove the
        // copies, not the destructor.
        EXPECT_TRUE(StagingFolders().empty());
    }
}

TEST_F(StorageSessionTest, AlbumNamesAndSameNamedPhotosReachTheToolIntact)
{
    const std::vector<std::wstring> photos = MakePhotos({L"x.jpg", L"x.jpg", L"X.JPG", L"y.jpg"});
    const std::wstring albums[] = {L"say \"hi\" \\", L"C:\\ends\\", L"\\\"", L"Caf\u00e9 /o"};
    CStorageSession session(Config());
    ASSERT_TRUE(session.Open(photos));
    for (const std::wstring& album : albums) {
        SCOPED_TRACE(WideToUtf8(album));
        DeleteFileW(log_.c_str());
        ASSERT_TRUE(session.StartUpload(album));
        const std::vector<StorageNews> news = NewsUntilEnd(session, StorageStep::Upload);
        EXPECT_EQ(Last(news, StorageStep::Upload).outcome, StorageOutcome::Done);
        EXPECT_EQ(LogLines("reject "), std::vector<std::string>{});
        // Argument 0 is the tool, so 5 is the album. Exactly one line means a single tool ran.
        EXPECT_EQ(LogLines("arg5 "), std::vector<std::string>{WideToUtf8(album)});
        // Every photo, under a name of its own, with its own bytes.
        std::vector<std::string> expected;
        const wchar_t* names[] = {L"x.jpg", L"x (2).jpg", L"X (3).JPG", L"y.jpg"};
        for (size_t i = 0; i < photos.size(); ++i) {
            const std::string bytes = TempFolder::ReadFileBytes(photos[i]);
            // The stub logs name, size and byte sum: the first photo, holding "photo 0", gives
            // "x.jpg 7 634".
            expected.push_back(WideToUtf8(names[i]) + " " + std::to_string(bytes.size()) + " " + std::to_string(SumOf(bytes)));
        }
        std::vector<std::string> files = LogLines("file ");
        // The stub lists files in name order, while the expected lines stand in the order the
        // photos were made; sorting both makes the order irrelevant.
        std::sort(expected.begin(), expected.end());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, expected);
    }
}

TEST_F(StorageSessionTest, SessionsInARowKeepTheirOwnCopies)
{
    const std::vector<std::wstring> photos = MakePhotos({L"a.jpg", L"b.jpg", L"c.jpg"});
    // What a program that ended left behind goes with the next session.
    const std::wstring parent = data_.Child(StagingParentName);
    // Laid out like a process's staging folder but for another process id, with a session folder
    // and a photo inside.
    const std::wstring ended = parent + L"\\4000000000";
    ASSERT_TRUE(TempFolder::MakeFolder(parent) && TempFolder::MakeFolder(ended) && TempFolder::MakeFolder(ended + L"\\0"));
    ASSERT_TRUE(TempFolder::MakeFile(ended + L"\\0\\a.jpg", "left"));
    // Held by pointer so it can be destroyed in the middle of the test.
    auto first = std::make_unique<CStorageSession>(Config());
    ASSERT_TRUE(first->Open({photos[0], photos[1]}));
    EXPECT_EQ(Last(NewsUntilEnd(*first, StorageStep::Staging), StorageStep::Staging).outcome, StorageOutcome::Done);
    CStorageSession second(Config());
    ASSERT_TRUE(second.Open({photos[2]}));
    EXPECT_EQ(Last(NewsUntilEnd(second, StorageStep::Staging), StorageStep::Staging).outcome, StorageOutcome::Done);
    EXPECT_EQ(StagingFolders().size(), 2u);
    // Only this process's folder remains, so the one left behind was removed.
    EXPECT_EQ(TempFolder::ListNames(parent), std::vector<std::wstring>{std::to_wstring(GetCurrentProcessId())});
    // The first ends while the second uploads: the second's copy stays whole.
    ASSERT_TRUE(second.StartUpload(L"Trip"));
    EXPECT_TRUE(first->Close(HangBoundMs));
    first.reset();
    const std::vector<StorageNews> news = NewsUntilEnd(second, StorageStep::Upload);
    EXPECT_EQ(Last(news, StorageStep::Upload).outcome, StorageOutcome::Done);
    const std::vector<std::string> files = LogLines("file ");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("c.jpg ", 0), 0u) << files[0];
    EXPECT_EQ(StagingFolders().size(), 1u);
    EXPECT_TRUE(second.Close(HangBoundMs));
    EXPECT_TRUE(StagingFolders().empty());
}

TEST_F(StorageSessionTest, CancelEndsTheToolAndTheSessionGoesOn)
{
    CStorageSession session(Config());
    ASSERT_TRUE(session.Open(MakePhotos({L"a.jpg"})));
    Scenario(L"hang");
    ASSERT_TRUE(session.StartBrowse());
    // Until the tool runs and has said it is working.
    // (The log cannot be read while the tool writes it: a read may find nothing.)
    const ULONGLONG end = GetTickCount64() + HangBoundMs;
    std::vector<std::string> started;
    while ((started = LogLines("start ")).empty() && GetTickCount64() < end)
        Sleep(20);
    ASSERT_EQ(started.size(), 1u);
    // Opened before the cancel: the handle keeps the exit code readable after the process ends and
    // keeps its id from being reused.
    const UniqueHandle tool(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, std::stoul(started[0])));
    ASSERT_TRUE(tool);
    session.Cancel();
    EXPECT_EQ(WaitForSingleObject(tool.get(), HangBoundMs), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(tool.get(), &code));
    // The stub's own Exit calls use 0, 1 or 5, so 4 shows it was ended from outside.
    EXPECT_EQ(code, 4u);
    // The next step runs as asked.
    Scenario(L"ok");
    // Cancel ends the step, not the session: the same photos can still be uploaded without another
    // Open.
    ASSERT_TRUE(session.StartUpload(L"Trip"));
    EXPECT_EQ(Last(NewsUntilEnd(session, StorageStep::Upload), StorageStep::Upload).outcome, StorageOutcome::Done);
}

TEST_F(StorageSessionTest, APhotoThatCannotBeCopiedFailsTheUploadWithoutTheTool)
{
    std::vector<std::wstring> photos = MakePhotos({L"a.jpg", L"b.jpg"});
    // A path with no file behind it, placed between two photos that do exist.
    photos.insert(photos.begin() + 1, photos_.Child(L"gone.jpg"));
    CStorageSession session(Config());
    ASSERT_TRUE(session.Open(photos));
    // Accepted even though the copy must fail; the failure comes as news for both steps.
    ASSERT_TRUE(session.StartUpload(L"Trip"));
    const std::vector<StorageNews> news = NewsUntilEnd(session, StorageStep::Upload);
    EXPECT_EQ(Last(news, StorageStep::Staging).outcome, StorageOutcome::Failed);
    EXPECT_EQ(Last(news, StorageStep::Upload).outcome, StorageOutcome::Failed);
    // No start line means no tool was run on an incomplete set.
    EXPECT_TRUE(LogLines("start ").empty());
    EXPECT_TRUE(session.Close(HangBoundMs));
    EXPECT_TRUE(StagingFolders().empty());
}
