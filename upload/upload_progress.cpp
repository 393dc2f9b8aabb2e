#include "upload/upload_progress.h"

#include <algorithm>

std::wstring UploadProgressText(int done, int total)
{
    return L"(Done:" + std::to_wstring(std::max(done, 0)) + L"  of  " + std::to_wstring(std::max(total, 0)) + L")";
}

RunEnd JudgeRunEnd(int done, int total, bool stopped, bool cancelled)
{
    const bool all = total > 0 && done >= total && !stopped;
    if (all)
        return RunEnd::Done;
    return cancelled ? RunEnd::Cancelled : RunEnd::Failed;
}

int ResumeIndex(int done, int total)
{
    return std::clamp(done, 0, std::max(total, 0));
}
