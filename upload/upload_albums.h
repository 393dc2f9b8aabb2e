// The album choice's list and what an entry of it stands for, callable without a window: the entry
// "Default" comes first; a service's album titled "Default" is not listed again but is the one
// that entry selects (the last of several); every other album follows in the service's order.
#pragma once

#include <string>
#include <string_view>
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

// The album titles of the online storage's album-list file (UTF-8, one name a line, "\n" or
// "\r\n", a byte-order mark allowed), in file order, for ListUploadAlbums: the tool's own
// "_thumbnails" is left out; an empty line in the middle is an album of an empty name, the
// newline at the end makes none. A line that is not UTF-8 or longer than 259 characters names
// no album this program can send to, and is left out whole.
std::vector<std::wstring> StorageAlbumTitles(std::string_view fileBytes);
