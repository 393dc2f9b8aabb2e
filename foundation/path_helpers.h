// Path texts, existence tests, file kinds, unique hexadecimal names, whole-file
// reads and writes, BMP files and screen capture to a BMP file.
//
// Paths are UTF-16 texts of at most MaxPathChars - 1 (259) characters; helpers
// refuse longer ones. Results: true for success, false for failure.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_kind.h"
#include "foundation/win_handles.h"

constexpr int MaxPathChars = 260;
// Fits the system's path limit, terminator included.
inline bool FitsPathLimit(const std::wstring& path) { return path.size() < MaxPathChars; }

// The folder of the running executable, with a trailing backslash (set by GetProgramFolder).
extern std::wstring ProgramFolder;

void AppendBackslash(std::wstring& path);
bool GetFileNameOfPath(std::wstring& out, const std::wstring& path);
bool CopyFileNamePart(const std::wstring& path, std::wstring& out);
bool GetFolderOfPath(std::wstring& out, const std::wstring& path);
bool GetProgramFolder();

bool FolderExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool PathExists(const std::wstring& path);

FileKind GetFileKind(const std::wstring& path);
// Last-write time of an existing file (not a folder) as a 64-bit file time, and its
// size in bytes; 0 and 0 otherwise.
int64_t GetFileSizeAndTime(uint64_t* outSize, const std::wstring& path);

// Unique names.
std::wstring FormatHexDigits(unsigned value, int width);
bool MakeUniqueFolderName(std::wstring& path);
bool MakeUniqueFileName(const std::wstring& extension, std::wstring& folder);
bool WriteJpegBufferToUniqueFile(std::wstring* outPath, const BYTE* bytes, size_t count, const std::wstring& folder);

// Files. ReadWholeFile refuses files above MaxWholeFileBytes.
constexpr uint64_t MaxWholeFileBytes = 1ull << 30;
size_t ReadWholeFile(std::vector<BYTE>& buffer, const std::wstring& path);
// Writes the bytes to a temporary file beside the path, then puts it in the path's
// place; a failed write leaves whatever was at the path untouched.
bool WriteFileReplacing(const std::wstring& path, const void* bytes, size_t count);

// BMP files from device-independent pixels: rows of ((width * bpp + 31) / 32) * 4 bytes,
// |height| of them; a negative height is written as it is (top-down).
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
