#include "upload/upload_albums.h"

const wchar_t* const DefaultAlbumTitle = L"Default";

UploadAlbumList ListUploadAlbums(const std::vector<std::wstring>& titles)
{
    UploadAlbumList list;
    list.entries.push_back(DefaultAlbumTitle);
    list.albumOf.push_back(-1);
    for (size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] == DefaultAlbumTitle) {
            list.defaultAlbum = static_cast<int>(i);
            continue;
        }
        list.entries.push_back(titles[i]);
        list.albumOf.push_back(static_cast<int>(i));
    }
    return list;
}

UploadAlbumTarget TargetOfEntry(const UploadAlbumList& list, int entry)
{
    UploadAlbumTarget target;
    if (entry < 0 || static_cast<size_t>(entry) >= list.albumOf.size())
        return target;
    if (entry == 0) {
        target.album = list.defaultAlbum;
        target.createDefault = list.defaultAlbum < 0;
        return target;
    }
    target.album = list.albumOf[static_cast<size_t>(entry)];
    return target;
}
