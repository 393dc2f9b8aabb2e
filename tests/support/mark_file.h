// The marks a driven program writes (PICTOVA_TEST_MARK_FILE, foundation/test_seams.h): one
// UTF-8 line per step, read back by prefix, waited for with a bound.
#pragma once

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/screen_driver.h"
#include "support/temp_folder.h"

class MarkFile {
public:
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
        std::istringstream lines(TempFolder::ReadFileBytes(path_));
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
    std::string Text() const { return TempFolder::ReadFileBytes(path_); }
    // Waits up to ms for count lines that start with the text.
    bool WaitFor(const std::string& start, int count, DWORD ms = 60000) const
    {
        return screen_driver::WaitUntil([&] { return Count(start) >= count; }, ms);
    }
    // Waits up to ms for a line that starts with the text, at line number `from` or later.
    bool WaitForAfter(const std::string& start, size_t from, DWORD ms = 60000) const
    {
        return screen_driver::WaitUntil([&] { return !Lines(start, from).empty(); }, ms);
    }

private:
    std::wstring path_;
};

// A tap at the point, then the next line that starts with `start` must read `expected` (a tray's
// "tray-rest 3" after a tap that put its third photo in). A failure says what came instead.
inline bool TapUntilMark(const MarkFile& marks, POINT point, const std::string& start, const std::string& expected)
{
    const size_t before = marks.Lines(start).size();
    screen_driver::Tap(point);
    const bool came = screen_driver::WaitUntil(
        [&] {
            const std::vector<std::string> now = marks.Lines(start);
            return now.size() > before && now.back() == expected;
        },
        60000);
    if (!came)
        ADD_FAILURE() << "waited for " << expected << "; the marks:\n" << marks.Text();
    return came;
}
