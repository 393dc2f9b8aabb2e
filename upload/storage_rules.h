// The rules of the hand-off to the online-storage tool, callable without the tool or a window:
// its command line, what its registry values mean, how a run follows them, and the names the
// photos take in the staging folder. The session that runs the tool is upload/storage_session.h;
// the album-list file the browse run writes is read by StorageAlbumTitles (upload/upload_albums.h).
//
// The tool ("QivStorageCommander.exe") is run once to sign in and list the albums (the browse run)
// and once to upload the staging folder into an album (the upload run). It reports through four
// REG_SZ values under HKCU StorageToolKey: "Inprocessing" (0 finished, anything else working),
// "Status" (0 success, 2 log-in failed, 3 or 999 log-in and upload failed, 212 upload failed),
// "FilePath" (the file it works on) and "Progress" (a real number).
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr wchar_t StorageToolFileName[] = L"QivStorageCommander.exe";
constexpr wchar_t StorageToolKey[] = L"Software\\VELUNIX\\Vaultaris\\CommandlineTool";
constexpr wchar_t StorageAlbumFileName[] = L"uploadalbums.txt";
// The staging folders of the sessions lie in this folder of the program's data folder, one each,
// in a folder per process.
constexpr wchar_t StagingParentName[] = L"PictuvaUpload";
// The storage account (ServiceType::Storage) is stored with this user name and a placeholder
// password: the tool signs in by itself.
constexpr wchar_t StorageAccountUser[] = L"QivPC";
constexpr wchar_t StorageAccountPassword[] = L"******";
// The longest command line CreateProcessW takes, terminator included.
constexpr size_t MaxCommandLineChars = 32767;

enum class StorageRunKind { Browse, Upload };

// One argument in double quotes, as CommandLineToArgvW and the C runtime read it back: a quote
// inside becomes \", and the backslashes before a quote or before the closing quote are doubled.
std::wstring QuoteArgument(const std::wstring& text);

// The tool's command line: "<tool>" auto auto <action> "<path>" "<text>" <token> /o, with
// photobrowse and "rand" for the browse run (path = the album-list file) and photoupload and the
// album name for the upload run (path = the staging folder, no trailing backslash). None when the
// token is not 32 upper-case hexadecimal digits, the tool's path is empty or holds a quote, or
// the line does not fit MaxCommandLineChars: it is never cut.
std::optional<std::wstring> StorageToolCommandLine(const std::wstring& toolPath, StorageRunKind kind,
                                                   const std::wstring& path, const std::wstring& album,
                                                   const std::wstring& token);

// The four values as read from the key; none for a value that is missing, not REG_SZ or empty.
struct StorageToolValues {
    std::optional<std::wstring> inprocessing;
    std::optional<std::wstring> status;
    std::optional<std::wstring> filePath;
    std::optional<std::wstring> progress;
};

// "Inprocessing" and "Status": a decimal integer, an optional minus sign and 1 to 9 digits,
// nothing around it; none for anything else (a value that cannot be read is no news).
std::optional<int> ReadStorageInteger(const std::wstring& text);
// "Progress": digits with an optional "." and fraction, times 100 and truncated ("0.5" gives 50),
// at most 100000; none for anything else ("abc", "1e300", "-1", "1,5").
std::optional<int> ReadStorageProgress(const std::wstring& text);

// What a run has taken from the values so far.
struct StorageToolSeen {
    int inprocessing = -1;  // -1: none yet
    int status = -1;        // -1: none yet
    std::wstring filePath;  // empty: none yet
    int bestProgress = 0;   // the highest "Progress" times 100
};

// The first value that differs from what was taken, in the order Inprocessing, Status, FilePath,
// Progress; None when none does. A value that cannot be read, and an empty path, are no change;
// a progress is a change only when it is above the best one.
enum class StorageToolChange { None = 0, FilePath = 1, Progress = 2, Status = 3, Inprocessing = 4 };
StorageToolChange ReadStorageToolChange(const StorageToolValues& values, const StorageToolSeen& seen);

enum class StorageOutcome { Running, Done, Failed };

// What a status means for a run: the browse run fails on 2, 3 and 999, the upload run on 3, 999
// and 212; 0 is success; any other status means nothing by itself.
enum class StorageStatusMeaning { Neutral, Success, Failure };
StorageStatusMeaning MeaningOfStatus(StorageRunKind kind, int status);

// One run followed through the tool's values. The key's values are cleared before the tool
// starts, so every value a run takes is the tool's news of that run, never a value an earlier run
// left. The run is done only when the tool has said both "Status" 0 and "Inprocessing" 0; a
// failure status ends it as failed at once; "Inprocessing" 0 with another status waits for the
// status, and a tool that ends (exits, crashes, cannot start, is stopped) without having said
// done has failed.
class StorageRunTracker {
public:
    // photoCount: the photos of the upload run (0 for the browse run).
    StorageRunTracker(StorageRunKind kind, int photoCount) : kind_(kind), photoCount_(photoCount) {}

    // A new reading of the values: every change in it is taken, in the order above. True when
    // what the run shows (outcome, photos done) changed.
    bool Take(const StorageToolValues& values);
    // The tool's process ended; its last values were given to Take before.
    void ToolEnded();

    StorageOutcome outcome() const { return outcome_; }
    const StorageToolSeen& seen() const { return seen_; }
    // The photos the upload run has finished: the tool names the file it starts, so each new
    // path means the one before it is done; all of them once the run is done.
    int photosDone() const;
    int photoCount() const { return photoCount_; }

private:
    StorageRunKind kind_;
    int photoCount_;
    StorageToolSeen seen_;
    int paths_ = 0;  // distinct file paths the tool named in this run
    StorageOutcome outcome_ = StorageOutcome::Running;
};

// The names the photos take in the staging folder, one per path in order: the file name (the
// text after the last backslash or slash); a name already taken (letter case aside) becomes
// "name (2).ext", "name (3).ext"..., so that no copy replaces another.
std::vector<std::wstring> StagingNames(const std::vector<std::wstring>& photoPaths);
