#include "foundation/path_helpers.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>

std::wstring ProgramFolder;

namespace {

// CopyFileNamePart and GetFolderOfPath keep their texts this much shorter than
// the path limit, so the folder built from them still has room for a name.
constexpr size_t NamePartLimit = 252;

bool EndsWithBackslash(const std::wstring& text) { return !text.empty() && text.back() == L'\\'; }

DWORD AttributesOf(const std::wstring& path)
{
    if (!FitsPathLimit(path))
        return INVALID_FILE_ATTRIBUTES;
    std::wstring copy = path;
    // C:\Photos\ and C:\Photos name the same thing.
    if (EndsWithBackslash(copy))
        copy.pop_back();
    return GetFileAttributesW(copy.c_str());
}

bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

// Writes every byte, in chunks WriteFile can take.
bool WriteAll(HANDLE file, const BYTE* bytes, size_t count)
{
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk)
            return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool ReadAll(HANDLE file, BYTE* bytes, size_t count)
{
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(file, bytes, chunk, &read, nullptr) || read == 0)
            return false;  // an error, or the file got shorter while we read it
        bytes += read;
        count -= read;
    }
    return true;
}

// The same path in the \\?\ form, which the system takes beyond 259 characters.
// Only the temporary name beside a target of up to 259 characters needs it.
std::wstring ExtendedLengthPath(const std::wstring& path)
{
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return {};
    full.resize(length);
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0)
        return full;
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Creates a new temporary file beside the target; the name is unique to this
// process and call, so two writers never share one.
UniqueFile CreateTemporaryBeside(const std::wstring& target, std::wstring& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring base = ExtendedLengthPath(target);
    if (base.empty())
        return UniqueFile();
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = base + L"." + FormatHexDigits(GetCurrentProcessId(), 8) + FormatHexDigits(counter++, 8) + L".tmp";
        UniqueFile file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return UniqueFile();
}

// The unique names in the order they are offered: widths 1 to 5, each with min(16^w, 1000)
// names (the counter runs to 999 and the names keep w digits, so 3E7 is the last of width 3).
struct NameWidth {
    int width;
    unsigned count;
};
constexpr NameWidth NameWidths[] = {{1, 16}, {2, 256}, {3, 1000}, {4, 1000}, {5, 1000}};
constexpr unsigned NameCount = 16 + 256 + 1000 + 1000 + 1000;

std::wstring NameAt(unsigned position)
{
    for (const NameWidth& w : NameWidths) {
        if (position < w.count)
            return FormatHexDigits(position, w.width);
        position -= w.count;
    }
    return {};
}

// What a name search learns about one candidate.
enum class NameClaim {
    Taken,   // a file or folder has the name: go on with the next
    Free,    // nothing has it (the caller makes it later)
    Made,    // the search's caller made it just now
    Failed,  // no name can be made here (the folder is missing...): stop
};
using ClaimName = std::function<NameClaim(const std::wstring& candidatePath)>;

// Refuses a folder too long for the widest names (path unchanged); else gives it its backslash.
bool PrepareNameFolder(std::wstring& path, const std::wstring& suffix)
{
    const size_t extensionChars = suffix.empty() ? 0 : suffix.size() - 1;
    if (path.size() + extensionChars + 5 >= MaxPathChars)
        return false;
    AppendBackslash(path);
    return true;
}

// Offers the names at positions [first, end) of the folder (with its backslash) to `claim`,
// each once, in order; the position of the name it settled on, or nothing. Names only get
// longer, so the first one past the path limit ends the search.
std::optional<unsigned> OfferNames(const std::wstring& folder, const std::wstring& suffix, unsigned first,
                                   unsigned end, const ClaimName& claim, NameClaim& outcome)
{
    outcome = NameClaim::Taken;
    for (unsigned position = first; position < end; ++position) {
        const std::wstring candidate = folder + NameAt(position) + suffix;
        if (!FitsPathLimit(candidate))
            return std::nullopt;
        outcome = claim(candidate);
        if (outcome == NameClaim::Failed)
            return std::nullopt;
        if (outcome != NameClaim::Taken)
            return position;
    }
    return std::nullopt;
}

// Where the search for a free name in a folder starts: before this position every name was
// found taken when last looked at. Kept per folder and suffix (without case) for the life of
// the process, so that filling a folder costs one look per name instead of one per name
// taken before it. A name freed meanwhile below the mark is found again only when everything
// above it is taken.
class NameMarks {
public:
    unsigned Get(const std::wstring& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = marks_.find(key);
        return found == marks_.end() ? 0 : found->second;
    }
    void Set(const std::wstring& key, unsigned position)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        marks_[key] = position;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::wstring, unsigned> marks_;
};

NameMarks& UniqueNameMarks()
{
    static NameMarks marks;
    return marks;
}

// The search behind the file system helpers: from the folder's mark on, then, when nothing
// above it was free, from the start up to it.
bool MakeMarkedUniqueName(std::wstring& path, const std::wstring& suffix, const ClaimName& claim)
{
    if (!PrepareNameFolder(path, suffix))
        return false;
    std::wstring key = path + suffix;
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    const unsigned mark = std::min(UniqueNameMarks().Get(key), NameCount);
    NameClaim outcome = NameClaim::Taken;
    std::optional<unsigned> position = OfferNames(path, suffix, mark, NameCount, claim, outcome);
    if (!position && outcome != NameClaim::Failed && mark > 0)
        position = OfferNames(path, suffix, 0, mark, claim, outcome);
    if (!position)
        return false;
    UniqueNameMarks().Set(key, outcome == NameClaim::Made ? *position + 1 : *position);
    path += NameAt(*position) + suffix;
    return true;
}

NameClaim ClaimIfAbsent(const std::wstring& candidate)
{
    return PathExists(candidate) ? NameClaim::Taken : NameClaim::Free;
}

// After a refused CreateFile or CreateDirectory: is the name taken, or can nothing be made?
NameClaim ClaimRefused(const std::wstring& candidate, DWORD error)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return NameClaim::Taken;
    // A folder of the name refuses a file with "access denied".
    return error == ERROR_ACCESS_DENIED && PathExists(candidate) ? NameClaim::Taken : NameClaim::Failed;
}

// Stores a field of the BMP headers, little-endian.
void PutLe(std::vector<BYTE>& out, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

bool AppendBackslash(std::wstring& path)
{
    if (EndsWithBackslash(path))
        return true;
    if (path.size() + 1 >= MaxPathChars)
        return false;
    path += L'\\';
    return true;
}

bool GetFileNameOfPath(std::wstring& out, const std::wstring& path)
{
    if (!FitsPathLimit(path))
        return false;
    // The last non-empty component: trailing backslashes are skipped.
    const size_t end = path.find_last_not_of(L'\\');
    if (end == std::wstring::npos) {
        out.clear();
        return true;
    }
    const size_t slash = path.rfind(L'\\', end);
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    out = path.substr(start, end + 1 - start);
    return true;
}

bool CopyFileNamePart(const std::wstring& path, std::wstring& out)
{
    if (path.size() >= NamePartLimit || out.size() >= NamePartLimit)
        return false;
    const size_t slash = path.rfind(L'\\');
    out = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return true;
}

bool GetFolderOfPath(std::wstring& out, const std::wstring& path)
{
    if (path.size() >= NamePartLimit || out.size() >= NamePartLimit)
        return false;
    std::wstring work = path;
    if (EndsWithBackslash(work))
        work.pop_back();
    std::wstring name;
    if (!CopyFileNamePart(work, name))
        return false;
    // Cut the path where its last copy of the name starts (an empty name cuts nothing).
    out = path.substr(0, path.rfind(name));
    AppendBackslash(out);
    return true;
}

bool GetProgramFolder()
{
    wchar_t file[MaxPathChars] = {};
    const DWORD length = GetModuleFileNameW(nullptr, file, MaxPathChars);
    if (length == 0 || length >= MaxPathChars)
        return false;
    std::wstring folder;
    if (!GetFolderOfPath(folder, std::wstring(file, length)))
        return false;
    ProgramFolder = std::move(folder);
    return true;
}

std::wstring ProgramDataFolder()
{
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) || !appData[0])
        return {};
    std::wstring folder = appData;
    AppendBackslash(folder);
    folder += L"TAVO\\Pictova\\";
    const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (!FitsPathLimit(folder) || (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS))
        return {};
    return folder;
}

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PathExists(const std::wstring& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

FileKind GetFileKind(const std::wstring& path)
{
    static const struct {
        const wchar_t* extension;
        FileKind kind;
    } kinds[] = {
        {L"bmp", FileKindBmp},   {L"jpg", FileKindJpeg}, {L"jpeg", FileKindJpeg},
        {L"gif", FileKindGif},   {L"tif", FileKindTiff}, {L"tiff", FileKindTiff},
        {L"png", FileKindPng},   {L"album", FileKindAlbum}, {L"pdf", FileKindPdf},
    };
    std::wstring name;
    if (path.empty() || !GetFileNameOfPath(name, path))
        return 0;
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == name.size())
        return 0;
    const std::wstring extension = name.substr(dot + 1);
    for (const auto& entry : kinds) {
        if (EqualsIgnoringCase(extension, entry.extension))
            return entry.kind;
    }
    return 0;
}

int64_t GetFileSizeAndTime(uint64_t* outSize, const std::wstring& path)
{
    if (outSize)
        *outSize = 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!FitsPathLimit(path) || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    if (outSize)
        *outSize = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                data.ftLastWriteTime.dwLowDateTime);
}

std::wstring FormatHexDigits(unsigned value, int width)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out(std::max(width, 0), L'0');
    for (auto it = out.rbegin(); it != out.rend() && value != 0; ++it, value >>= 4)
        *it = digits[value & 15];
    return out;
}

bool MakeUniqueName(std::wstring& path, const std::wstring& suffix, const NameTaken& taken)
{
    if (!PrepareNameFolder(path, suffix))
        return false;
    NameClaim outcome = NameClaim::Taken;
    const std::optional<unsigned> position = OfferNames(
        path, suffix, 0, NameCount,
        [&taken](const std::wstring& candidate) { return taken(candidate) ? NameClaim::Taken : NameClaim::Free; },
        outcome);
    if (!position)
        return false;
    path += NameAt(*position) + suffix;
    return true;
}

// A name is taken by a file and by a folder alike: either would stop the new one from
// being made.
bool MakeUniqueFolderName(std::wstring& path) { return MakeMarkedUniqueName(path, std::wstring(), ClaimIfAbsent); }

bool MakeUniqueFileName(const std::wstring& extension, std::wstring& folder)
{
    return MakeMarkedUniqueName(folder, L"." + extension, ClaimIfAbsent);
}

bool CreateUniqueFolder(std::wstring& path)
{
    return MakeMarkedUniqueName(path, std::wstring(), [](const std::wstring& candidate) {
        return CreateDirectoryW(candidate.c_str(), nullptr) ? NameClaim::Made : ClaimRefused(candidate, GetLastError());
    });
}

bool WriteJpegBufferToUniqueFile(std::wstring* outPath, const BYTE* bytes, size_t count, const std::wstring& folder)
{
    if (!bytes || count == 0 || folder.empty())
        return false;
    std::wstring path = folder;
    UniqueFile file;
    // The name is taken by creating the file (CREATE_NEW): a name another writer took first,
    // in this process or another, is refused and the next one tried.
    const auto create = [&file](const std::wstring& candidate) {
        file = UniqueFile(CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        return file ? NameClaim::Made : ClaimRefused(candidate, GetLastError());
    };
    if (!MakeMarkedUniqueName(path, L".jpg", create))
        return false;
    const bool written = WriteAll(file.get(), bytes, count);
    file.reset();
    if (!written) {
        // A short JPEG would only confuse whoever finds it later.
        DeleteFileW(path.c_str());
        return false;
    }
    if (outPath)
        *outPath = path;
    return true;
}

bool ReadFileHead(const std::wstring& path, size_t count, std::vector<BYTE>& out)
{
    const UniqueFile handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle || count > MAXDWORD)
        return false;
    out.resize(count);
    DWORD read = 0;
    if (!ReadFile(handle.get(), out.data(), static_cast<DWORD>(count), &read, nullptr))
        return false;
    out.resize(read);
    return true;
}

size_t ReadWholeFile(std::vector<BYTE>& buffer, const std::wstring& path)
{
    if (!FitsPathLimit(path))
        return 0;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > MaxWholeFileBytes)
        return 0;
    std::vector<BYTE> bytes;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!ReadAll(file.get(), bytes.data(), bytes.size()))
        return 0;
    buffer.swap(bytes);
    return buffer.size();
}

bool WriteFileReplacingWith(const std::wstring& path, const std::function<bool(HANDLE file)>& write)
{
    if (path.empty() || !FitsPathLimit(path))
        return false;
    // A read-only file is not ours to replace (Wine's MoveFileEx would replace it anyway).
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    std::wstring tempPath;
    bool written = false;
    {
        UniqueFile file = CreateTemporaryBeside(path, tempPath);
        if (!file)
            return false;
        written = write(file.get());
    }
    if (written && MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(tempPath.c_str());
    return false;
}

bool WriteFileReplacing(const std::wstring& path, const void* bytes, size_t count)
{
    if (!bytes && count > 0)
        return false;
    return WriteFileReplacingWith(
        path, [&](HANDLE file) { return WriteAll(file, static_cast<const BYTE*>(bytes), count); });
}

size_t BmpRowBytes(int width, int bitsPerPixel)
{
    if (width <= 0 || bitsPerPixel <= 0)
        return 0;
    return static_cast<size_t>((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4);
}

bool BuildBmpInMemory(int width, const void* pixels, int height, int bitsPerPixel,
                      const RGBQUAD* colors, int colorCount, std::vector<BYTE>& out)
{
    constexpr size_t FileHeaderBytes = 14;
    constexpr size_t InfoHeaderBytes = 40;
    // Nothing sensible can be written for these; the sizes would not fit the 32-bit fields either.
    if (!pixels || width <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return false;
    const uint32_t entries = colors && colorCount > 0 ? static_cast<uint32_t>(colorCount) : 0;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
    const uint64_t rowBytes = BmpRowBytes(width, bitsPerPixel);
    if (rows > UINT32_MAX / rowBytes)
        return false;
    const uint64_t imageBytes = rows * rowBytes;
    const uint64_t infoBytes = InfoHeaderBytes + 4ull * entries;
    const uint64_t totalBytes = FileHeaderBytes + infoBytes + imageBytes;
    if (totalBytes > UINT32_MAX || totalBytes > SIZE_MAX)
        return false;

    std::vector<BYTE> bytes;
    try {
        bytes.assign(static_cast<size_t>(totalBytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe(bytes, 2, static_cast<uint32_t>(totalBytes), 4);
    PutLe(bytes, 10, static_cast<uint32_t>(FileHeaderBytes + infoBytes), 4);
    PutLe(bytes, 14, InfoHeaderBytes, 4);
    PutLe(bytes, 18, static_cast<uint32_t>(width), 4);
    PutLe(bytes, 22, static_cast<uint32_t>(height), 4);
    PutLe(bytes, 26, 1, 2);
    PutLe(bytes, 28, static_cast<uint32_t>(bitsPerPixel), 2);
    // At 16 and 32 bits the entries are the channel masks; at the palette depths they
    // are the palette, which bit-field compression would make unreadable.
    const bool bitFields = entries > 0 && (bitsPerPixel == 16 || bitsPerPixel == 32);
    PutLe(bytes, 30, bitFields ? BI_BITFIELDS : BI_RGB, 4);
    // Image size and both resolutions stay 0.
    PutLe(bytes, 46, entries, 4);
    PutLe(bytes, 50, entries, 4);
    if (entries > 0)
        std::memcpy(&bytes[FileHeaderBytes + InfoHeaderBytes], colors, 4u * entries);
    if (imageBytes > 0)
        std::memcpy(&bytes[static_cast<size_t>(FileHeaderBytes + infoBytes)], pixels, static_cast<size_t>(imageBytes));
    out.swap(bytes);
    return true;
}

bool WriteBmpFile(int colorCount, const void* pixels, int width, int height, int bitsPerPixel,
                  const RGBQUAD* colors, const std::wstring& path)
{
    std::vector<BYTE> bytes;
    return BuildBmpInMemory(width, pixels, height, bitsPerPixel, colors, colorCount, bytes) &&
           WriteFileReplacing(path, bytes.data(), bytes.size());
}

void FillRectBlack(HDC dc, const RECT& rect)
{
    const UniqueBrush black(CreateSolidBrush(RGB(0, 0, 0)));
    if (dc && black)
        FillRect(dc, &rect, black.get());
}

UniqueBitmap CreateBlackDibSection(int width, int height)
{
    if (width <= 0 || height <= 0)
        return UniqueBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return UniqueBitmap();
    const UniqueMemDC dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return UniqueBitmap();
    {
        const SelectionGuard select(dc.get(), bitmap.get());
        FillRectBlack(dc.get(), RECT{0, 0, width, height});
    }
    GdiFlush();
    return bitmap;
}

UniqueBitmap CaptureScreenDib()
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    UniqueBitmap bitmap = CreateBlackDibSection(width, height);
    if (!bitmap)
        return bitmap;
    const WindowDC screen(nullptr);
    const UniqueMemDC dc(CreateCompatibleDC(screen.get()));
    if (screen && dc) {
        const SelectionGuard select(dc.get(), bitmap.get());
        BitBlt(dc.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    return bitmap;
}

bool SaveDibAsBmpFile(HBITMAP bitmap, const std::wstring& path)
{
    if (!bitmap || path.empty())
        return false;
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits)
        return false;
    GdiFlush();
    // The header's height keeps the section's row order (negative for top-down).
    return WriteBmpFile(0, section.dsBm.bmBits, section.dsBmih.biWidth, section.dsBmih.biHeight,
                        section.dsBmih.biBitCount, nullptr, path);
}

bool CaptureScreenToBmpFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    const UniqueBitmap screen = CaptureScreenDib();
    return SaveDibAsBmpFile(screen.get(), path);
}
