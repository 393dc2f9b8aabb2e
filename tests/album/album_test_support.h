// What the album tests share: album files built and read byte by byte from the file layout
// (independently of the program's reader and writer), the built program as the module of the
// style images, and small photo files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "album/album_document.h"
#include "foundation/gdiplus_handles.h"

namespace albumtest {

// ---- Building files -------------------------------------------------------------------------

std::string I32(int32_t value);
std::string Utf16(const std::wstring& text);
std::string Slot(const RECT& place = RECT{}, const std::string& photo = std::string(),
                 const std::wstring& caption = std::wstring());
std::string Side(int32_t kind, const std::vector<std::string>& slots);
std::string Page(int32_t templateIndex, const std::vector<std::string>& sides);
std::string Album(const std::vector<std::string>& pages, int32_t coverStyle = 0,
                  const std::string& preview = std::string());
// The cover page of cover style 0: photo in slot 0, the title as slot 1's caption.
std::string CoverPage(const std::string& photo = std::string(), const std::wstring& title = std::wstring());

// ---- Reading files ----------------------------------------------------------------------------

struct ParsedSlot {
    RECT place{};
    std::string photo;
    std::wstring caption;
};
struct ParsedSide {
    int32_t kind = 0;
    std::vector<ParsedSlot> slots;
};
struct ParsedPage {
    int32_t templateIndex = 0;
    std::vector<ParsedSide> sides;
};
struct ParsedAlbum {
    std::string magic;
    std::string preview;
    int32_t coverStyle = 0;
    std::vector<ParsedPage> pages;
    size_t size = 0;  // bytes the structure took
};
// Reads a whole file the way the layout describes it; false at the first field that is short.
bool ParseAlbumBytes(const std::string& bytes, ParsedAlbum& out);

// ---- Files and modules ----------------------------------------------------------------------------

// The built program, whose PNG resources hold the style images.
HMODULE ProgramModule();
// A picture file of the size in the format of the MIME type ("image/png", "image/jpeg", ...).
std::string EncodePicture(GpBitmap* bitmap, const wchar_t* mimeType);
std::string SolidPicture(int width, int height, Gdiplus::ARGB colour, const wchar_t* mimeType);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
// Decodes picture bytes (null when they do not decode).
BitmapPtr DecodePicture(const std::string& bytes);

// An album of the cover style, templates built from the program's images, with a cover page and
// `inner` pages of the page style; the cover photo and then, page by page, the used slots of the
// left side and then of the right side take photos[k] in turn (paths; none when they run out).
// Made through the album's own operations.
std::unique_ptr<CAlbum> MakeAlbum(const std::wstring& file, int coverStyle, const std::wstring& title,
                                  int inner, int pageStyle, const std::vector<std::wstring>& photos);

// The book's test album: cover style 0 titled "Colours", three inner pages of style 1, each side's
// photo (the cover's first, then page by page left and right) a solid picture of a colour of its
// own, written into folder; saved to file. Needs the program's module as InstanceHandle.
extern const Gdiplus::ARGB ColourAlbumColours[7];
bool SaveColourAlbum(const std::wstring& folder, const std::wstring& file);

// A pixel of a picture whose colour the layout fixes.
struct ColourProbe {
    const char* what;
    int x;
    int y;
    Gdiplus::ARGB colour;
};
// Expects every probed pixel within tolerance of its colour; a failure names the probe.
void ExpectColours(GpBitmap* picture, const std::vector<ColourProbe>& probes, int tolerance);

// A file in build/album-shots, where the tests leave pictures to look at.
std::wstring ShotPath(const wchar_t* name);

// My Pictures\PictovaAlbumTemp\, and this program's folder in it (where its albums' folders go).
std::wstring WorkRoot();
std::wstring ProcessWorkFolder();

}  // namespace albumtest
