#include "scene/file_list.h"

std::wstring CurrentFolder;
int CurrentEntry = -1;

void ReloadFileList(FileKind)
{
    CurrentEntry = -1;
}
