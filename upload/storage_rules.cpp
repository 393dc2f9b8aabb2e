/*
 * Turns a storage run into plain data and back without touching the registry, a process or the
 * disk: it builds the tool's command line, parses the values the tool reports, and picks file
 * names for staging. StorageRunTracker holds the only state kept between calls. Each Take asks
 * ReadStorageToolChange for one change at a time, records it in seen_, and then judges the outcome
 * through MeaningOfStatus. ToolEnded closes a run and must come after the last Take.
 */
#include "upload/storage_rules.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace {

constexpr size_t TokenDigits = 32;

// The token goes into the command line without quotes, so this check is also what keeps spaces and
// quotes out of it.
bool IsToken(const std::wstring& token)
{
    return token.size() == TokenDigits && token.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

// Accepts ASCII digits only, so that subtracting L'0' gives 0 to 9.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Makes a key for comparing names; the names themselves keep their letter case.
std::wstring Folded(const std::wstring& name)
{
    std::wstring out = name;
    std::transform(out.begin(), out.end(), out.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return out;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& text)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : text) {
        // Held back until the next character shows whether they must be doubled. For a\"b the
        // count is 1, so 1 * 2 + 1 = 3 backslashes are written before the quote.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // A path ending in one backslash gets two here; a single one would escape the closing quote
    // and pull the next argument into this one.
    out.append(backslashes * 2, L'\\');  // before the closing quote
    out += L'"';
    return out;
}

std::optional<std::wstring> StorageToolCommandLine(const std::wstring& toolPath, StorageRunKind kind,
                                                   const std::wstring& path, const std::wstring& album,
                                                   const std::wstring& token)
{
    // The program's own path is read back without escapes: quotes only around it.
    if (toolPath.empty() || toolPath.find(L'"') != std::wstring::npos || !IsToken(token))
        return std::nullopt;
    const bool browse = kind == StorageRunKind::Browse;
    std::wstring line = L"\"" + toolPath + L"\" auto auto ";
    line += browse ? L"photobrowse " : L"photoupload ";
    // The browse run ignores album and sends the fixed word in its place.
    line += QuoteArgument(path) + L' ' + QuoteArgument(browse ? std::wstring(L"rand") : album) + L' ';
    line += token + L" /o";
    // One character is kept for the terminator, so the longest line accepted has 32766.
    if (line.size() >= MaxCommandLineChars)
        return std::nullopt;
    return line;
}

std::optional<int> ReadStorageInteger(const std::wstring& text)
{
    const size_t start = !text.empty() && text[0] == L'-' ? 1 : 0;
    const size_t digits = text.size() - start;
    // Nine digits at most keep the value within int, so the loop below cannot overflow. A lone "-"
    // leaves no digits and is refused.
    if (digits == 0 || digits > 9 || !std::all_of(text.begin() + start, text.end(), IsDigit))
        return std::nullopt;
    int value = 0;
    for (size_t i = start; i < text.size(); ++i)
        value = value * 10 + (text[i] - L'0');
    return start ? -value : value;
}

std::optional<int> ReadStorageProgress(const std::wstring& text)
{
    constexpr int Most = 100000;
    const size_t point = text.find(L'.');
    const std::wstring whole = text.substr(0, point);
    const std::wstring fraction = point == std::wstring::npos ? std::wstring() : text.substr(point + 1);
    // Refuses ".5", "5." and a second point, which would land in the fraction. Six whole digits at
    // most keep the conversion and the multiplication small.
    if (whole.empty() || whole.size() > 6 || !std::all_of(whole.begin(), whole.end(), IsDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), IsDigit) || (point != std::wstring::npos && fraction.empty()))
        return std::nullopt;
    // Only two decimals count: "12.345" gives 1200 + 30 + 4 = 1234.
    const long long hundredths = std::stoll(whole) * 100 + (fraction.size() > 0 ? (fraction[0] - L'0') * 10 : 0) +
                                 (fraction.size() > 1 ? fraction[1] - L'0' : 0);
    // "1000" gives exactly 100000 and passes; "1000.01" does not.
    if (hundredths > Most)
        return std::nullopt;
    return static_cast<int>(hundredths);
}

StorageToolChange ReadStorageToolChange(const StorageToolValues& values, const StorageToolSeen& seen)
{
    const auto number = [](const std::optional<std::wstring>& text) {
        return text ? ReadStorageInteger(*text) : std::nullopt;
    };
    if (const auto inprocessing = number(values.inprocessing); inprocessing && *inprocessing != seen.inprocessing)
        return StorageToolChange::Inprocessing;
    if (const auto status = number(values.status); status && *status != seen.status)
        return StorageToolChange::Status;
    if (values.filePath && !values.filePath->empty() && *values.filePath != seen.filePath)
        return StorageToolChange::FilePath;
    // A progress that falls back, say from 8000 to 0, is no change, and neither is a first reading
    // of 0.
    if (const auto progress = values.progress ? ReadStorageProgress(*values.progress) : std::nullopt;
        progress && *progress > seen.bestProgress)
        return StorageToolChange::Progress;
    return StorageToolChange::None;
}

StorageStatusMeaning MeaningOfStatus(StorageRunKind kind, int status)
{
    if (status == 0)
        return StorageStatusMeaning::Success;
    if (status == 3 || status == 999 || status == (kind == StorageRunKind::Browse ? 2 : 212))
        return StorageStatusMeaning::Failure;
    return StorageStatusMeaning::Neutral;
}

bool StorageRunTracker::Take(const StorageToolValues& values)
{
    // The first outcome is final; later readings change nothing, not even seen_.
    if (outcome_ != StorageOutcome::Running)
        return false;
    const int doneBefore = photosDone();
    // Ends by itself: each change taken makes seen_ match that value, so one reading yields at
    // most one change of each kind.
    for (StorageToolChange change = ReadStorageToolChange(values, seen_); change != StorageToolChange::None;
         change = ReadStorageToolChange(values, seen_)) {
        switch (change) {
        case StorageToolChange::Inprocessing:
            seen_.inprocessing = *ReadStorageInteger(*values.inprocessing);
            break;
        case StorageToolChange::Status:
            seen_.status = *ReadStorageInteger(*values.status);
            break;
        case StorageToolChange::FilePath:
            seen_.filePath = *values.filePath;
            // Counts changes of path, so a path named again after a different one counts again.
            ++paths_;
            break;
        case StorageToolChange::Progress:
            seen_.bestProgress = *ReadStorageProgress(*values.progress);
            break;
        case StorageToolChange::None:
            break;
        }
    }
    // Works from seen_, not from this reading alone, so "Status" 0 and "Inprocessing" 0 may arrive
    // in separate readings and in either order.
    const StorageStatusMeaning meaning =
        seen_.status < 0 ? StorageStatusMeaning::Neutral : MeaningOfStatus(kind_, seen_.status);
    if (meaning == StorageStatusMeaning::Failure)
        outcome_ = StorageOutcome::Failed;
    else if (meaning == StorageStatusMeaning::Success && seen_.inprocessing == 0)
        outcome_ = StorageOutcome::Done;
    // The outcome was Running on entry, so any other value here is new. A change of progress alone
    // returns false.
    return outcome_ != StorageOutcome::Running || photosDone() != doneBefore;
}

void StorageRunTracker::ToolEnded()
{
    // Called before the last values were taken, this would fix a finished run as failed, since
    // Take then ignores them.
    if (outcome_ == StorageOutcome::Running)
        outcome_ = StorageOutcome::Failed;
}

int StorageRunTracker::photosDone() const
{
    if (kind_ != StorageRunKind::Upload)
        return 0;
    if (outcome_ == StorageOutcome::Done)
        return photoCount_;
    // The file named last is still being worked on: 3 paths of 5 photos give 2, and no path gives
    // 0 rather than -1. photoCount_ must not be negative, as std::clamp needs its bounds in order.
    return std::clamp(paths_ - 1, 0, photoCount_);
}

std::vector<std::wstring> StagingNames(const std::vector<std::wstring>& photoPaths)
{
    std::vector<std::wstring> names;
    std::set<std::wstring> taken;  // folded
    for (const std::wstring& path : photoPaths) {
        const size_t slash = path.find_last_of(L"\\/");
        const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        const size_t dot = name.rfind(L'.');
        // A leading dot does not start an extension, so ".jpg" is all stem. Only the last dot
        // splits: "a.tar.gz" becomes "a.tar (2).gz".
        const std::wstring stem = dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
        const std::wstring extension = stem.size() == name.size() ? std::wstring() : name.substr(stem.size());
        std::wstring candidate = name;
        for (int number = 2; taken.count(Folded(candidate)); ++number)
            candidate = stem + L" (" + std::to_wstring(number) + L")" + extension;
        // Stores the name actually given, so made-up names are guarded too: after "a.jpg" and
        // "A.JPG", which becomes "A (2).JPG", a real "a (2).jpg" turns into "a (2) (2).jpg".
        taken.insert(Folded(candidate));
        names.push_back(candidate);
    }
    return names;
}
