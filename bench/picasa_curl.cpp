/*
 * Builds one shell script that pipes each photo, between its frame's head and tail, into curl,
 * runs it once and converts the time it prints. The frame files are written before the script
 * runs, so making them is not timed.
 */
#include "bench/picasa_curl.h"

#include <cstdlib>

#include "services/picasa_protocol.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

const wchar_t* const PeerPicasaUser = L"tester@example.com";
const wchar_t* const PeerPicasaPassword = L"right p\u00e4ss&word";

double CurlPicasaUploadsMs(INTERNET_PORT port, const std::vector<std::wstring>& photos,
                           const std::vector<std::wstring>& titles)
{
    // Each frame's head and tail go to files that cat puts around the photo.
    TempFolder scratch;
    std::string script = "t0=$(date +%s%N); ";
    for (size_t i = 0; i < photos.size(); ++i) {
        // Titles are reused in turn: with 3 titles, photo 4 takes titles[1]. The list must not be
        // empty when there are photos.
        const std::wstring& title = titles[i % titles.size()];
        const PhotoUploadFrame frame = MakeUploadFrame(title, &title, L"jpg");
        const std::wstring head = scratch.Child(L"head" + std::to_wstring(i));
        const std::wstring tail = scratch.Child(L"tail" + std::to_wstring(i));
        if (!TempFolder::MakeFile(head, frame.head) || !TempFolder::MakeFile(tail, frame.tail))
            return -1;
        // The pipeline's status is curl's, and -f turns an HTTP error into a failure, so the first
        // refused post ends the script.
        script += "cat '" + HostPath(head) + "' '" + HostPath(photos[i]) + "' '" + HostPath(tail) +
                  "' | curl -s -f -o /dev/null -H 'Authorization: GoogleLogin auth=DQAAAHoAAAB-peer-token_0123456789' "
                  "-H 'Content-Type: multipart/related; boundary=\"END_OF_PART\"' -H 'MIME-version: 1.0' -H 'Expect:' "
                  "--data-binary @- http://127.0.0.1:" + std::to_string(port) +
                  "/data/feed/api/user/tester@example.com/albumid/default || exit 1; ";
    }
    // Prints whole microseconds: 2345678000 ns gives 2345678, returned as 2345.678 ms.
    script += "echo $(( ($(date +%s%N) - t0) / 1000 ))";
    const UnixToolResult curl = RunUnixTool(script, 600000);
    if (!curl.finished || curl.status != 0)
        return -1;
    return std::atof(curl.output.c_str()) / 1000.0;
}
