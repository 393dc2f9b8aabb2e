// The progress of an upload run as numbers and text, callable without a window: the line the
// progress pop-up shows, where a run that stopped resumes, how the run's end is judged, and the
// mailbox by which the run's worker hands its count to the GUI thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The progress line: "(Done:2  of  5)", two blanks around "of". Counts below 0 read as 0.
std::wstring UploadProgressText(int done, int total);

// Where the progress line is repainted: the whole second-line box of the pop-up, as wide as the
// panel, so that a longer count leaves no old glyphs at its edges.
constexpr RECT ProgressLineRect{137, 243, 887, 293};

// How a run ended, from the worker's account of it.
enum class RunEnd {
    Done,       // every photo was stored by the service
    Failed,     // a photo was refused or could not be sent, or fewer photos went than were asked
    Cancelled,  // the user cancelled before the last photo was stored
};
// The end of a run of total photos of which done were stored. stopped: the worker stopped at a
// photo that failed (false: it ran out of photos). A run counts as done only when every photo was
// stored: a run that sent fewer, a service that sent nothing included, failed. A cancel that
// came after the last photo was stored is done.
RunEnd JudgeRunEnd(int done, int total, bool stopped, bool cancelled);

// The index of the photo a new try starts with after a run stopped with done photos stored: the
// one that failed; those before it are not sent again. 0..total.
int ResumeIndex(int done, int total);

// A photo's title on the service: its file name, the text after the last backslash, however
// long the path (never the previous photo's).
std::wstring PhotoTitle(const std::wstring& path);

// What the service said of one photo: Picasa's status 201 stored it, 2 means the run was cancelled
// (or the client not ready), anything else failed.
enum class PhotoSent { Stored, Cancelled, Failed };
PhotoSent ReadPhotoStatus(int status);

struct RunReport {
    int done = 0;           // photos stored, counting those of earlier tries
    bool stopped = false;   // a photo failed or the run was cancelled: the rest were not tried
    bool cancelled = false;
};
// The run's photo loop, on the worker: sends paths[from], paths[from + 1]... one after the other
// with send(path, title), and after each stored photo tells progress the count of photos done
// (from + the photos stored now). Stops at the first photo not stored.
RunReport RunPhotos(const std::vector<std::wstring>& paths, int from,
                    const std::function<PhotoSent(const std::wstring& path, const std::wstring& title)>& send,
                    const std::function<void(int done)>& progress);

// The worker's count to the GUI thread, coalesced: however fast photos go, at most one
// notification waits in the GUI thread's queue, and it reads the latest count. Any thread offers;
// the GUI thread takes.
class ProgressMailbox {
public:
    // Leaves done for the GUI thread; true when the caller must notify it (none is pending).
    bool Offer(int done)
    {
        latest_.store(done);
        return !pending_.exchange(true);
    }
    // The latest count; the next offer notifies again. The GUI thread, on the notification.
    int Take()
    {
        pending_.store(false);
        return latest_.load();
    }

private:
    std::atomic<int> latest_{0};
    std::atomic<bool> pending_{false};
};
