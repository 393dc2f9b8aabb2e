// The album editor's answer to a dropped photo: from the end of the drop (the flying photo has
// landed and ApplyDrop puts it into its slot) until the spread is drawn again, with the page
// list's picture of the page made anew.
//
//   editor_bench.exe PICTOVA_EXE [PHOTO]
// (PHOTO: the photo dropped; without it a 4000 x 3000 JPEG is made) prints editor_drop_redraw.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "album/album_document.h"
#include "album/album_editor.h"
#include "album/editor_input.h"
#include "bench_album.h"
#include "bench_support.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/thumb_list.h"

namespace {

constexpr RECT DropSlot{234, 128, 489, 473};  // slot 0 of a page of style 1

// A photo of a camera's size, in a gradient that JPEG keeps small.
bool WriteCameraPhoto(const std::wstring& path)
{
    const BitmapPtr bitmap = CreateFilledBitmap(4000, 3000, 0xFF4080C0);
    if (!bitmap)
        return false;
    FillRectOnBitmap(bitmap.get(), 0xFFE0A020, RECT{1000, 700, 3000, 2300});
    return SaveImageToFile(bitmap.get(), FileKindJpeg, path, nullptr);
}

// The editor's state on an album of a cover and two empty pages of style 1, page 1 shown.
bool OpenBenchAlbum(const std::wstring& file)
{
    auto album = BuildBenchAlbum(InstanceHandle, file, {}, 2);
    if (!album)
        return false;
    EditorDocument.currentPage = 1;
    if (!album->SelectPage(1))
        return false;
    AlbumEditor.album = std::move(album);
    EditorDocument.album = AlbumEditor.album.get();
    AlbumEditor.coverMode = false;
    AlbumEditor.slots[0].window = DropSlot;
    return true;
}

// One drop of the photo on slot 0: released over the slot, flown there, then applied; the
// time of the last step only.
double TimedDrop(HWND editor, CThumbList& strip, const std::wstring& photo)
{
    AlbumEditor.dragSource = EditorDragSource{DragSourceKind::Photo, strip.GetItem(0)->id, 0, &strip};
    AlbumEditor.targetRect = RECT{300, 520, 375, 595};
    AlbumEditor.dropPoint = POINT{300, 300};
    OnDragImageDropped(editor);
    if (!AlbumEditor.dropAnimating)
        return -1;
    while (!EqualRect(&AlbumEditor.currentRect, &AlbumEditor.targetRect))
        StepDropAnimation();
    const double start = NowMs();
    OnEditorTimer(editor, EditorDropTimerId);
    const double took = NowMs() - start;
    return AlbumEditor.album->pages[1]->left->slots[0].path == photo ? took : -1;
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
    InitAlbumTemplates();
    const std::wstring folder = TempPath(L"editor-bench");
    DeleteTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring photo = argc > 2 ? argv[2] : folder + L"\\camera.jpg";
    if (argc <= 2 && !WriteCameraPhoto(photo))
        return BenchFailed("editor_bench", "could not write the photo to drop");
    if (!OpenBenchAlbum(folder + L"\\bench.album"))
        return BenchFailed("editor_bench", "could not make the album");

    const UniqueWindow editor(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    CThumbList strip;
    strip.Init(editor.get());
    strip.thumbWidth = strip.thumbHeight = 75;
    const BitmapPtr thumb = CreateFilledBitmap(75, 75, 0xFF808080);
    if (!editor || !strip.AddBitmapItem(thumb.get(), photo.c_str(), 0, 0))
        return BenchFailed("editor_bench", "could not set up the photo strip");

    double best = 1e9;
    for (int run = 0; run < 4; ++run) {
        const double took = TimedDrop(editor.get(), strip, photo);
        if (took < 0)
            return BenchFailed("editor_bench", "the dropped photo did not reach its slot");
        if (run > 0)  // the first run loads the style pictures
            best = std::min(best, took);
    }
    std::printf("editor_drop_redraw: %.1f ms\n", best);
    AlbumEditor = AlbumEditorState();
    EditorDocument = AlbumEditorDocument();
    DeleteTree(folder);
    return 0;
}
