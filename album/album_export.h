// The album's export of its pages as JPEG files into a folder or as one PDF file.
//
// The rules (names, range, the target folder's state) are pure functions tests call without a
// window. The export itself runs on a worker: the GUI thread draws one page of the album at a
// time (the album is the GUI thread's) and hands a copy of its pixels over; the worker puts them
// on a white page of the export's size, writes the JPEG file and, for a PDF, the document at the
// end. At most
// ExportPagesInFlight pages are out at once, however long the album. Every file is written
// under a temporary name beside its own and renamed once whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"

// ---- Rules --------------------------------------------------------------------------------------

// A target of this many characters or more is refused before anything is written.
constexpr size_t ExportTargetLimit = 258;
inline bool IsExportTargetTooLong(const std::wstring& target) { return target.size() >= ExportTargetLimit; }

// The entries of the export's page list a range covers: from first - 1 while below last and below
// the number of entries (first and last 1-based; an empty list when the range starts beyond them).
std::vector<int> ExportRangeEntries(int first, int last, int entryCount);

// The folder of a JPEG export: the target without a trailing backslash, and its name (the part
// after the last backslash, all of it when there is none).
struct JpegExportFolder {
    std::wstring path;
    std::wstring name;
};
JpegExportFolder JpegExportFolderOf(const std::wstring& target);
// "<folder>\<name>_<page>.jpg", the file of the 1-based page.
std::wstring JpegExportFileName(const JpegExportFolder& folder, int page);
// "<work folder>\<page>.jpg", a PDF export's temporary page file.
std::wstring PdfWorkFileName(const std::wstring& workFolder, int page);
// The folder a PDF file lies in: the target cut at its last backslash (empty without one).
std::wstring PdfTargetFolder(const std::wstring& target);

// What making the JPEG export's folder came to.
enum class ExportFolderState {
    Made,       // made now: the export's own
    Existing,   // a folder of the user's: the export asks before writing its pages into it
    Refused,    // cannot be made or used (a file by that name, a hidden folder, a bad path)
};
// From CreateDirectory's result, its last error and the attributes of what is there.
ExportFolderState ExportFolderStateOf(bool created, DWORD error, DWORD attributes);

// A page's pixels as the worker gets them: rows of 4 bytes a pixel (B, G, R, A, not
// premultiplied), top row first, without gaps.
struct PagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};
// The page fitted whole and centred (scaled bilinearly) on a white page of width x height, its
// transparent parts over white: rows of 4 bytes a pixel (B, G, R, 255). Empty for a size of 0 or
// a page without all its pixels.
std::vector<uint8_t> ComposeOnWhitePage(const PagePixels& page, int width, int height);

// ---- The export ---------------------------------------------------------------------------------

constexpr int ExportPagesInFlight = 2;

// One file to write: the page (its index in the album) and the file's path.
struct ExportPageFile {
    int pageIndex = 0;
    std::wstring file;
};

struct ExportPlan {
    std::vector<ExportPageFile> pages;  // in page order
    int pixelWidth = 0;                 // each file's page size
    int pixelHeight = 0;
    int pixelsPerInch = 0;  // what each JPEG file's header says; 0: nothing
    // A PDF export: the document's path and its page size in points; empty for a JPEG export.
    std::wstring pdf;
    double pointWidth = 0;
    double pointHeight = 0;
    // A folder the export made for its own files (the PDF's page files), removed with them at the
    // end, whatever the outcome; empty when none.
    std::wstring workFolder;
    // The JPEG export's folder when the export made it: removed when the export fails and it
    // stayed empty.
    std::wstring madeFolder;
};

// Draws the picture of an album page, on the GUI thread; null when it cannot.
using ExportPageRenderer = std::function<BitmapPtr(int pageIndex)>;
// Runs on the GUI thread once the export has ended: written is true when every file was written.
using ExportFinished = std::function<void(bool written)>;

// Starts an export (GUI thread); false when one is running or the worker cannot start, and then
// nothing was done and finished is not called. Otherwise finished runs once, later.
bool StartAlbumExport(ExportPlan plan, ExportPageRenderer render, ExportFinished finished);
bool AlbumExportRunning();
// Asks a running export to stop: pages not yet written are not, the files it made for itself are
// removed, and it finishes as failed.
void CancelAlbumExport();
// At the program's end: stops the worker (after the page it is writing) and removes the folders a
// running export made for itself; its finished is not called.
void StopAlbumExport();
