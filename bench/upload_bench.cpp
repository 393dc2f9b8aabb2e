// The Picasa upload of 20 photos as a user makes it, in Pictova.exe started on a folder of them,
// against the tests' loopback peer: the photos tapped into the upload picker's tray, then the
// dialogs touched through the X server's pointer (xdotool) at their click targets: the accounts
// dialog's add, the service choice's Picasa tile, the log-in dialog's fields and log-in, the album
// choice's first entry and upload, and the finished pop-up's OK.
//
// Figures:
// - the longest GUI-thread step (the program's "gui-step" marks, PICTOVA_TEST_MARK_FILE,
//   foundation/test_seams.h) from the picker's OK to the finished pop-up's OK, and during the
//   run alone (from the upload tap until the finished pop-up shows); the program's own waits
//   (launcher hand-over, launcher answer, display restore, soft keyboards) are left out of the
//   steps by the program and printed by name (goal: under 100 ms);
// - the program's working set at rest on the album choice and at its peak during the run,
//   sampled every 2 ms, beside the largest photo (goal: the peak within that photo's bytes and a
//   few MB of the resting figure);
// - the upload's throughput, from the peer's reply to the first photo to its reply to the last
//   (the photos after the first), against curl posting the same bodies to the same peer in the
//   same run (goal: at least 0.8 x).
// Standard error shows when each long step ended beside the flow's moments. Under Wine on X, a
// step that hides a top-level window the driver takes for a managed one (the 3-D window, a
// full-screen dialog or pop-up) holds the thread 2 s more: Wine waits for a window manager to
// report the window withdrawn and gives up after 2 s (WINEDEBUG=fixme+event shows
// "wait_for_withdrawn_state ... wait timed out"), with no window manager and with evilwm alike.
// Usage: upload_bench <Pictova.exe> <photo.jpg>...   (the photos are used in turn until 20)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/picasa_curl.h"
#include "bench/program_driver.h"
#include "foundation/win_handles.h"
#include "services/service_peer.h"
#include "support/temp_folder.h"
#include "support/unix_tool.h"

namespace {

constexpr int PhotoCount = 20;
constexpr double GoalMs = 100;  // the longest GUI-thread step the goal allows
constexpr DWORD LimitMs = 60000;

// The upload picker (on the 3-D window): the title bar's upload tab, the cards of a page (two
// rows of four), the next page's arrow, OK.
constexpr POINT UploadTab{505, 22};
constexpr POINT Card(int slot) { return POINT{150 + 243 * (slot % 4), 243 + 178 * (slot / 4)}; }
constexpr int CardsOnAPage = 8;
constexpr POINT NextPage{997, 348};
constexpr POINT PickerOk{941, 552};
// The dialogs' click targets (full-screen dialogs at the screen's origin).
constexpr POINT AddAccount{67, 565};
constexpr POINT PicasaTile{760, 285};
constexpr POINT UserNameField{550, 205};
constexpr POINT PasswordField{550, 302};
constexpr POINT LogIn{775, 565};
constexpr POINT FirstAlbum{156, 210};
constexpr POINT Upload{775, 565};
constexpr POINT PopupButton{512, 340};
// The accounts dialog's one control (never shown).
constexpr int AccountsDialogControl = 2404;

// The program's own waits, as its marks name them.
const char* const NamedWaits[] = {"launcher-hand-over", "launcher-ack", "display-restore", "soft-keyboard"};

void Figure(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

int64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string DisplayPrefix()
{
    char display[256] = "";
    const DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    return length > 0 && length < sizeof display ? "DISPLAY=" + std::string(display) + " " : "";
}

// A touch at a point of the screen as the panel gives it: through the X server's pointer.
void Touch(POINT point)
{
    RunUnixTool(DisplayPrefix() + "xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) +
                    " sleep 0.1 mousedown 1 sleep 0.1 mouseup 1 sleep 0.1",
                10000);
}

// The lines of the program's mark file.
std::vector<std::string> MarkLines(const std::wstring& path)
{
    std::istringstream text(TempFolder::ReadFileBytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}
int CountMarks(const std::wstring& path, const std::string& start)
{
    int count = 0;
    for (const std::string& line : MarkLines(path))
        count += line.compare(0, start.size(), start) == 0;
    return count;
}
bool WaitForMarks(const std::wstring& path, const std::string& start, int count)
{
    for (const double end = NowMs() + LimitMs; NowMs() < end; Sleep(20))
        if (CountMarks(path, start) >= count)
            return true;
    return false;
}
// The last mark line that starts with the text, waited for after a count of them.
bool WaitForLastMark(const std::wstring& path, const std::string& start, int after, const std::string& expected,
                     DWORD ms = LimitMs)
{
    for (const double end = NowMs() + ms; NowMs() < end; Sleep(20)) {
        std::vector<std::string> found;
        for (const std::string& line : MarkLines(path))
            if (line.compare(0, start.size(), start) == 0)
                found.push_back(line);
        if (static_cast<int>(found.size()) > after && found.back() == expected)
            return true;
    }
    return false;
}

// The GUI thread's longest step and the waits it left out, from the marks of a span of time.
struct GuiSteps {
    double longestMs = -1;
    unsigned message = 0;
    std::map<std::string, double> waitedMs;
};
GuiSteps StepsBetween(const std::wstring& path, double from, double to)
{
    GuiSteps steps;
    for (const std::string& line : MarkLines(path)) {
        double ms = 0, at = 0;
        unsigned message = 0;
        char name[64] = "";
        if (std::sscanf(line.c_str(), "gui-step %lf %x %lf", &ms, &message, &at) == 3 && at >= from && at <= to &&
            ms > steps.longestMs) {
            steps.longestMs = ms;
            steps.message = message;
        } else if (std::sscanf(line.c_str(), "gui-wait %63s %lf %lf", name, &ms, &at) == 3 && at >= from &&
                   at <= to) {
            steps.waitedMs[name] += ms;
        }
    }
    return steps;
}

// The top-level dialogs of the process other than those it had when the watch began: the
// upload's dialogs and pop-ups, each met once.
class DialogWatch {
public:
    explicit DialogWatch(DWORD process) : process_(process) { Each([this](HWND window) { met_.insert(window); }); }

    // The first visible dialog not met before that the test accepts, within the limit; null when
    // none came. Every visible dialog looked at is met.
    template <typename Accept>
    HWND WaitForNew(Accept accept)
    {
        for (const double end = NowMs() + LimitMs; NowMs() < end; Sleep(10)) {
            HWND found = nullptr;
            Each([&](HWND window) {
                if (!found && !met_.count(window) && IsWindowVisible(window) && accept(window))
                    found = window;
            });
            if (found) {
                met_.insert(found);
                return found;
            }
        }
        return nullptr;
    }
    // A new visible dialog that stays, the only new one, for the time given: a pop-up that is
    // closing makes way for what follows it.
    HWND WaitForNewThatStays(DWORD stayMs)
    {
        HWND candidate = nullptr;
        double since = 0;
        for (const double end = NowMs() + LimitMs; NowMs() < end; Sleep(10)) {
            std::vector<HWND> fresh;
            Each([&](HWND window) {
                if (!met_.count(window) && IsWindowVisible(window))
                    fresh.push_back(window);
            });
            if (fresh.size() != 1 || fresh[0] != candidate) {
                candidate = fresh.size() == 1 ? fresh[0] : nullptr;
                since = NowMs();
            } else if (NowMs() - since >= stayMs) {
                met_.insert(candidate);
                return candidate;
            }
        }
        return nullptr;
    }
    // Waits until the window is gone or hidden.
    static bool WaitUntilGone(HWND window)
    {
        for (const double end = NowMs() + LimitMs; NowMs() < end; Sleep(10))
            if (!IsWindow(window) || !IsWindowVisible(window))
                return true;
        return false;
    }

private:
    template <typename Act>
    void Each(Act act)
    {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process_)
                act(window);
        }
    }

    DWORD process_;
    std::set<HWND> met_;
};

bool HasEditFields(HWND dialog) { return FindWindowExW(dialog, nullptr, L"Edit", nullptr) != nullptr; }

// Types the text into a field as the keyboard's characters.
void TypeInto(HWND field, const std::wstring& text)
{
    for (const wchar_t c : text)
        PostMessageW(field, WM_CHAR, c, 1);
}

// The peer's replies to the photos' posts: when the first and the last of a count came.
struct UploadTimes {
    double first = -1;
    double last = -1;
};
UploadTimes WaitForUploads(ServicePeer& peer, int count)
{
    UploadTimes times;
    int seen = 0;
    for (const double end = NowMs() + 10 * LimitMs; seen < count && NowMs() < end; Sleep(2)) {
        for (const std::string& line : peer.TakeLog()) {
            if (line.find("/albumid/") == std::string::npos || line.find(" 201 ok") == std::string::npos)
                continue;
            const double now = NowMs();
            if (seen++ == 0)
                times.first = now;
            times.last = now;
        }
    }
    return seen >= count ? times : UploadTimes{};
}

bool WaitForPeerLine(ServicePeer& peer, const std::string& part) { return peer.WaitForLine(part, LimitMs); }

// The peer's endpoints made the program's Picasa service (the administrator's override), and
// taken away again.
const wchar_t* const OverrideKey = L"Software\\TAVO\\Pictova\\Services";
const wchar_t* const AccountsKey = L"Software\\PixelSendivo";
bool PointAtPeer(const ServicePeer& peer)
{
    const auto set = [](const wchar_t* name, const std::wstring& value) {
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, OverrideKey, name, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    return set(L"PicasaAuth", L"https://127.0.0.1:" + std::to_wstring(peer.Https().port)) &&
           set(L"PicasaData", L"http://127.0.0.1:" + std::to_wstring(peer.Http().port));
}
struct PeerSettingsGo {
    ~PeerSettingsGo()
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, OverrideKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, AccountsKey);
    }
};

std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 3)
        return BenchUsage("upload_bench PICTOVA_EXE PHOTO...");
    std::vector<wchar_t*> given;
    for (int i = 0; i < PhotoCount; ++i)
        given.push_back(argv[2 + i % (argc - 2)]);

    ServicePeer& peer = ServicePeer::Get();
    if (!peer.running())
        return BenchFailed("upload", "the loopback peer did not start");
    peer.SetAlbums("Default");
    RegDeleteTreeW(HKEY_CURRENT_USER, AccountsKey);
    const PeerSettingsGo settingsGo;
    if (!PointAtPeer(peer))
        return BenchFailed("upload", "could not point the program's Picasa settings at the peer");

    const std::wstring folder = TempPath(L"pictova-upload-bench");
    if (!PreparePhotoFolder(folder, PhotoCount, given.data()))
        return BenchFailed("upload", "could not make the photo folder");
    std::vector<std::wstring> photos;
    int64_t bytes = 0, largest = 0;
    for (int i = 0; i < PhotoCount; ++i) {
        photos.push_back(folder + L"\\photo" + std::to_wstring(10 + i) + L".jpg");
        bytes += FileSize(photos.back());
        largest = std::max(largest, FileSize(photos.back()));
    }
    TempFolder scratch;
    const std::wstring marks = scratch.Child(L"marks.txt");
    SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", marks.c_str());

    // A failure from here on shows what the program marked.
    const auto failed = [&marks](const char* why) {
        std::fprintf(stderr, "the program's marks:\n%s", TempFolder::ReadFileBytes(marks).c_str());
        return BenchFailed("upload", why);
    };
    StartedProgram program(argv[1], folder);
    const HWND mainWindow = program.WaitForMainWindow();
    if (!mainWindow || !WaitForMarks(marks, "first-frame", 1) || !WaitForMarks(marks, "cards ", 1))
        return failed("the program showed no first frame with the folder's cards");

    // The picker: its first page's cards, then twenty photos into the tray, a page at a time.
    const int cardsBefore = CountMarks(marks, "cards ");
    Touch(UploadTab);
    if (!WaitForMarks(marks, "screen 7 ", 1) || !WaitForMarks(marks, "cards ", cardsBefore + 1))
        return failed("the upload tab did not open the picker");
    Sleep(3000);  // the picker's opening
    for (int k = 0; k < PhotoCount; ++k) {
        if (k > 0 && k % CardsOnAPage == 0) {
            const int cards = CountMarks(marks, "cards ");
            Touch(NextPage);
            if (!WaitForMarks(marks, "cards ", cards + 1))
                return failed("the picker's next page showed no cards");
            Sleep(2000);  // the page's turn
        }
        // A tap the picker missed (it came while the tray was still moving) is tapped again; a
        // second tap on a photo already in the tray adds nothing.
        const int rests = CountMarks(marks, "tray-rest ");
        bool added = false;
        for (int attempt = 0; attempt < 3 && !added; ++attempt) {
            Touch(Card(k % CardsOnAPage));
            added = WaitForLastMark(marks, "tray-rest ", rests, "tray-rest " + std::to_string(k + 1), 8000);
        }
        if (!added)
            return failed("a tapped photo did not come into the tray");
    }

    // The dialogs, from the picker's OK.
    DialogWatch dialogs(program.id());
    std::vector<std::pair<const char*, double>> stages;  // the flow's moments, for the record
    const auto stage = [&stages](const char* what) { stages.emplace_back(what, NowMs()); };
    const double flowStart = NowMs();
    stage("picker OK");
    Touch(PickerOk);
    if (!WaitForMarks(marks, "upload " + std::to_string(PhotoCount), 1))
        return failed("the picker's OK did not start the upload");
    stage("the upload command marked");
    const HWND accounts = dialogs.WaitForNew([](HWND dialog) { return GetDlgItem(dialog, AccountsDialogControl); });
    if (!accounts)
        return failed("no accounts dialog");
    Sleep(500);
    stage("accounts: add");
    Touch(AddAccount);
    if (!dialogs.WaitForNew([](HWND dialog) { return !HasEditFields(dialog); }))
        return failed("no service choice after the accounts dialog's add");
    Sleep(500);
    stage("service choice: Picasa");
    Touch(PicasaTile);
    const HWND login = dialogs.WaitForNew(HasEditFields);
    if (!login)
        return failed("no log-in dialog after the Picasa tile");
    Sleep(500);
    const HWND userName = FindWindowExW(login, nullptr, L"Edit", nullptr);
    const HWND password = userName ? FindWindowExW(login, userName, L"Edit", nullptr) : nullptr;
    if (!password)
        return failed("the log-in dialog has no two fields");
    Touch(UserNameField);
    TypeInto(userName, PeerPicasaUser);
    Touch(PasswordField);
    TypeInto(password, PeerPicasaPassword);
    Sleep(300);
    stage("log-in");
    Touch(LogIn);
    if (!WaitForPeerLine(peer, "signed-in") || !WaitForPeerLine(peer, " albums="))
        return failed("the log-in did not sign in and list the albums at the peer");
    stage("the peer listed the albums");
    const HWND albums = dialogs.WaitForNewThatStays(1500);
    if (!albums)
        return failed("no album choice after the log-in");
    stage("album choice: first album");
    Touch(FirstAlbum);
    Sleep(1000);

    // The run: from the upload tap until the finished pop-up shows.
    peer.TakeLog();
    const size_t resting = WorkingSet(program.handle());
    WorkingSetPeak peak(program.handle());
    const double runStart = NowMs();
    stage("album choice: upload");
    Touch(Upload);
    const HWND progress = dialogs.WaitForNew([](HWND) { return true; });
    stage("the progress pop-up shows");
    const UploadTimes uploads = WaitForUploads(peer, PhotoCount);
    if (!progress || uploads.last < 0)
        return failed("the run did not send every photo to the peer");
    stages.emplace_back("the peer stored the first photo", uploads.first);
    stages.emplace_back("the peer stored the last photo", uploads.last);
    DialogWatch::WaitUntilGone(progress);
    const HWND finished = dialogs.WaitForNewThatStays(1000);
    const double runEnd = NowMs();
    stage("the finished pop-up shows");
    const size_t peakBytes = peak.Stop();
    if (!finished)
        return failed("no finished pop-up after the run");
    stage("finished: OK");
    Touch(PopupButton);
    DialogWatch::WaitUntilGone(finished);
    Sleep(1500);  // the session's end and a period of the program's step marks
    const double flowEnd = NowMs();

    // Where the long steps fell, on standard error: the flow's moments and every step over the goal.
    for (const auto& moment : stages)
        std::fprintf(stderr, "%8.0f ms  %s\n", moment.second - flowStart, moment.first);
    for (const std::string& line : MarkLines(marks)) {
        double ms = 0, at = 0;
        unsigned message = 0;
        if (std::sscanf(line.c_str(), "gui-step %lf %x %lf", &ms, &message, &at) == 3 && at >= flowStart &&
            at <= flowEnd && ms >= GoalMs)
            std::fprintf(stderr, "%8.0f ms  a step of %.0f ms (message 0x%04x) ended\n", at - flowStart, ms, message);
    }
    const GuiSteps flow = StepsBetween(marks, flowStart, flowEnd);
    const GuiSteps run = StepsBetween(marks, runStart, runEnd);
    Figure("upload_dialogs_gui_longest_step", flow.longestMs, "ms");
    std::printf("upload_dialogs_gui_longest_step_message: 0x%04x message\n", flow.message);
    Figure("upload_dialogs_run_gui_longest_step", run.longestMs, "ms");
    std::printf("upload_dialogs_run_gui_longest_step_message: 0x%04x message\n", run.message);
    for (const char* name : NamedWaits) {
        const auto waited = flow.waitedMs.find(name);
        Figure(("upload_dialogs_gui_left_out_" + std::string(name)).c_str(),
               waited == flow.waitedMs.end() ? 0 : waited->second, "ms");
    }
    for (const auto& waited : flow.waitedMs)
        if (std::find_if(std::begin(NamedWaits), std::end(NamedWaits),
                         [&](const char* name) { return waited.first == name; }) == std::end(NamedWaits))
            Figure(("upload_dialogs_gui_left_out_" + waited.first).c_str(), waited.second, "ms");

    Figure("upload_dialogs_resting_memory", resting / 1048576.0, "MB");
    Figure("upload_dialogs_peak_memory", peakBytes / 1048576.0, "MB");
    Figure("upload_dialogs_peak_growth", (static_cast<double>(peakBytes) - resting) / 1048576.0, "MB");
    Figure("upload_dialogs_largest_photo", largest / 1048576.0, "MB");
    Figure("upload_dialogs_photos_bytes", bytes / 1048576.0, "MB");
    Figure("upload_dialogs_run_time", runEnd - runStart, "ms");

    // The photos after the first, between the peer's replies to the first and the last.
    const double sentAfterFirst = static_cast<double>(bytes - FileSize(photos[0])) / 1048576.0;
    const double ours = sentAfterFirst / ((uploads.last - uploads.first) / 1000.0);
    std::vector<std::wstring> titles;
    for (const std::wstring& photo : photos)
        titles.push_back(FileName(photo));
    const double curlMs = CurlPicasaUploadsMs(peer.Http().port, photos, titles);
    if (curlMs <= 0)
        return failed("curl's run failed");
    const double theirs = bytes / 1048576.0 / (curlMs / 1000.0);
    Figure("upload_dialogs_throughput", ours, "MB/s");
    Figure("upload_dialogs_curl_throughput", theirs, "MB/s");
    Figure("upload_dialogs_vs_curl_ratio", ours / theirs, "x");
    return 0;
}
