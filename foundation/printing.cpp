/*
 * Works out page sizes and prints bitmaps centred on the printer's pages through GDI. PrinterDC
 * has to be set first: without it SetPrintPageSize gives 0 x 0 and PrintImages starts no job.
 * PrintImages opens the job and has PrintBitmapPage draw the pages, which takes its scaling from
 * PrintPageMapping. PrinterJobSettings stands apart from that path, using no globals and only
 * preparing a DEVMODE.
 */
#include "foundation/printing.h"

#include "foundation/win_handles.h"

#include <cstring>

HDC PrinterDC = nullptr;
int (*PrintWithDialogHook)(std::vector<BitmapPtr> pages, HWND owner, PrintFinished finished) = nullptr;
int PrintScaleChoice = 0;
double PrintPageWidth = 0;
double PrintPageHeight = 0;

namespace {

struct Paper {
    int code;
    double width;   // portrait, in inches
    double height;
};

// Inches per millimetre, since the table and the dpi values count in inches.
constexpr double Mm = 1.0 / 25.4;
constexpr Paper Papers[] = {
    {DMPAPER_LETTER, 8.5, 11},
    {DMPAPER_TABLOID, 11, 17},
    {DMPAPER_LEGAL, 8.5, 14},
    {DMPAPER_A3, 297 * Mm, 420 * Mm},
    {DMPAPER_A4, 210 * Mm, 297 * Mm},
    {DMPAPER_B4, 250 * Mm, 354 * Mm},
    {DMPAPER_B5, 176 * Mm, 250 * Mm},
};

}  // namespace

PageSize PrintPageSizeFor(int orientation, int paper, int dpiX, int dpiY)
{
    if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)
        return {0, 0};
    for (const Paper& p : Papers) {
        if (p.code != paper)
            continue;
        const bool portrait = orientation == DMORIENT_PORTRAIT;
        // Landscape swaps the paper's sides while each dpi stays with its axis: Letter at 600 x
        // 600 dpi gives 5100 x 6600 in portrait and 6600 x 5100 in landscape.
        const double width = portrait ? p.width : p.height;
        const double height = portrait ? p.height : p.width;
        return {width * dpiX, height * dpiY};
    }
    return {0, 0};
}

void SetPrintPageSize(int orientation, int paper)
{
    const int dpiX = PrinterDC ? GetDeviceCaps(PrinterDC, LOGPIXELSX) : 0;
    const int dpiY = PrinterDC ? GetDeviceCaps(PrinterDC, LOGPIXELSY) : 0;
    const PageSize size = PrintPageSizeFor(orientation, paper, dpiX, dpiY);
    PrintPageWidth = size.width;
    PrintPageHeight = size.height;
}

// Fits the bitmap to the page with its aspect kept. A 1200 x 800 bitmap on a 4000 x 6000 page
// compares 4000 * 800 with 6000 * 1200; the page is relatively narrower, so the viewport is 4000 x
// 2666 and the origin 2000, 3000.
PrintMapping PrintPageMapping(int pageWidth, int pageHeight, int bitmapWidth, int bitmapHeight, int scaleChoice)
{
    PrintMapping mapping{};
    if (pageWidth <= 0 || pageHeight <= 0 || bitmapWidth <= 0 || bitmapHeight <= 0) {
        mapping.empty = true;
        return mapping;
    }
    // The page is relatively wider than the picture when PW / PH > W / H; compared
    // without division so that no aspect is lost to integer rounding.
    const long long pw = pageWidth, ph = pageHeight, w = bitmapWidth, h = bitmapHeight;
    if (pw * h > ph * w)
        mapping.viewport = SIZE{static_cast<LONG>(ph * w / h), static_cast<LONG>(ph)};
    else
        mapping.viewport = SIZE{static_cast<LONG>(pw), static_cast<LONG>(pw * h / w)};
    // A window twice the bitmap's size halves the print. In the example above, choice 0 draws the
    // picture about 2000 pixels wide, any other choice the full 4000.
    const LONG factor = scaleChoice ? 1 : 2;
    mapping.window = SIZE{bitmapWidth * factor, bitmapHeight * factor};
    mapping.origin = POINT{pageWidth / 2, pageHeight / 2};
    mapping.empty = false;
    return mapping;
}

bool PrintBitmapPage(GpBitmap* bitmap, int scaleChoice, HDC dc)
{
    UINT width = 0, height = 0;
    if (!bitmap || !dc || gp::GdipGetImageWidth(bitmap, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(bitmap, &height) != Gdiplus::Ok)
        return false;
    // HORZRES and VERTRES give the printable area in device pixels, not the whole sheet.
    const PrintMapping mapping = PrintPageMapping(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                                  static_cast<int>(width), static_cast<int>(height), scaleChoice);
    if (mapping.empty)
        return false;

    // A device bitmap has no alpha: transparent parts go over white, the paper's colour.
    HBITMAP raw = nullptr;
    if (gp::GdipCreateHBITMAPFromBitmap(bitmap, &raw, 0xFFFFFFFF) != Gdiplus::Ok)
        return false;
    // The order of these three objects matters: they are destroyed in reverse, so the bitmap
    // leaves the memory DC before either is deleted.
    const UniqueBitmap pageBitmap(raw);
    const UniqueMemDC memory(CreateCompatibleDC(dc));
    if (!memory)
        return false;
    const SelectionGuard select(memory.get(), pageBitmap.get());

    // The mode comes first because GDI ignores extents in its default mode, and an isotropic
    // mapping needs the window extent set before the viewport extent.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, mapping.window.cx, mapping.window.cy, nullptr);
    SetViewportExtEx(dc, mapping.viewport.cx, mapping.viewport.cy, nullptr);
    SetViewportOrgEx(dc, mapping.origin.x, mapping.origin.y, nullptr);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // The origin lies at the page's centre, so starting at minus half the size centres the
    // picture: 1200 x 800 starts at -600, -400. BitBlt does the scaling, as the two DCs map units
    // differently.
    return BitBlt(dc, -w / 2, -h / 2, w, h, memory.get(), 0, 0, SRCCOPY) != 0;
}

// The container holds GpBitmap pointers, which are only borrowed here and not freed.
bool PrintImages(CPtrCtrl* pages)
{
    if (!PrinterDC || !pages || pages->IsEmpty())
        return false;
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"test";
    if (StartDocW(PrinterDC, &document) <= 0)
        return false;

    // A page that cannot be started or drawn is skipped, and the job then reports failure.
    bool everyPage = true;
    const int count = pages->GetCount();
    for (int i = 0; i < count; ++i) {
        auto* bitmap = static_cast<GpBitmap*>(pages->GetAt(i));
        if (!bitmap || StartPage(PrinterDC) <= 0) {
            everyPage = false;
            continue;
        }
        // After a failed drawing the page is still closed by EndPage, because StartPage has
        // already opened it.
        if (!PrintBitmapPage(bitmap, PrintScaleChoice, PrinterDC))
            everyPage = false;
        if (EndPage(PrinterDC) <= 0) {
            // Only a failed EndPage gives up the whole job; after other failures the remaining
            // pages are still tried.
            AbortDoc(PrinterDC);
            return false;
        }
    }
    EndDoc(PrinterDC);
    return everyPage;
}

std::vector<BYTE> PrinterJobSettings(const std::wstring& printer, const std::vector<BYTE>& base, int copies,
                                     int orientation, int paper)
{
    UniquePrinter handle;
    wchar_t* name = const_cast<wchar_t*>(printer.c_str());
    if (!OpenPrinterW(name, handle.put(), nullptr))
        return {};
    // Mode 0 asks for the size in bytes, which includes the driver's private data behind the
    // DEVMODEW. Errors are negative, hence the signed comparison below.
    const LONG size = DocumentPropertiesW(nullptr, handle.get(), name, nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DEVMODEW)))
        return {};
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEW*>(bytes.data());
    // The size test goes first: once it holds, base is at least a DEVMODEW long and dmSize can be
    // read, even if the caller passed an empty base.
    if (base.size() == bytes.size() && reinterpret_cast<const DEVMODEW*>(base.data())->dmSize == sizeof(DEVMODEW))
        std::memcpy(bytes.data(), base.data(), bytes.size());
    else if (DocumentPropertiesW(nullptr, handle.get(), name, mode, nullptr, DM_OUT_BUFFER) < 0)
        return {};
    mode->dmCopies = static_cast<short>(copies);
    mode->dmOrientation = static_cast<short>(orientation);
    mode->dmPaperSize = static_cast<short>(paper);
    // The driver heeds only members whose bits are set here.
    mode->dmFields |= DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
    // The driver checks them and fills in what follows from them.
    if (DocumentPropertiesW(nullptr, handle.get(), name, mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER) < 0)
        return {};
    return bytes;
}
