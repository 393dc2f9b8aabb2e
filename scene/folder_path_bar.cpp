#include "scene/folder_path_bar.h"

CFolderPathBar FolderPathBar;
