/*
 * Recognises album files and fetches their cover picture from the first bytes; the checked reader
 * opens the file twice, so a file accepted while another program writes it can still give no
 * picture.
 */
#include "album/album_file.h"

#include <vector>

#include "album/album_file_io.h"
#include "album/album_format.h"
#include "foundation/image_helpers.h"

bool IsAlbumFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    // A file another program is writing is still looked at.
    const UniqueFile file = OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    uint64_t size = 0;
    uint8_t head[AlbumMagicSize];
    return file && FileSize(file.get(), size) && size > AlbumMagicSize && ReadExactly(file.get(), head, sizeof head) &&
           HasAlbumMagic(head, sizeof head, size);
}

BitmapPtr ReadAlbumPreview(const std::wstring& path)
{
    if (path.empty())
        return {};
    const UniqueFile file = OpenForReading(path);
    uint64_t size = 0;
    uint8_t head[AlbumPreviewOffset];
    uint32_t length = 0;
    // The length comes from the file, so it is capped before it sizes the buffer.
    if (!file || !FileSize(file.get(), size) || size < sizeof head || !ReadExactly(file.get(), head, sizeof head) ||
        !LocateAlbumPreview(head, sizeof head, size, &length) || length > AlbumMaxPreviewBytes)
        return {};
    std::vector<BYTE> preview(length);
    // The head read ended at AlbumPreviewOffset, so the preview's bytes come next without a seek.
    if (!ReadExactly(file.get(), preview.data(), preview.size()))
        return {};
    return LoadPictureFromMemory(preview.size(), preview.data());
}

BitmapPtr ReadAlbumPreviewChecked(const std::wstring& path)
{
    return IsAlbumFile(path) ? ReadAlbumPreview(path) : BitmapPtr();
}
