// What the thumbnail grid list's tests share: a platform table that records what the list does
// to its owner instead of doing it, path lists as the owners build them, and lists set up
// like the album editor's photo strip.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ptr_containers.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"

// What the list asked of its owner window. Posts also come from the loader thread.
struct OwnerLog {
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CriticalSection lock;
    std::vector<Message> posts;
    std::vector<Message> sends;
    int invalidations = 0;
    int timersSet = 0;
    int timersKilled = 0;
    UniqueHandle posted{CreateEventW(nullptr, FALSE, FALSE, nullptr)};

    void Clear()
    {
        CriticalSectionLock hold(lock);
        posts.clear();
        sends.clear();
        invalidations = timersSet = timersKilled = 0;
        ResetEvent(posted.get());
    }
    std::vector<Message> Posts()
    {
        CriticalSectionLock hold(lock);
        return posts;
    }
};

inline OwnerLog& TheOwnerLog()
{
    static OwnerLog log;
    return log;
}

inline const ThumbListPlatform RecordingPlatform = {
    [](HWND, const RECT&) {
        CriticalSectionLock hold(TheOwnerLog().lock);
        ++TheOwnerLog().invalidations;
    },
    [](HWND, UINT_PTR, UINT) {
        CriticalSectionLock hold(TheOwnerLog().lock);
        ++TheOwnerLog().timersSet;
    },
    [](HWND, UINT_PTR) {
        CriticalSectionLock hold(TheOwnerLog().lock);
        ++TheOwnerLog().timersKilled;
    },
    [](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        {
            CriticalSectionLock hold(TheOwnerLog().lock);
            TheOwnerLog().posts.push_back({message, wParam, lParam});
        }
        SetEvent(TheOwnerLog().posted.get());
    },
    [](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        CriticalSectionLock hold(TheOwnerLog().lock);
        TheOwnerLog().sends.push_back({message, wParam, lParam});
    },
};

// A path list as the owners hand it over: strings of 260 characters each, not owned by the list.
class PathList {
public:
    explicit PathList(const std::vector<std::wstring>& paths)
    {
        for (const std::wstring& path : paths) {
            auto text = std::make_unique<std::array<wchar_t, 260>>();
            text->fill(L'\0');
            path.copy(text->data(), std::min<size_t>(path.size(), 259));
            list_.AddData(text->data());
            strings_.push_back(std::move(text));
        }
    }
    // A string that fills its 260 characters without a terminator.
    void AddUnterminated()
    {
        auto text = std::make_unique<std::array<wchar_t, 260>>();
        text->fill(L'x');
        list_.AddData(text->data());
        strings_.push_back(std::move(text));
    }
    CPtrListCtrl* get() { return &list_; }

private:
    std::vector<std::unique_ptr<std::array<wchar_t, 260>>> strings_;
    CPtrListCtrl list_;
};

inline std::vector<std::wstring> PhotoPaths(int count, const std::wstring& folder = L"C:\\Photos")
{
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(folder + L"\\photo" + std::to_wstring(i) + L".jpg");
    return paths;
}

// An owner handle the recording platform never touches.
inline HWND FakeOwner() { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4242)); }

// The photo strip's geometry: a 824 x 92 list, a view from 40 to 760, cells of 120 x 89 with a
// 75 x 75 thumbnail box at (22, 7), six to a page, timer 104 every 50 ms.
inline void SetUpStrip(CThumbList& list, HWND owner = FakeOwner())
{
    list.Init(owner);
    list.platform = &RecordingPlatform;
    list.listRect = RECT{0, 0, 824, 92};
    list.viewRect = RECT{40, 0, 760, 92};
    list.firstCellRect = RECT{40, 1, 160, 90};
    list.thumbOffsetX = 22;
    list.thumbOffsetY = 7;
    list.thumbWidth = 75;
    list.thumbHeight = 75;
    list.SetGrid(6, 1);
    list.animTimerId = 104;
    list.animInterval = 50;
}

// Runs the animation timer until the list stops it (at most a few hundred ticks).
inline int RunAnimation(CThumbList& list)
{
    int ticks = 0;
    while (list.animating && ticks < 500) {
        list.OnTimer();
        ++ticks;
    }
    return ticks;
}

// Fills the list with photo paths (the loader makes nothing without a loaded message), lays it
// out and lets the layout's animation end.
inline void FillPhotos(CThumbList& list, int count)
{
    PathList paths(PhotoPaths(count));
    list.Fill(paths.get(), nullptr, 31);
    list.Relayout();
    RunAnimation(list);
}

inline int FirstIndex(const CThumbList& list) { return list.firstVisible ? list.firstVisible->index : -1; }
