// The album editor's answer to a dropped photo, in the editor window on a saved album: from the
// end of the drop (the flying photo has landed and ApplyDrop puts it into its slot) until the
// spread is drawn again and painted, with the page list's picture of the page made anew. And
// the editor opened on an album of 50 photos (those album_bench makes) until its first spread
// is drawn: CreateAlbumEditor on the file until the page area's back buffer is composed and the
// window shown and painted (the closed book: the cover beside the help page); and until the work
// the editor leaves for its message loop is done and the queue is idle: what only finishes the
// first spread (the help card, and the corner hint's fold with page 1's halves it shows), then
// the panels and the page list's pictures.
//
//   editor_bench.exe PICTOVA_EXE [PHOTO]
// (PHOTO: the photo dropped; without it a 4000 x 3000 JPEG is made) prints editor_drop_redraw,
// editor_open_50_first_spread (bench/run.sh sets it against album_open_50_time),
// editor_open_50_settled, and editor_bare_window_time: a popup of the editor's size with nothing
// in it, created, shown and painted with a picture of the page area's size, the part of the
// first spread's time that is the window system's.
//
// As in the program, the editor's owner is the main window, which is made first and stays: the
// thread's first top-level window also costs Wine's input-method window, which opening the
// editor from the program never pays for.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "album/album_document.h"
#include "album/album_editor.h"
#include "album/editor_drawing.h"
#include "album/editor_input.h"
#include "album/editor_steps.h"
#include "album/page_list_panel.h"
#include "album/photo_strip.h"
#include "bench_album.h"
#include "bench_support.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/thumb_list.h"
#include "foundation/win_handles.h"

namespace {

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A photo of a camera's size, in a gradient that JPEG keeps small.
bool WriteCameraPhoto(const std::wstring& path)
{
    const BitmapPtr bitmap = CreateFilledBitmap(4000, 3000, 0xFF4080C0);
    if (!bitmap)
        return false;
    FillRectOnBitmap(bitmap.get(), 0xFFE0A020, RECT{1000, 700, 3000, 2300});
    return SaveImageToFile(bitmap.get(), FileKindJpeg, path, nullptr);
}

// A panel's list of `count` items with the text.
bool FillList(CThumbList& list, HWND owner, const std::wstring& text, int count)
{
    list.Init(owner);
    list.thumbWidth = list.thumbHeight = 75;
    const BitmapPtr thumb = CreateFilledBitmap(75, 75, 0xFF808080);
    for (int i = 0; i < count; ++i) {
        if (!list.AddBitmapItem(thumb.get(), text.c_str(), 0, 0))
            return false;
    }
    return true;
}

// The editor on an album of a cover and two empty pages of style 1, page 1 shown (as a tap on
// its page list item shows it).
HWND OpenEditorOnPage1(const std::wstring& file, CThumbList& pages)
{
    const auto album = BuildBenchAlbum(InstanceHandle, file, {}, 2);
    if (!album || !album->Save(file))
        return nullptr;
    const HWND editor = CreateAlbumEditor(file);
    Pump();
    return editor && FillList(pages, editor, L"page", 2) ? editor : nullptr;
}

// One drop of the photo on slot 0: released over the slot and flown there untimed, then the
// last tick of the drop animation timed: ApplyDrop puts the photo into the slot, the book is
// drawn again and painted, and the page list gets the page's new picture.
double TimedDrop(HWND editor, CThumbList& strip, const std::wstring& photo)
{
    const RECT slot = AlbumEditor.slots[0].window;
    AlbumEditor.dragSource = EditorDragSource{DragSourceKind::Photo, strip.GetItem(0)->id, 0, &strip};
    AlbumEditor.targetRect = RECT{300, 520, 375, 595};
    AlbumEditor.dropPoint = POINT{(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2};
    OnDragImageDropped(editor);
    if (!AlbumEditor.dropAnimating)
        return -1;
    while (!EqualRect(&AlbumEditor.currentRect, &AlbumEditor.targetRect))
        StepDropAnimation();
    const double start = NowMs();
    OnEditorTimer(editor, EditorDropTimerId);
    const double took = NowMs() - start;
    Pump();
    return AlbumEditor.album->pages[1]->left->slots[0].path == photo ? took : -1;
}

// Runs the editor's messages until the work it left for its loop is done and the queue is idle.
void PumpUntilSettled()
{
    for (;;) {
        Pump();
        if (!EditorStepsWaiting())
            return;
        MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, 0);
    }
}

struct EditorOpenTimes {
    double firstSpread = 1e9;  // until the first spread is in the page area's back buffer
    double settled = 1e9;      // until the panels and the page list's pictures followed it
};

// The editor opened on the album until the first spread is in its back buffer (CreateAlbumEditor
// composes it before it returns) and until what it left for the message loop is done, then closed
// untimed; the best of three of each, in ms (firstSpread < 0: it did not open).
EditorOpenTimes TimedEditorOpen(const std::wstring& file)
{
    EditorOpenTimes best;
    for (int run = 0; run < 3; ++run) {
        const double start = NowMs();
        const HWND editor = CreateAlbumEditor(file);
        const double firstSpread = NowMs() - start;
        if (!editor || !AlbumEditor.backBuffer || !AlbumEditor.album || AlbumEditor.album->GetPageCount() < 2)
            return EditorOpenTimes{-1, -1};
        PumpUntilSettled();
        const double settled = NowMs() - start;
        const CThumbList* pages = AlbumEditor.pageList.get();
        if (!pages || pages->GetCount() != AlbumEditor.album->GetPageCount() || !AlbumEditor.photoStripWindow)
            return EditorOpenTimes{-1, -1};
        best.firstSpread = std::min(best.firstSpread, firstSpread);
        best.settled = std::min(best.settled, settled);
        AlbumEditor.modified = false;
        SendMessageW(editor, WM_CLOSE, 0, 0);
        Pump();
        if (AlbumEditor.window)
            return EditorOpenTimes{-1, -1};
    }
    return best;
}

// The bare window: the page area's picture copied to its place, nothing erased.
LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    const HDC source = reinterpret_cast<HDC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    using namespace EditorLayout;
    BitBlt(dc, PageArea.left, PageArea.top, PageAreaWidth, PageAreaHeight, source, 0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}

// A popup of the editor's size owned by the main window, created, shown and painted; the best
// of three in ms, the windows destroyed untimed (-1: it could not be made).
double TimedBareWindow()
{
    const WNDCLASSW windowClass{0, BareWindowProc, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr,
                                nullptr, nullptr, L"PictovaBenchBareWindow"};
    RegisterClassW(&windowClass);
    // The page area's picture, filled once so that no run pays for its first writing.
    const UniqueMemDC source(CreateCompatibleDC(nullptr));
    const UniqueBitmap picture = CreateBlackDibSection(EditorLayout::PageAreaWidth, EditorLayout::PageAreaHeight);
    if (!source || !picture)
        return -1;
    const SelectionGuard select(source.get(), picture.get());
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = NowMs();
        UniqueWindow window(CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1024, 600, MainWindow,
                                            nullptr, windowClass.hInstance, nullptr));
        if (!window)
            return -1;
        SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(source.get()));
        ShowWindow(window.get(), SW_SHOW);
        UpdateWindow(window.get());
        best = std::min(best, NowMs() - start);
        window.reset();
        Pump();
    }
    return best;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    StartFigures();
    if (argc < 2)
        return BenchUsage("editor_bench PICTOVA_EXE [PHOTO]");
    BenchProgram program(argv[1]);
    if (!program.ok())
        return BenchFailed("editor_bench", "cannot load the program's resources from Pictova.exe");
    const UniqueModule language = LoadEnglishTexts(argv[1]);
    InitAlbumTemplates();
    const UniqueWindow mainWindow(CreateWindowExW(0, L"STATIC", L"Pictova", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 600,
                                                  nullptr, nullptr, nullptr, nullptr));
    if (!mainWindow)
        return BenchFailed("editor_bench", "could not make the main window");
    MainWindow = mainWindow.get();
    Pump();
    const std::wstring folder = TempPath(L"editor-bench");
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring photo = argc > 2 ? argv[2] : folder + L"\\camera.jpg";
    if (argc <= 2 && !WriteCameraPhoto(photo))
        return BenchFailed("editor_bench", "could not write the photo to drop");

    CThumbList pages;
    const HWND editor = OpenEditorOnPage1(folder + L"\\bench.album", pages);
    if (!editor)
        return BenchFailed("editor_bench", "could not open the editor on the album");
    AlbumEditor.dragSource = EditorDragSource{DragSourceKind::PageList, pages.GetItem(1)->id, 1, &pages};
    ApplyDrop(editor);
    CThumbList strip;
    if (AlbumEditor.currentPage != 1 || IsRectEmpty(AlbumEditor.slots[0].window) || !FillList(strip, editor, photo, 1))
        return BenchFailed("editor_bench", "could not show the album's first page");

    double best = 1e9;
    for (int run = 0; run < 4; ++run) {
        const double took = TimedDrop(editor, strip, photo);
        if (took < 0)
            return BenchFailed("editor_bench", "the dropped photo did not reach its slot");
        if (run > 0)  // the first run loads the style pictures
            best = std::min(best, took);
    }
    std::printf("editor_drop_redraw: %.1f ms\n", best);
    AlbumEditor.modified = false;
    SendMessageW(editor, WM_CLOSE, 0, 0);
    Pump();

    constexpr int OpenPhotos = 50;
    const std::wstring album50 = folder + L"\\album-50.album";
    const std::vector<std::wstring> photos = WriteNoisePhotos(folder, OpenPhotos);
    const auto made = photos.empty() ? nullptr : BuildBenchAlbum(InstanceHandle, album50, photos);
    if (!made || !made->Save(std::wstring()))
        return BenchFailed("editor_bench", "could not make and save the album of 50 photos");
    const EditorOpenTimes open = TimedEditorOpen(album50);
    if (open.firstSpread < 0)
        return BenchFailed("editor_bench", "the editor did not open the album of 50 photos");
    std::printf("editor_open_50_first_spread: %.1f ms\n", open.firstSpread);
    std::printf("editor_open_50_settled: %.1f ms\n", open.settled);
    const double bare = TimedBareWindow();
    if (bare < 0)
        return BenchFailed("editor_bench", "could not make the bare window");
    std::printf("editor_bare_window_time: %.1f ms\n", bare);
    DeleteTree(folder);
    return 0;
}
