/*
 * Turns a service's album titles into the entries to show, and a chosen entry back into an album
 * index. Titles equal to "Default" are not repeated, so entry numbers and album numbers drift
 * apart; albumOf keeps the link that TargetOfEntry reads.
 */
#include "upload/upload_albums.h"

#include <optional>

#include "services/service_text.h"

const wchar_t* const DefaultAlbumTitle = L"Default";

UploadAlbumList ListUploadAlbums(const std::vector<std::wstring>& titles)
{
    UploadAlbumList list;
    list.entries.push_back(DefaultAlbumTitle);
    list.albumOf.push_back(-1);
    for (size_t i = 0; i < titles.size(); ++i) {
        // For the titles A, Default, B the entries are Default, A, B, albumOf is -1, 0, 2 and
        // defaultAlbum is 1.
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

std::vector<std::wstring> StorageAlbumTitles(std::string_view fileBytes)
{
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    constexpr size_t MaxAlbumName = 259;
    if (fileBytes.substr(0, Bom.size()) == Bom)
        fileBytes.remove_prefix(Bom.size());
    std::vector<std::wstring> titles;
    while (!fileBytes.empty()) {
        const size_t end = fileBytes.find('\n');
        std::string_view line = fileBytes.substr(0, end);
        // A last line without a newline uses up the rest. After a final newline nothing remains,
        // so the loop ends without adding an empty title.
        fileBytes.remove_prefix(end == std::string_view::npos ? fileBytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::optional<std::wstring> title = Utf8ToWide(line);
        if (!title || title->size() > MaxAlbumName || *title == L"_thumbnails")
            continue;
        titles.push_back(*title);
    }
    return titles;
}
