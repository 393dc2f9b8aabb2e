// The Picasa upload of 20 photos to the loopback peer against curl posting the same bodies to
// the same peer in the same run (goal: services_upload_vs_curl_ratio at least 0.8), and the
// upload's memory: its peak working set above where it started, beside the largest photo (the
// body is streamed, so the growth should be near one piece, not the whole run).
// The same for Facebook's upload of the same 20 photos (goal: facebook_upload_vs_curl_ratio at
// least 0.8): curl posts the bodies the client would send, each with a call id and signature of
// its own, since the peer checks both.
// Usage: services_bench PHOTO...   (the photos are used in turn until 20 are sent)
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/picasa_curl.h"
#include "services/facebook_client.h"
#include "services/picasa_client.h"
#include "services/service_peer.h"
#include "services/service_text.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

namespace {

constexpr int PhotoCount = 20;

void Figure(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

double WorkingSetMb(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return (peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / 1048576.0;
}

int64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The peer's Facebook application.
const FacebookKeys PeerFacebookKeys{"b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11", "4f1c0e9d8b7a6f5e", "1.0"};
const FacebookSession PeerFacebookSession{"2.peer-session_0123-600", "9fb0c2d4e6a8-secret", "600123456"};

// Facebook's upload of the photos against curl posting the same bodies; false when a run failed.
bool FacebookFigures(ServicePeer& peer, const std::vector<std::wstring>& photos)
{
    CFaceBook client(FacebookSettings{peer.Http(), PeerFacebookKeys, HttpTimeouts{}},
                     AccountStore(L"Software\\PictovaBench\\Accounts"));
    if (!client.CreateToken() || !client.GetSession())
        return false;
    client.UploadPhoto(photos[0].c_str(), L"");  // warm-up
    const double start = NowMs();
    for (const std::wstring& photo : photos)
        if (client.UploadPhoto(photo.c_str(), L"") != 1)
            return false;
    const double ours = NowMs() - start;

    TempFolder scratch;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t callId = (static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) + 10000000;
    std::string script = "t0=$(date +%s%N); ";
    for (size_t i = 0; i < photos.size(); ++i) {
        const auto upload = MakeFacebookUpload(PeerFacebookKeys, PeerFacebookSession, ++callId, "", L"", photos[i]);
        if (!upload)
            return false;
        const std::wstring head = scratch.Child(L"head" + std::to_wstring(i));
        const std::wstring tail = scratch.Child(L"tail" + std::to_wstring(i));
        TempFolder::MakeFile(head, upload->head);
        TempFolder::MakeFile(tail, upload->tail);
        script += "cat '" + HostPath(head) + "' '" + HostPath(photos[i]) + "' '" + HostPath(tail) +
                  "' | curl -s -f -H 'Content-Type: multipart/form-data; boundary=\"nmd8zf\"' -H 'Expect:' "
                  "--data-binary @- 'http://127.0.0.1:" + std::to_string(peer.Http().port) + upload->path +
                  "' | grep -q '<pid>' || exit 1; ";
    }
    script += "echo $(( ($(date +%s%N) - t0) / 1000 ))";
    const UnixToolResult curl = RunUnixTool(script, 600000);
    if (!curl.finished || curl.status != 0)
        return false;
    const double curlMs = std::atof(curl.output.c_str()) / 1000.0;
    Figure("facebook_upload_20_time", ours, "ms");
    Figure("facebook_curl_20_time", curlMs, "ms");
    Figure("facebook_upload_vs_curl_ratio", curlMs / ours, "x");
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("services_bench PHOTO...");
    std::vector<std::wstring> photos;
    for (int i = 0; i < PhotoCount; ++i)
        photos.push_back(argv[1 + i % (argc - 1)]);
    ServicePeer& peer = ServicePeer::Get();
    if (!peer.running())
        return BenchFailed("services", "the loopback peer did not start");
    CPicasa client(PicasaSettings{peer.Https(), peer.Http(), "Jjql-IqwzP-6.8", HttpTimeouts{}},
                   AccountStore(L"Software\\PictovaBench\\Accounts"));
    const HWND notes = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    client.Attach(notes, nullptr);
    client.SignIn(PeerPicasaUser, PeerPicasaPassword, -1);
    MSG message{};
    const ULONGLONG end = GetTickCount64() + 30000;
    while (GetTickCount64() < end &&
           !PeekMessageW(&message, notes, ServiceNoteMessage, ServiceNoteMessage, PM_REMOVE))
        Sleep(20);
    if (client.OnNotify(message.wParam, message.lParam) != 2)
        return BenchFailed("services", "the sign-in to the peer failed");

    // Warm up once, then the run.
    client.UploadPhoto(photos[0].c_str(), L"warm-up.jpg", L"warm-up.jpg");
    int64_t bytes = 0;
    int64_t largest = 0;
    for (const std::wstring& photo : photos) {
        bytes += FileSize(photo);
        largest = std::max(largest, FileSize(photo));
    }
    const double before = WorkingSetMb(false);
    const double start = NowMs();
    for (const std::wstring& photo : photos)
        if (client.UploadPhoto(photo.c_str(), L"photo.jpg", L"photo.jpg") != 201)
            return BenchFailed("services", "an upload was not stored");
    const double ours = NowMs() - start;
    const double peak = WorkingSetMb(true);

    // curl posts the same bodies to the same peer, timed by the host's clock.
    const double curlMs = CurlPicasaUploadsMs(peer.Http().port, photos, {L"photo.jpg"});
    if (curlMs < 0)
        return BenchFailed("services", "curl's run failed");

    Figure("services_upload_20_time", ours, "ms");
    Figure("services_upload_20_throughput", bytes / 1048576.0 / (ours / 1000.0), "MB/s");
    Figure("services_curl_20_time", curlMs, "ms");
    Figure("services_upload_vs_curl_ratio", curlMs / ours, "x");
    Figure("services_upload_peak_growth", peak - before, "MB");
    Figure("services_largest_photo", largest / 1048576.0, "MB");
    if (!FacebookFigures(peer, photos))
        return BenchFailed("services", "Facebook's upload or curl's run of it failed");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\PictovaBench");
    DestroyWindow(notes);
    return 0;
}
