// The album choice's list and what an entry of it stands for, callable without a window: the entry
// "Default" comes first; a service's album titled "Default" is not listed again but is the one
// that entry selects (the last of several); every other album follows in the service's order.
#pragma once

#include <string>
#include <vector>

extern const wchar_t* const DefaultAlbumTitle;  // "Default"

struct UploadAlbumList {
    std::vector<std::wstring> entries;  // what the album choice lists; entries[0] is "Default"
    std::vector<int> albumOf;           // the service's album index of each entry; -1 for entry 0
    int defaultAlbum = -1;              // the service's album titled "Default", -1 when none
};
// The list for a service's album titles, in the service's order.
UploadAlbumList ListUploadAlbums(const std::vector<std::wstring>& titles);

// What choosing an entry does: select the service's album (its index), or make the album
// "Default" when the service has none. Neither for an entry out of the list.
struct UploadAlbumTarget {
    int album = -1;             // the service's album to select
    bool createDefault = false;  // make "Default" and select it
};
UploadAlbumTarget TargetOfEntry(const UploadAlbumList& list, int entry);
