// The folder tabs shown by the browsing screens.
#pragma once

#include <string>

class CFolderPathBar {
public:
    void SetPath(const std::wstring& folder) { path_ = folder; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// The one path bar of every browsing screen.
extern CFolderPathBar FolderPathBar;
