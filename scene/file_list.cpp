#include "scene/file_list.h"

FileListState FileList;
std::wstring CurrentFolder;
int CurrentEntry = -1;
ViewerOrigin ViewerReturn;
int UploadPickerSortKind = SortNone;
int AlbumBrowserSortKind = SortNone;

void ReloadFileList(FileKind)
{
    CurrentEntry = -1;
}
