// The marks a driven program writes (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h): one
// UTF-8 line per step, read back by prefix, waited for with a bound. Reading the small file is
// cheap, so waits look often: a step that follows a mark starts soon after it.
#pragma once

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "support/screen_driver.h"

class MarkFile {
public:
    static constexpr DWORD PollMs = 25;

    // Marks go to path from the programs started after this (their environment is ours).
    explicit MarkFile(std::wstring path) : path_(std::move(path))
    {
        SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", path_.c_str());
    }
    ~MarkFile() { SetEnvironmentVariableW(L"PICTOVA_TEST_MARK_FILE", nullptr); }
    MarkFile(const MarkFile&) = delete;
    MarkFile& operator=(const MarkFile&) = delete;

    // Every line, in order.
    std::vector<std::string> All() const
    {
        std::istringstream lines(Read());
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            found.push_back(line);
        }
        return found;
    }
    // The lines that start with the text, from line number `from` on.
    std::vector<std::string> Lines(const std::string& start, size_t from = 0) const
    {
        const std::vector<std::string> all = All();
        std::vector<std::string> found;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].compare(0, start.size(), start) == 0)
                found.push_back(all[i]);
        return found;
    }
    int Count(const std::string& start) const { return static_cast<int>(Lines(start).size()); }
    // The text of the whole file, for failure messages.
    std::string Text() const { return Read(); }
    // Waits up to ms for count lines that start with the text.
    bool WaitFor(const std::string& start, int count, DWORD ms = 60000) const
    {
        return screen_driver::WaitUntil([&] { return Count(start) >= count; }, ms, PollMs);
    }
    // Waits up to ms for a line that starts with the text, at line number `from` or later.
    bool WaitForAfter(const std::string& start, size_t from, DWORD ms = 60000) const
    {
        return screen_driver::WaitUntil([&] { return !Lines(start, from).empty(); }, ms, PollMs);
    }

private:
    // The file as it stands. Opened so that the program can go on appending meanwhile: a mark
    // it cannot write for a sharing violation would be lost.
    std::string Read() const
    {
        const UniqueFile file(CreateFileW(path_.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        std::string bytes;
        char chunk[16384];
        DWORD read = 0;
        while (file && ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0)
            bytes.append(chunk, read);
        return bytes;
    }

    std::wstring path_;
};

// Taps at the point until a line that starts with `start` comes after one: a tap that only
// brings the program's window to the front, or that a loaded machine let go, is taken by
// nothing, so up to `tries` are made, `retryMs` apart. False when none came.
inline bool TapUntilAnyMark(const MarkFile& marks, POINT point, const std::string& start, int tries = 1,
                            DWORD retryMs = 3000)
{
    const size_t before = marks.Lines(start).size();
    for (int attempt = 1; attempt <= tries; ++attempt) {
        screen_driver::Tap(point);
        if (screen_driver::WaitUntil([&] { return marks.Lines(start).size() > before; },
                                     attempt < tries ? retryMs : 60000, MarkFile::PollMs))
            return true;
    }
    return false;
}

// A tap at the point (repeated as TapUntilAnyMark does), then the next line that starts with
// `start` must read `expected` (a tray's "tray-rest 3" after a tap that put its third photo in).
// A failure says what came instead.
inline bool TapUntilMark(const MarkFile& marks, POINT point, const std::string& start, const std::string& expected,
                         int tries = 1)
{
    const size_t before = marks.Lines(start).size();
    const auto arrived = [&] {
        const std::vector<std::string> now = marks.Lines(start);
        return now.size() > before && now.back() == expected;
    };
    const bool came =
        TapUntilAnyMark(marks, point, start, tries) && screen_driver::WaitUntil(arrived, 60000, MarkFile::PollMs);
    if (!came)
        ADD_FAILURE() << "waited for " << expected << "; the marks:\n" << marks.Text();
    return came;
}

// A tap at the point until the program begins a switch of screens, then up to a minute for the
// switch to show screen `screen`. The tap is made again only while no switch began, as a second
// one would land on the new screen. False when none came.
inline bool TapUntilScreen(const MarkFile& marks, POINT point, int screen, int tries = 3)
{
    const size_t before = marks.All().size();
    return TapUntilAnyMark(marks, point, "switch-start", tries, 15000) &&
           marks.WaitForAfter("screen " + std::to_string(screen) + " ", before);
}
