// Operations on whole pictures and files: save in a chosen format, window region from
// alpha, quarter-turn rotation, screen capture, scaled JPEG, contrast, folder deletion.
// Results only; none shows a message.
#pragma once

#include <windows.h>
#include <array>
#include <functional>
#include <string>

#include "foundation/file_kind.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

// Saves in the format of the path's extension. A path that names no image file (or a
// PDF) is a folder: a new file with a free hexadecimal name and the kind's extension is
// made there. outPath receives the path used. The file is written through a temporary
// file, so a failed save leaves an existing file as it was.
bool SaveImageToFile(GpBitmap* bitmap, FileKind kind, const std::wstring& path, std::wstring* outPath);

// The frames of an image file: pages of a TIFF, pictures of an animated GIF; 1 for a picture
// of one frame, 0 when the file cannot be read as an image.
UINT CountImageFrames(const std::wstring& path);

// The quality photos are saved at as JPEG: high, so that saving an edit costs no visible detail
// (the encoders' own default, 75, does).
constexpr int PhotoJpegQuality = 95;
// How SaveEditedJpeg wrote the file.
enum class JpegSaved { Failed, Unchanged, TurnedLosslessly, Encoded };
// Writes an edited photo over its JPEG file through a file beside it (a failure leaves the old
// file whole), keeping the file's metadata (see jpeg_metadata.h). A turn by degrees (90, 180,
// 270) of pixels otherwise unchanged is made losslessly when the photo's size allows; turns
// that came back to where they started (0, 360) leave the file as it is; else the bitmap
// makeEdited returns (the edited photo, already turned) is encoded at PhotoJpegQuality with the
// file's chroma sampling.
JpegSaved SaveEditedJpeg(const std::wstring& path, int degrees, bool pixelsChanged,
                         const std::function<BitmapPtr()>& makeEdited);
// The same written to another file: the source's metadata carried into the target, which is
// written through a file beside it; an unedited photo is copied as it is (Unchanged).
JpegSaved SaveEditedJpegAs(const std::wstring& source, const std::wstring& target, int degrees, bool pixelsChanged,
                           const std::function<BitmapPtr()>& makeEdited);

UniqueRegion CreateRegionFromAlpha(GpBitmap* bitmap);
BitmapPtr RotateImage(GpBitmap* bitmap, float angle);
BitmapPtr CaptureScreenBitmap();
bool SaveScaledJpeg(GpBitmap* bitmap, int width, int height, std::wstring& path);

// The contrast mapping of one level for channel values 0..255.
using ContrastTable = std::array<BYTE, 256>;
ContrastTable BuildContrastTable(int level);
// Changes the contrast in place and returns the bitmap, or a converted replacement.
// On failure returns null and the input is lost only if it was replaced.
BitmapPtr AdjustContrast(BitmapPtr bitmap, int level);

bool DeleteFolderTree(const std::wstring& path);
