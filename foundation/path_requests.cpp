#include "foundation/path_requests.h"

#include <map>
#include <utility>

namespace {

// Requests are taken within a turn of the message loop; a few more than ever wait at once
// are kept, so that commands lost with a closed window cannot pile up.
constexpr size_t MaxWaitingRequests = 16;

std::map<LPARAM, std::wstring> WaitingRequests;
LPARAM LastRequestNumber = 0;

}  // namespace

LPARAM FilePathRequest(std::wstring path)
{
    if (WaitingRequests.size() >= MaxWaitingRequests)
        WaitingRequests.erase(WaitingRequests.begin());
    LastRequestNumber = LastRequestNumber == MAXLONG ? 1 : LastRequestNumber + 1;
    WaitingRequests[LastRequestNumber] = std::move(path);
    return LastRequestNumber;
}

std::optional<std::wstring> TakePathRequest(LPARAM number)
{
    const auto found = WaitingRequests.find(number);
    if (found == WaitingRequests.end())
        return std::nullopt;
    std::wstring path = std::move(found->second);
    WaitingRequests.erase(found);
    return path;
}

bool PostPathCommand(HWND window, UINT command, std::wstring path)
{
    const LPARAM number = FilePathRequest(std::move(path));
    if (PostMessageW(window, WM_COMMAND, command, number))
        return true;
    TakePathRequest(number);
    return false;
}
