// Path texts, existence tests, file kinds, unique hexadecimal names, whole-file
// reads and writes, BMP files and screen capture to a BMP file.
//
// Paths are UTF-16 texts of at most MaxPathChars - 1 (259) characters; helpers
// refuse longer ones. Results: true for success, false for failure.
#pragma once

#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/win_handles.h"

constexpr int MaxPathChars = 260;
// Fits the system's path limit, terminator included.
inline bool FitsPathLimit(const std::wstring& path) { return path.size() < MaxPathChars; }

// The folder of the running executable, with a trailing backslash (set by GetProgramFolder).
extern std::wstring ProgramFolder;

// Appends "\" unless the text ends with one; false (text unchanged) when that
// would take it past the path limit.
bool AppendBackslash(std::wstring& path);
// The last non-empty component ("Photos" for C:\Photos\).
bool GetFileNameOfPath(std::wstring& out, const std::wstring& path);
// The text after the last backslash. CopyFileNamePart and GetFolderOfPath refuse a
// path, or an old text in out, of 252 or more characters: callers pass an empty out.
bool CopyFileNamePart(const std::wstring& path, std::wstring& out);
// The folder with a trailing backslash: C:\Photos\a.jpg gives C:\Photos\, C:\Photos\ gives C:\.
bool GetFolderOfPath(std::wstring& out, const std::wstring& path);
bool GetProgramFolder();
// The program's data folder, the application-data folder's TAVO\Pictova\ (made when missing),
// with a trailing backslash; empty when it is unknown or cannot be made.
std::wstring ProgramDataFolder();

bool FolderExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool PathExists(const std::wstring& path);

FileKind GetFileKind(const std::wstring& path);
// Last-write time of an existing file (not a folder) as a 64-bit file time, and its
// size in bytes; 0 and 0 otherwise.
int64_t GetFileSizeAndTime(uint64_t* outSize, const std::wstring& path);

// Unique names: upper-case hexadecimal of widths 1 to 5 (0..F, 00..FF, 000..3E7,
// 0000..03E7, 00000..003E7), taken in that order. The path (in/out) becomes path\NAME or
// folder\NAME.extension; refused when its length plus the extension's plus 5 reaches 260, or
// the result would pass the path limit.
//
// The file system helpers remember, per folder, up to where every name was found taken, and
// look on from there: a name costs about one look at the file system, also in a folder the
// program has filled with thousands of them. They give the first name under which no file or
// folder exists, except one freed since below the remembered place, which they come back to
// when all above it are taken.
std::wstring FormatHexDigits(unsigned value, int width);
// A name nothing has yet. Two callers may be given the same name before either makes it;
// CreateUniqueFolder and WriteJpegBufferToUniqueFile are the ones that never are.
bool MakeUniqueFolderName(std::wstring& path);
bool MakeUniqueFileName(const std::wstring& extension, std::wstring& folder);
// Makes the folder path\NAME under a name nobody took before it (CreateDirectory refuses an
// existing one); path becomes the new folder.
bool CreateUniqueFolder(std::wstring& path);
// The plain search, from the first name on, asking `taken` about each name once: suffix is
// "" for folders, "." + extension for files.
using NameTaken = std::function<bool(const std::wstring& candidatePath)>;
bool MakeUniqueName(std::wstring& path, const std::wstring& suffix, const NameTaken& taken);
// Writes the bytes to a new folder\NAME.jpg, made with CREATE_NEW so that no other writer
// gets the same name; on failure no file is left behind.
bool WriteJpegBufferToUniqueFile(std::wstring* outPath, const BYTE* bytes, size_t count, const std::wstring& folder);

// Files. ReadWholeFile refuses files above MaxWholeFileBytes; on success the buffer
// is replaced (also by an empty one for an empty file), on failure it is unchanged.
constexpr uint64_t MaxWholeFileBytes = 1ull << 30;
size_t ReadWholeFile(std::vector<BYTE>& buffer, const std::wstring& path);
// The first bytes of a file, at most count; false when it cannot be opened or read.
bool ReadFileHead(const std::wstring& path, size_t count, std::vector<BYTE>& out);
// Writes the bytes to a temporary file beside the path, then puts it in the path's
// place; a failed write leaves whatever was at the path untouched. A read-only file
// at the path is not replaced.
bool WriteFileReplacing(const std::wstring& path, const void* bytes, size_t count);
// The same for content written by a function into the open temporary file; the function
// returns false when it could not write everything.
bool WriteFileReplacingWith(const std::wstring& path, const std::function<bool(HANDLE file)>& write);

// BMP files from device-independent pixels: rows of ((width * bpp + 31) / 32) * 4 bytes,
// |height| of them; a negative height is written as it is (top-down). Colour entries
// (written when both pointer and count are given) are the channel masks at 16 and
// 32 bits (bit-field compression) and the palette otherwise. WriteBmpFile replaces
// the file whole or not at all.
size_t BmpRowBytes(int width, int bitsPerPixel);
bool BuildBmpInMemory(int width, const void* pixels, int height, int bitsPerPixel,
                      const RGBQUAD* colors, int colorCount, std::vector<BYTE>& out);
bool WriteBmpFile(int colorCount, const void* pixels, int width, int height, int bitsPerPixel,
                  const RGBQUAD* colors, const std::wstring& path);

// Screen capture.
void FillRectBlack(HDC dc, const RECT& rect);
UniqueBitmap CreateBlackDibSection(int width, int height);
UniqueBitmap CaptureScreenDib();
bool SaveDibAsBmpFile(HBITMAP bitmap, const std::wstring& path);
bool CaptureScreenToBmpFile(const std::wstring& path);
