// Files as the album's own readers and writers use them: whole reads and writes, and the album
// file an opened album's photos stay in until one is needed as a file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/win_handles.h"

// Bytes moved per read or write: photos pass through in pieces of this size.
constexpr size_t AlbumChunkBytes = 1 << 20;
// A cover preview is a few tens of kilobytes; anything beyond this is not a preview.
constexpr uint32_t AlbumMaxPreviewBytes = 64u << 20;

UniqueFile OpenForReading(const std::wstring& path, DWORD share = FILE_SHARE_READ);
bool FileSize(HANDLE file, uint64_t& size);
bool SeekTo(HANDLE file, uint64_t offset);
// Exactly count bytes, read or written in pieces of at most AlbumChunkBytes; false otherwise.
bool ReadExactly(HANDLE file, void* out, size_t count);
bool WriteExactly(HANDLE file, const void* in, size_t count);

// Where a photo read from an album file lies in that file.
struct AlbumStoredPhoto {
    uint64_t offset = 0;
    uint32_t length = 0;  // 0: no photo
    int width = 0;        // the size the photo's header declares; 0 x 0 when it declares none
    int height = 0;
};

// The album file an opened album's photos stay in, as it was when it was read (its size and
// last write). Photos are only ever taken from that very file: one that another program has
// changed or removed since gives no photo rather than a wrong one.
class AlbumPhotoSource {
public:
    // Remembers the file at path as it is now; false (and nothing remembered) when its size or
    // time cannot be read.
    bool Remember(const std::wstring& path);
    void Forget() { *this = AlbumPhotoSource(); }
    const std::wstring& Path() const { return path_; }
    uint64_t Size() const { return size_; }
    // Whether the photo lies wholly inside the file as it was remembered.
    bool Holds(const AlbumStoredPhoto& photo) const;
    // The file opened for reading when it is still the one remembered; an empty handle otherwise.
    UniqueFile Open() const;

private:
    std::wstring path_;
    uint64_t size_ = 0;
    FILETIME written_{};
};
