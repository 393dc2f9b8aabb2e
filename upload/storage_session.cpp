/*
 * Carries out a storage upload's steps on one worker: photos are copied into a hidden staging
 * folder, then a command-line tool is run to list the albums or to upload. The session only queues
 * jobs; Work performs them and is shared with the worker's callback, so it outlives a session
 * closed without waiting. A run clears the tool's registry values, starts the tool and feeds each
 * reading to a StorageRunTracker until that has an outcome, the tool exits, the quiet limit passes
 * or the run is cancelled. An upload needs a staging step that copied every photo; a browse does
 * not.
 */
#include "upload/storage_session.h"

#include <array>
#include <string_view>
#include <utility>

#include "foundation/album_work_folder.h"
#include "foundation/guarded_call.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/registry_helpers.h"
#include "foundation/test_seams.h"
#include "foundation/win_handles.h"
#include "services/service_settings.h"
#include "upload/upload_albums.h"

namespace {

constexpr wchar_t ToolSeamVariable[] = L"PICTOVA_TEST_STORAGE_TOOL";
constexpr size_t MaxValueChars = 259;
// The order must match the fields array in ReadToolValues, which pairs names and fields by index.
constexpr const wchar_t* ToolValueNames[] = {L"Inprocessing", L"Status", L"FilePath", L"Progress"};
// Key and subkeys: names, attributes, last-set and security changes.
constexpr DWORD NotifyFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES | REG_NOTIFY_CHANGE_LAST_SET |
                               REG_NOTIFY_CHANGE_SECURITY;
constexpr DWORD TerminatedExitCode = 4;
constexpr DWORD TerminateWaitMs = 5000;

// A value that is missing, unreadable or empty is left without a value, so the tracker cannot tell
// these cases apart.
StorageToolValues ReadToolValues()
{
    StorageToolValues values;
    std::optional<std::wstring>* const fields[] = {&values.inprocessing, &values.status, &values.filePath,
                                                   &values.progress};
    for (size_t i = 0; i < std::size(fields); ++i) {
        std::wstring text;
        if (ReadRegText(StorageToolKey, ToolValueNames[i], text, MaxValueChars) == 0 && !text.empty())
            *fields[i] = std::move(text);
    }
    return values;
}

// Ends the tool: asked first (a quit message to its first thread), terminated after askMs.
void EndTool(HANDLE process, DWORD threadId, DWORD askMs)
{
    // A wait of 0 ms only tests whether the process has already ended.
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
        return;
    // The result is not checked: if the message cannot be posted, the wait below simply runs out
    // and the tool is terminated.
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process, askMs) == WAIT_OBJECT_0)
        return;
    TerminateProcess(process, TerminatedExitCode);
    // TerminateProcess returns before the process is gone, so its end is awaited, for a limited
    // time, before the staging folder it may be using is removed. With the default askMs, EndTool
    // blocks for at most 3000 + 5000 = 8000 ms.
    WaitForSingleObject(process, TerminateWaitMs);
}

// Makes the last level of the path only, which is why Stage calls it once for each level, from the
// outside in.
bool MakeFolder(const std::wstring& folder)
{
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

// What the session's worker shares with it. The staging folder is made and used on the worker
// only; it goes with the last reference, after the last step that used it has ended.
struct CStorageSession::Work {
    explicit Work(StorageSessionConfig config) : config(std::move(config)) {}
    ~Work() { RemoveStaging(); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    bool Stage(StorageNews& news, const RequestWorker<Job, StorageNews>::Control& control);
    bool Run(const Job& job, StorageNews& news, const RequestWorker<Job, StorageNews>::Control& control);
    // Once no step runs any more.
    void RemoveStaging()
    {
        // The name is emptied as it is handed over, so the folder is passed on only once although
        // both Close and the destructor come here.
        GuardedCall(L"StorageStagingRemoval", [this] { DeleteFolderTree(std::exchange(staging, std::wstring())); });
    }
    std::wstring AlbumFile() const { return config.dataFolder + StorageAlbumFileName; }

    const StorageSessionConfig config;
    // Needs no lock: Open fills it before the worker starts, and it is only read after that.
    std::vector<std::wstring> photos;  // set before the worker starts
    // Worker only.
    std::wstring staging;  // this session's staging folder, no trailing backslash; empty until made
    bool staged = false;   // every photo was copied
};

// Returns false only when cancelled; a failure returns true with the outcome Failed, which is set
// at the start so that each early return carries it.
bool CStorageSession::Work::Stage(StorageNews& news, const RequestWorker<Job, StorageNews>::Control& control)
{
    news.step = StorageStep::Staging;
    news.outcome = StorageOutcome::Failed;
    news.photoCount = static_cast<int>(photos.size());
    // DataFolder\PictuvaUpload\<process id>\<unique name>: what a program that ended left
    // behind goes; another session's folder is never touched.
    const std::wstring parent = config.dataFolder + StagingParentName + L"\\";
    std::wstring folder = parent + std::to_wstring(GetCurrentProcessId());
    if (config.dataFolder.empty() || !MakeFolder(config.dataFolder) || !MakeFolder(parent))
        return true;
    SetFileAttributesW(parent.c_str(), FILE_ATTRIBUTE_HIDDEN);
    DeleteFoldersOfEndedProcesses(parent);
    if (!MakeFolder(folder) || !CreateUniqueFolder(folder))
        return true;
    // Remembered before the first copy, so that RemoveStaging also removes a folder that was only
    // partly filled.
    staging = folder;
    SetFileAttributesW(staging.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const std::vector<std::wstring> names = StagingNames(photos);
    for (size_t i = 0; i < photos.size(); ++i) {
        // Checked between photos: a copy already under way is finished first.
        if (control.Cancelled())
            return false;
        // One photo that cannot be copied fails the whole step, and staged stays false, so a later
        // upload run fails before it starts the tool.
        const std::wstring copy = staging + L"\\" + names[i];
        // The names are new in a new folder: nothing is replaced.
        if (!FitsPathLimit(copy) || !CopyFileW(photos[i].c_str(), copy.c_str(), TRUE))
            return true;
        // CopyFileW carries the attributes over, and a read-only copy could not be deleted with
        // the staging folder.
        SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    staged = true;
    news.outcome = StorageOutcome::Done;
    return true;
}

// Blocks the worker until the tool has ended or has been ended. A result of false means cancelled;
// every other end, failures included, returns true with its outcome in news.
bool CStorageSession::Work::Run(const Job& job, StorageNews& news,
                                const RequestWorker<Job, StorageNews>::Control& control)
{
    const StorageRunKind kind = job.step == StorageStep::Browse ? StorageRunKind::Browse : StorageRunKind::Upload;
    StorageRunTracker tracker(kind, kind == StorageRunKind::Upload ? static_cast<int>(photos.size()) : 0);
    const auto fill = [&](StorageNews& out) {
        out.step = job.step;
        out.outcome = tracker.outcome();
        out.photosDone = tracker.photosDone();
        out.photoCount = tracker.photoCount();
    };
    // For the ends before the tool runs: the tracker is told of an end without having seen any
    // values, and the failure goes out as ordinary news.
    const auto fail = [&] {
        tracker.ToolEnded();
        fill(news);
        return true;
    };
    if (kind == StorageRunKind::Upload && !staged)
        return fail();
    // A browse names the file that receives the album list, an upload the folder to be sent.
    const std::wstring path = kind == StorageRunKind::Browse ? AlbumFile() : staging;
    std::optional<std::wstring> line =
        StorageToolCommandLine(config.toolPath, kind, path, job.album, config.token);
    if (!line)
        return fail();
    // Removed so that AlbumTitles cannot return an earlier run's list when this browse fails.
    if (kind == StorageRunKind::Browse)
        DeleteFileW(path.c_str());

    // The values an earlier run left are cleared, so that every value read is this run's.
    UniqueRegKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, StorageToolKey, 0, nullptr, 0, KEY_NOTIFY | KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) == ERROR_SUCCESS) {
        for (const wchar_t* name : ToolValueNames)
            RegDeleteValueW(key.get(), name);
    }
    const UniqueHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!changed || !stop)
        return fail();
    const auto watch = [&] {
        return key && RegNotifyChangeKeyValue(key.get(), TRUE, NotifyFilter, changed.get(), TRUE) == ERROR_SUCCESS;
    };
    // Armed after the old values are cleared and before the tool starts: the clearing does not
    // count as news, and the tool's first change is not missed.
    bool watching = watch();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets a modifiable, null-terminated
    // copy.
    std::vector<wchar_t> buffer(line->begin(), line->end());
    buffer.push_back(L'\0');
    if (!CreateProcessW(config.toolPath.c_str(), buffer.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started))
        return fail();
    const UniqueHandle process(started.hProcess);
    // EndTool needs only the thread's id, so the handle is closed at once.
    CloseHandle(started.hThread);
    // Declared after stop, so it is destroyed first and the callback's link does not outlast the
    // event it sets.
    const auto cancelLink = control.LinkCancel([&stop] { SetEvent(stop.get()); });

    ULONGLONG deadline = GetTickCount64() + config.quietLimitMs;
    bool cancelled = false;  // nobody waits for the news
    bool ended = false;
    while (tracker.outcome() == StorageOutcome::Running) {
        const ULONGLONG now = GetTickCount64();
        // Tested before the subtraction below, which would otherwise wrap around; the remainder is
        // at most quietLimitMs and so fits a DWORD.
        if (now >= deadline)
            break;
        // The order sets the priority, as the lowest signalled index is returned: a stop wins over
        // the tool's exit, and the exit over a change. Without a watch the last handle is left
        // out.
        const HANDLE waits[] = {stop.get(), process.get(), changed.get()};
        const DWORD count = watching ? 3 : 2;
        const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, static_cast<DWORD>(deadline - now));
        if (woke == WAIT_OBJECT_0) {
            cancelled = true;
            break;
        }
        if (woke == WAIT_OBJECT_0 + 2) {
            // A registry notification fires once. The event is reset and the watch renewed before
            // the values are read, so a change made during the reading wakes the loop again.
            ResetEvent(changed.get());
            watching = watch();
            deadline = GetTickCount64() + config.quietLimitMs;  // the tool still works
        } else if (woke != WAIT_OBJECT_0 + 1) {
            break;  // the time limit, or the wait failed
        }
        // A change, or the tool's exit: its last values count before its end does.
        if (tracker.Take(ReadToolValues()) && tracker.outcome() == StorageOutcome::Running) {
            // Only running progress is reported here; the final outcome goes out once, through
            // news, after the tool has been dealt with.
            StorageNews progress;
            fill(progress);
            control.Report(progress);
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            ended = true;
            tracker.ToolEnded();
        }
    }
    // Also reached when the tool has reported its result but is still running.
    if (!ended)
        EndTool(process.get(), started.dwThreadId, config.askMs);
    tracker.ToolEnded();  // stopped, or silent too long, unless it said how it ended
    fill(news);
    return !cancelled;
}

std::wstring StorageToolPath()
{
    // Read once per process, so a later change of the variable has no effect. A value that does
    // not fit the 260-character buffer makes the call return the size needed, and is ignored.
    static const std::wstring seam = [] {
        wchar_t value[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(ToolSeamVariable, value, ARRAYSIZE(value));
        return length == 0 || length >= ARRAYSIZE(value) ? std::wstring() : std::wstring(value, length);
    }();
    if (!seam.empty())
        return seam;
    // Never a bare name: that would be looked for along the search path.
    return ProgramFolder.empty() ? std::wstring() : ProgramFolder + StorageToolFileName;
}

StorageSessionConfig DefaultStorageSessionConfig(HWND notify, UINT message)
{
    StorageSessionConfig config;
    config.notify = notify;
    config.message = message;
    config.toolPath = StorageToolPath();
    config.dataFolder = ProgramDataFolder();
    config.token = ProgramServiceSettings().Text(ServiceSetting::StorageToken).value_or(std::wstring());
    if (const std::optional<long> quiet = TestSeamNumber(L"PICTOVA_TEST_STORAGE_QUIET_MS"); quiet && *quiet > 0)
        config.quietLimitMs = static_cast<DWORD>(*quiet);
    return config;
}

// Relies on work_ being declared before worker_, whose callbacks are built from it. The job
// callback holds its own reference to Work, and the notifier holds copies of the window and
// message, so neither needs the session object.
CStorageSession::CStorageSession(StorageSessionConfig config)
    : work_(std::make_shared<Work>(std::move(config))),
      worker_(
          L"StorageSession",
          [work = work_](const Job& job, StorageNews& news, const RequestWorker<Job, StorageNews>::Control& control) {
              return job.step == StorageStep::Staging ? work->Stage(news, control) : work->Run(job, news, control);
          },
          [notify = work_->config.notify, message = work_->config.message] {
              PostMessageW(notify, message, 0, 0);
          })
{
}

CStorageSession::~CStorageSession() { Close(0); }

bool CStorageSession::Open(std::vector<std::wstring> photoPaths)
{
    if (open_ || closed_)
        return false;
    // Must come before Start, since the worker reads the list without a lock.
    work_->photos = std::move(photoPaths);
    if (!worker_.Start())
        return false;
    open_ = true;
    return worker_.Add(Job{StorageStep::Staging, {}});
}

bool CStorageSession::StartBrowse() { return open_ && worker_.Add(Job{StorageStep::Browse, {}}); }

bool CStorageSession::StartUpload(const std::wstring& album)
{
    return open_ && worker_.Add(Job{StorageStep::Upload, album});
}

void CStorageSession::Cancel() { worker_.Cancel(); }

std::vector<StorageNews> CStorageSession::TakeNews() { return worker_.TakeResults(); }

std::vector<std::wstring> CStorageSession::AlbumTitles() const
{
    std::vector<BYTE> bytes;  // none when there is no list
    ReadWholeFile(bytes, work_->AlbumFile());
    return StorageAlbumTitles(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CStorageSession::Close(DWORD boundMs)
{
    open_ = false;
    closed_ = true;
    // After a false result the worker may still be using the staging folder, so it is left to the
    // last reference to Work.
    if (!worker_.Stop(boundMs))
        return false;  // the worker removes the staging folder when it ends
    work_->RemoveStaging();
    return true;
}
