/*
 * Counts a run's photos and judges how the run ended. RunPhotos sends them in order and reports
 * how many are stored; JudgeRunEnd weighs that count, and ResumeIndex turns it into the next try's
 * start.
 */
#include "upload/upload_progress.h"

#include <algorithm>

std::wstring UploadProgressText(int done, int total)
{
    return L"(Done:" + std::to_wstring(std::max(done, 0)) + L"  of  " + std::to_wstring(std::max(total, 0)) + L")";
}

RunEnd JudgeRunEnd(int done, int total, bool stopped, bool cancelled)
{
    // An empty run is never done: total 0 ends as cancelled or failed.
    const bool all = total > 0 && done >= total && !stopped;
    if (all)
        return RunEnd::Done;
    return cancelled ? RunEnd::Cancelled : RunEnd::Failed;
}

int ResumeIndex(int done, int total)
{
    // std::clamp needs an upper bound not below the lower one, so a negative total counts as 0.
    return std::clamp(done, 0, std::max(total, 0));
}

std::wstring PhotoTitle(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

PhotoSent ReadPhotoStatus(int status)
{
    if (status == 201)
        return PhotoSent::Stored;
    return status == 2 ? PhotoSent::Cancelled : PhotoSent::Failed;
}

RunReport RunPhotos(const std::vector<std::wstring>& paths, int from,
                    const std::function<PhotoSent(const std::wstring& path, const std::wstring& title)>& send,
                    const std::function<void(int done)>& progress)
{
    const int total = static_cast<int>(paths.size());
    RunReport report;
    report.done = ResumeIndex(from, total);
    for (int i = report.done; i < total; ++i) {
        const std::wstring& path = paths[static_cast<size_t>(i)];
        const PhotoSent sent = send(path, PhotoTitle(path));
        if (sent != PhotoSent::Stored) {
            report.stopped = true;
            report.cancelled = sent == PhotoSent::Cancelled;
            break;
        }
        // Raised only after a photo is stored, so on a stop it is the index of the photo that was
        // not.
        report.done = i + 1;
        if (progress)
            progress(report.done);
    }
    return report;
}
