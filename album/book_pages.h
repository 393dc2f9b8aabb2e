// The album book's page pictures: each page texture's picture (a side of the album drawn onto
// the blank page), the cover's inside and the open book's background, laid out as their
// textures want them. They are made on the book's worker thread from an album read there (an
// album stays on the thread that read it); the GUI thread only makes the textures.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "album/album_document.h"
#include "album/book_fold.h"
#include "foundation/gdiplus_handles.h"
#include "scene/textures.h"

// The texture of the cover's inside: page 1's left side on the cover style's back, shown for
// texture 1 while the book is closed. The background is BookBackgroundTexture.
constexpr int BookCoverInsideTexture = -2;

// The pictures, on the thread that holds the album; null when one cannot be made.
// A page texture's side drawn stretched onto a copy of the blank page (the cover: the cover as
// the album draws it).
BitmapPtr BookPagePicture(CAlbum& album, int texture, GpBitmap* blankPage);
// The left part of the cover style's back with page 1's left side drawn into it.
BitmapPtr BookCoverInsidePicture(CAlbum& album);
// The whole back of the cover style: the open book under a spread.
BitmapPtr BookBackgroundPicture(CAlbum& album);

struct BookPageRequest {
    std::wstring albumPath;  // empty: the album read last is let go (its work folder removed)
    int texture = 0;  // a page texture, BookCoverInsideTexture or BookBackgroundTexture
};
struct BookPagePixels {
    std::wstring albumPath;
    int texture = 0;
    int textureCount = 0;  // of the album as read; 0 when it could not be read
    TexturePixels pixels;  // empty when no picture could be made
};

// Makes the pictures of one album after another on one thread (the book's worker): the album is
// read when a request names another one than the last.
class BookPageMaker {
public:
    BookPageMaker();
    ~BookPageMaker();
    BookPageMaker(const BookPageMaker&) = delete;
    BookPageMaker& operator=(const BookPageMaker&) = delete;

    // The request's picture as texture pixels; true with an answer in every case (its pixels
    // empty when the album or the picture could not be made).
    bool Make(const BookPageRequest& request, BookPagePixels& out);

private:
    CAlbum* AlbumFor(const std::wstring& path);

    std::wstring path_;
    bool read_ = false;
    std::unique_ptr<CAlbum> album_;
    BitmapPtr blankPage_;
};

// The book's page loader (GUI thread): the pictures asked are made one after the other on its
// worker and handed to deliver on the GUI thread, from its message loop. Ask adds to what is
// waiting; Forget drops what is waiting and lets the worker's album go (its answer, of no
// album, comes as well: the screen takes only answers for the album it shows); Stop ends the
// worker (at shut-down). Without a worker the pictures are made at once on the calling thread.
void AskBookPages(std::vector<BookPageRequest> requests, void (*deliver)(BookPagePixels&& made));
void ForgetBookPages();
void StopBookPageLoader();
