/*
 * Moves whole blocks of bytes through Win32 file handles and recognises an album file again by its
 * size and last write time. Remember takes that snapshot, Holds checks a photo's range against it,
 * and Open compares a fresh handle with it. Failures come back as false or an empty handle.
 */
#include "album/album_file_io.h"

#include <algorithm>

namespace {

bool SizeAndTime(HANDLE file, uint64_t& size, FILETIME& written)
{
    return FileSize(file, size) && GetFileTime(file, nullptr, nullptr, &written);
}

}  // namespace

UniqueFile OpenForReading(const std::wstring& path, DWORD share)
{
    return UniqueFile(
        CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

bool FileSize(HANDLE file, uint64_t& size)
{
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(file, &value) || value.QuadPart < 0)
        return false;
    size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool SeekTo(HANDLE file, uint64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    // An offset above INT64_MAX would turn negative in the cast, so no seek is tried with it.
    return offset <= static_cast<uint64_t>(INT64_MAX) && SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

bool ReadExactly(HANDLE file, void* out, size_t count)
{
    auto* bytes = static_cast<BYTE*>(out);
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min(count, AlbumChunkBytes));
        DWORD read = 0;
        // A short read goes on with the rest; zero bytes means the file ended early, and without
        // this test the loop would never end.
        if (!ReadFile(file, bytes, part, &read, nullptr) || read == 0)
            return false;
        bytes += read;
        count -= read;
    }
    return true;
}

bool WriteExactly(HANDLE file, const void* in, size_t count)
{
    const auto* bytes = static_cast<const BYTE*>(in);
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min(count, AlbumChunkBytes));
        DWORD written = 0;
        if (!WriteFile(file, bytes, part, &written, nullptr) || written != part)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool AlbumPhotoSource::Remember(const std::wstring& path)
{
    Forget();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    path_ = path;
    size_ = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    written_ = data.ftLastWriteTime;
    return true;
}

bool AlbumPhotoSource::Holds(const AlbumStoredPhoto& photo) const
{
    // Subtracting from size_ avoids an overflow in offset + length: with size_ 100 and offset 90,
    // length 10 fits and 11 does not.
    return !path_.empty() && photo.length > 0 && photo.offset <= size_ && photo.length <= size_ - photo.offset;
}

UniqueFile AlbumPhotoSource::Open() const
{
    if (path_.empty())
        return UniqueFile();
    UniqueFile file = OpenForReading(path_);
    uint64_t size = 0;
    FILETIME written{};
    // Compared through the open handle, whose sharing mode keeps new writers out, so the file
    // tested is the one the caller reads.
    if (!file || !SizeAndTime(file.get(), size, written) || size != size_ ||
        CompareFileTime(&written, &written_) != 0)
        return UniqueFile();
    return file;
}
