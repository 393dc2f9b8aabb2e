// GDI+ bitmap helpers: load skin images and photos, make new bitmaps, place one image
// into a rectangle by a placement mode, fill rectangles, draw captions, and turn a
// bitmap into an in-memory BMP image. Every returned bitmap belongs to the caller.
// Colours are 0xAARRGGBB; rectangles are left, top, right, bottom (exclusive).
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/rect_geometry.h"

// The memory one picture may take decoded at its full size, at 4 bytes a pixel: 512 MiB, about
// 134 megapixels (a 100-megapixel camera's photos still open). A file whose header declares a
// larger picture is refused before anything is allocated for its pixels, and the user is told
// it is too large; decoding it could exhaust a tablet's memory.
constexpr uint64_t MaxPictureBytes = 512ull << 20;
constexpr uint64_t MaxImagePixels = MaxPictureBytes / 4;

// Whether a picture fits the budget above (and a bitmap's int sides).
bool FitsPictureBudget(uint64_t width, uint64_t height);

// How loading a picture file went: loaded; not readable (missing, empty, not a picture,
// damaged); or declaring a picture larger than MaxPictureBytes allows.
enum class PictureLoad { Loaded, Unreadable, TooLarge };

// With a module: the "PNG" resource of that name; without: the image file at that path.
BitmapPtr LoadImageResourceOrFile(const wchar_t* name, HMODULE module);
// The image file at the path, and how loading it went (outcome may be null).
BitmapPtr LoadImageFile(const wchar_t* path, PictureLoad* outcome);
BitmapPtr LoadPictureFromMemory(size_t count, const BYTE* bytes);
bool IsImageValid(GpBitmap* bitmap);
RECT GetBitmapRect(GpBitmap* bitmap);
// Index of the first encoder with that MIME type (case ignored), or -1.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);

BitmapPtr CreateFilledBitmap(int width, int height, Gdiplus::ARGB color);
BitmapPtr CloneBitmap(GpBitmap* source);
// Every pixel of source into target of the same size, exactly (32-bit ARGB); false when the sizes
// differ or either cannot be locked (target then unchanged). Far quicker than a GDI+ draw.
bool CopyBitmapPixels(GpBitmap* target, GpBitmap* source);
BitmapPtr CropBitmap(GpBitmap* source, int left, int top, int right, int bottom);
BitmapPtr ScaleBitmap(int width, GpBitmap* source, int height, int mode, bool keepCanvas, RECT* placed);

void DrawBitmapOnBitmap(GpBitmap* target, const RECT& dst, GpBitmap* source, const RECT* srcRect, int mode);
void DrawBitmapOnDC(HDC dc, GpBitmap* source, const RECT* srcRect, int mode, const RECT& dst);
void FillRectOnBitmap(GpBitmap* bitmap, Gdiplus::ARGB color, const RECT& rect);
// The same drawing on a graphics the caller keeps for many drawings (a page of a list): the
// mode is read as for the target kind; targetSize is the bitmap's size (ignored for a DC).
// Graphics made here draw in pixels.
GraphicsPtr CreateGraphicsOnBitmap(GpBitmap* bitmap);
GraphicsPtr CreateGraphicsOnDC(HDC dc);
void DrawBitmapOnGraphics(GpGraphics* graphics, DrawTarget target, SIZE targetSize, const RECT& dst,
                          GpBitmap* source, const RECT* srcRect, int mode);
void FillRectOnGraphics(GpGraphics* graphics, Gdiplus::ARGB color, const RECT& rect);
void FillRectOnDC(HDC dc, Gdiplus::ARGB color, const RECT& rect);

// The string format of the captions: centred, right-to-left when asked, one line unless wrap.
StringFormatPtr CreateCaptionFormat(bool rightToLeft, bool wrap);
// Where DrawTextFitted puts its text in the rectangle: the text as drawn (shortened with an
// end ellipsis when too wide) and its layout box. False when nothing would be drawn.
struct FittedText {
    std::wstring text;
    Gdiplus::RectF box;
};
bool LayoutFittedText(GpGraphics* graphics, const wchar_t* text, const wchar_t* face, float size, bool rightToLeft,
                      const RECT& rect, FittedText& out);
// The width of one line of text in the caption font (the face at size points, bold) as GDI+
// measures it on a bitmap; 0 when it cannot be measured.
float MeasureCaptionText(const wchar_t* text, const wchar_t* face, float size, bool rightToLeft);
// The height one line of the caption font takes as GDI+ lays it out (ascent, descent and the
// font's line gap); 0 when it cannot be measured.
float CaptionLineHeight(const wchar_t* face, float size);
// The height of the text wrapped in the width, in the skin face at size points, bold, as
// DrawTextWrapped draws it; 0 when it cannot be measured.
float MeasureWrappedTextHeight(const wchar_t* text, float size, bool rightToLeft, int width);
// The size a control's caption is drawn at so that it is not cut: its own size when the text fits
// the width, else the largest smaller one, in half points down to two thirds of it, that fits
// (the smallest of them when none does; the text is then shortened as DrawTextFitted does).
float CaptionSizeToFit(const wchar_t* text, const wchar_t* face, float size, bool rightToLeft, int width);
void DrawTextFitted(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, const wchar_t* face,
                    float size, bool rightToLeft, const RECT& rect);
// DrawTextFitted at the size CaptionSizeToFit gives for the rectangle's width: a text too wide
// shrinks before it is shortened. Returns the size drawn at.
float DrawTextShrunkToFit(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, const wchar_t* face,
                          float size, bool rightToLeft, const RECT& rect);
void DrawTextOnBitmap(const RECT& rect, Gdiplus::ARGB color, const wchar_t* face, float size, bool rightToLeft,
                      GpBitmap* bitmap, const wchar_t* text);
void DrawTextOnDC(Gdiplus::ARGB color, const wchar_t* face, float size, bool rightToLeft, const RECT& rect,
                  HDC dc, const wchar_t* text);
void DrawTextWrapped(GpGraphics* graphics, const wchar_t* text, Gdiplus::ARGB color, float size,
                     bool rightToLeft, const RECT& rect);
void DrawTextOnBitmapDefaultFont(Gdiplus::ARGB color, float size, const RECT& rect, GpBitmap* bitmap,
                                 const wchar_t* text);

// A complete top-down BMP image of the bitmap in its own pixel format (24 or 32 bits per
// pixel; other formats are written as 32-bit ARGB). out is left alone on failure.
bool BitmapToBmpData(GpBitmap* bitmap, std::vector<BYTE>& out);
