/*
 * Composes the book's pictures and brings them from a worker thread to the GUI thread.
 * AskBookPages queues requests; on the worker, BookPageMaker::Make reads the album when the path
 * changes, draws the picture and turns it into pixels; the bell then leads to AnswerRing, which
 * passes the results to Deliver. If the loader cannot start, the same maker code runs inside
 * AskBookPages. Loader, Here and Deliver have no lock, so the loader functions belong to the GUI
 * thread.
 */
#include "album/book_pages.h"

#include <utility>

#include "album/book_rules.h"
#include "album/editor_open.h"
#include "foundation/doorbell.h"
#include "foundation/image_helpers.h"
#include "foundation/request_worker.h"
#include "foundation/rect_geometry.h"
#include "scene/skin_images.h"

namespace {

// The part of the cover style's back the cover's inside shows, and where page 1's left side
// lies in it.
constexpr RECT CoverInsidePart{0, 0, 332, 410};
constexpr RECT CoverInsideSide{30, 20, 332, 396};

using BookPageWorker = RequestWorker<BookPageRequest, BookPagePixels>;

void AnswerRing();

// GUI thread: the loader is made by the first request and ended by StopBookPageLoader. The
// worker's maker is the worker's alone; the calling thread's one serves only without a worker.
Doorbell Bell(L"PictovaBookPageDoorbell", AnswerRing);
std::unique_ptr<BookPageWorker> Loader;
std::unique_ptr<BookPageMaker> Here;
// One callback serves the whole loader: results of earlier requests go to the one given last.
void (*Deliver)(BookPagePixels&& made) = nullptr;

void AnswerRing()
{
    if (!Loader)
        return;
    for (BookPagePixels& made : Loader->TakeResults())
        if (Deliver)
            Deliver(std::move(made));
}

bool StartLoader()
{
    if (Loader)
        return true;
    // The bell has to be open before the worker runs, as the worker rings it for its results.
    if (!Bell.Open())
        return false;
    // The work function shares ownership of the maker, so the maker and its album last as long as
    // that function.
    auto maker = std::make_shared<BookPageMaker>();
    const auto work = [maker](const BookPageRequest& request, BookPagePixels& made) {
        return maker->Make(request, made);
    };
    Loader = std::make_unique<BookPageWorker>(L"book page loader", work, [] { Bell.Ring(); });
    if (Loader->Start())
        return true;
    Loader.reset();
    return false;
}

RECT ToRect(const BookPlace& place) { return RECT{place.left, place.top, place.right, place.bottom}; }

// The side's picture without its last column, as the blank page takes it.
RECT SideSource(GpBitmap* side)
{
    // A picture one column wide keeps that column, as the source would otherwise be empty.
    RECT source = GetBitmapRect(side);
    if (source.right > source.left + 1)
        --source.right;
    return source;
}

}  // namespace

// The cover comes back as the album gives it. A left or right side is drawn on a fresh copy of the
// blank page, so blankPage can serve for the next picture; without a blank page such a side yields
// null.
BitmapPtr BookPagePicture(CAlbum& album, int texture, GpBitmap* blankPage)
{
    const BookTextureSource source = BookTextureSide(texture);
    BitmapPtr side = album.GetSideImage(source.side, source.page);
    if (!side || source.side == SideCover)
        return side;
    BitmapPtr page = blankPage ? CloneBitmap(blankPage) : BitmapPtr();
    if (!page)
        return {};
    const RECT from = SideSource(side.get());
    DrawBitmapOnBitmap(page.get(), ToRect(BookSidePlace(source.side)), side.get(), &from, PlaceStretch);
    return page;
}

BitmapPtr BookCoverInsidePicture(CAlbum& album)
{
    GpBitmap* back = album.coverStyle.backImage.get();
    BitmapPtr inside = back ? CropBitmap(back, CoverInsidePart.left, CoverInsidePart.top, CoverInsidePart.right,
                                         CoverInsidePart.bottom)
                            : BitmapPtr();
    const BitmapPtr side = album.GetSideImage(SideLeft, 1);
    // Without page 1's side the bare back is still returned; without the back there is nothing to
    // draw on and the result is null.
    if (inside && side) {
        const RECT from = SideSource(side.get());
        DrawBitmapOnBitmap(inside.get(), CoverInsideSide, side.get(), &from, PlaceStretch);
    }
    return inside;
}

BitmapPtr BookBackgroundPicture(CAlbum& album)
{
    GpBitmap* back = album.coverStyle.backImage.get();
    return back ? CloneBitmap(back) : BitmapPtr();
}

BookPageMaker::BookPageMaker() = default;
BookPageMaker::~BookPageMaker() = default;

CAlbum* BookPageMaker::AlbumFor(const std::wstring& path)
{
    // read_ tells a path already tried from the empty path_ of a new maker. An album that failed
    // to open counts as read too, so requests for its other textures are answered without trying
    // the file again.
    if (read_ && path == path_)
        return album_.get();
    // The old album is destroyed before another is read. For a path that names no album file, that
    // is all that happens.
    album_.reset();
    path_ = path;
    read_ = true;
    if (NamesAlbumFile(path)) {
        EditorAlbum read = ReadAlbumForEditor(path);
        if (read.outcome == AlbumOpen::Opened)
            album_ = std::move(read.album);
    }
    // The blank page belongs to no album, so it is kept when the album changes.
    if (album_ && !blankPage_)
        blankPage_ = LoadSkinImage(L"TransparentBk.png");
    return album_.get();
}

bool BookPageMaker::Make(const BookPageRequest& request, BookPagePixels& out)
{
    out.albumPath = request.albumPath;
    out.texture = request.texture;
    out.pixels = TexturePixels{};
    CAlbum* album = AlbumFor(request.albumPath);
    out.textureCount = album ? BookTextureCount(album->GetPageCount()) : 0;
    // Turns down page textures past the end, such as 5 in an album of three pages, whose last is
    // 4. The answer still carries textureCount, so the receiver learns the book's size from it.
    if (!album || request.texture >= out.textureCount)
        return true;
    BitmapPtr picture;
    if (request.texture == BookCoverInsideTexture)
        picture = BookCoverInsidePicture(*album);
    else if (request.texture == BookBackgroundTexture)
        picture = BookBackgroundPicture(*album);
    else if (request.texture >= 0)
        picture = BookPagePicture(*album, request.texture, blankPage_.get());
    if (picture)
        TexturePixelsFromBitmap(picture.get(), out.pixels);
    return true;
}

void AskBookPages(std::vector<BookPageRequest> requests, void (*deliver)(BookPagePixels&& made))
{
    Deliver = deliver;
    // On this path deliver runs before AskBookPages returns, so the caller must have its own state
    // ready before asking.
    if (!StartLoader()) {
        if (!Here)
            Here = std::make_unique<BookPageMaker>();
        for (const BookPageRequest& request : requests) {
            BookPagePixels made;
            Here->Make(request, made);
            if (Deliver)
                Deliver(std::move(made));
        }
        return;
    }
    for (BookPageRequest& request : requests)
        Loader->Add(std::move(request));
}

void ForgetBookPages()
{
    Here.reset();
    if (!Loader)
        return;
    // The one default request has an empty path, which makes AlbumFor drop its album on the thread
    // that read it. Asking for the same album afterwards reads it anew.
    std::vector<BookPageRequest> release(1);
    Loader->Restart(std::move(release), BookPageWorker::Queued::Drop);
}

void StopBookPageLoader()
{
    Here.reset();
    // The worker is stopped before the bell is closed, since its callback may ring the bell until
    // then.
    if (Loader) {
        Loader->Stop();
        Loader.reset();
    }
    Bell.Close();
}
