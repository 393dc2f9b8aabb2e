#include "scene/folder_path_bar.h"

CFolderPathBar* FolderPathBar = nullptr;

// Filled in with the tabs; until then the bar only remembers its path.
void CFolderPathBar::SetPath(const std::wstring& path) { path_ = path; }
