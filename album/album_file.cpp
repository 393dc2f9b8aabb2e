#include "album/album_file.h"

#include <cstring>

#include "foundation/win_handles.h"

bool IsAlbumFile(const std::wstring& path)
{
    static constexpr char Magic[] = "TAVO_ALBUM";
    constexpr DWORD MagicLength = sizeof Magic - 1;
    if (path.empty())
        return false;
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= MagicLength)
        return false;
    char head[MagicLength];
    DWORD read = 0;
    return ReadFile(file.get(), head, MagicLength, &read, nullptr) && read == MagicLength &&
           std::memcmp(head, Magic, MagicLength) == 0;
}
