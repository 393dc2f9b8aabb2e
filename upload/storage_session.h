// The online-storage session: the photos handed to the storage service through its command-line
// tool (QivStorageCommander.exe; rules in upload/storage_rules.h). One session per storage upload,
// made by the upload controller when the storage account is chosen and closed when the upload
// session ends.
//
// How the controller uses it (GUI thread, every call returns at once):
//   1. CStorageSession session(DefaultStorageSessionConfig(window, message)); session.Open(paths):
//      the photos are copied into a staging folder of this session's own, under unique names.
//   2. StartBrowse(): the tool signs in and writes the album list (the storage log-in); once it
//      is done AlbumTitles() gives the albums for the album choice.
//   3. StartUpload(album): the tool uploads the staging folder into the album.
//   4. On `message` (posted to `notify`, wParam and lParam 0) TakeNews() gives what happened, in
//      order: a step's progress (Running, with the photos done so far) and its end (Done or
//      Failed). A failed step is shown as the failure pop-up; nothing ends without news.
//   5. Cancel() stops the step running and drops those waiting: no news of them comes any more;
//      Close(bound) ends the session: 0 on the GUI thread (nothing is waited for; the worker ends
//      the tool and itself alone), a bound at the program's end (ServiceStopMs). The staging
//      folder is removed once nothing uses it any more, by whichever of the worker or the caller
//      lets it go last; what a program that ended left behind goes at the next staging.
//
// Everything runs on the session's worker, one step after the other, so the browse and upload runs
// start only once the staging copy has ended. A run clears the tool's values before it starts the
// tool, so that nothing an earlier run left is read as news; it follows the tool through the
// registry (change notifications, with a stop event of its own) and through the tool's process:
// a tool that cannot start, exits or crashes without having said it is done, or changes no value
// for quietLimitMs has failed. The tool is ended (asked first, then for at most askMs, then
// terminated) whenever a run ends before it does.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/request_worker.h"
#include "upload/storage_rules.h"

enum class StorageStep { Staging, Browse, Upload };

struct StorageNews {
    StorageStep step = StorageStep::Staging;
    StorageOutcome outcome = StorageOutcome::Running;
    int photosDone = 0;   // upload: the photos finished so far
    int photoCount = 0;   // upload and staging: the photos of the session
};

struct StorageSessionConfig {
    HWND notify = nullptr;  // receives message whenever news waits
    UINT message = 0;
    std::wstring toolPath;    // the tool to run
    std::wstring dataFolder;  // the program's data folder, with a trailing backslash
    std::wstring token;       // the storage access token (the services' settings)
    DWORD askMs = 3000;       // how long a tool asked to end may take before it is terminated
    DWORD quietLimitMs = 10 * 60 * 1000;  // the longest the tool may go without changing a value
};

// The tool's place: beside the program, or where the test seam PICTOVA_TEST_STORAGE_TOOL says;
// empty while the program's folder is unknown (the runs then fail).
std::wstring StorageToolPath();
// The program's tool, data folder and token, and the given window and message.
StorageSessionConfig DefaultStorageSessionConfig(HWND notify, UINT message);

class CStorageSession {
public:
    explicit CStorageSession(StorageSessionConfig config);
    // Close(0).
    ~CStorageSession();
    CStorageSession(const CStorageSession&) = delete;
    CStorageSession& operator=(const CStorageSession&) = delete;

    // Starts the worker and the staging copy of the photos; false when the worker cannot start
    // or the session was opened or closed before.
    bool Open(std::vector<std::wstring> photoPaths);
    // Queues the browse run (the log-in), or the upload run into the named album; false when
    // the session is not open.
    bool StartBrowse();
    bool StartUpload(const std::wstring& album);
    // Stops the run in progress and drops the steps waiting.
    void Cancel();
    // The news since the last take, oldest first.
    std::vector<StorageNews> TakeNews();
    // The album titles the last browse run listed (StorageAlbumTitles of the album-list file).
    std::vector<std::wstring> AlbumTitles() const;
    // Cancels everything and waits up to boundMs for the worker to end (0: no wait, the worker
    // ends alone); true when it ended. Nothing can be started afterwards.
    bool Close(DWORD boundMs);

    struct Job {
        StorageStep step = StorageStep::Staging;
        std::wstring album;
    };
    struct Work;

private:
    std::shared_ptr<Work> work_;
    RequestWorker<Job, StorageNews> worker_;
    bool open_ = false;
    bool closed_ = false;
};
