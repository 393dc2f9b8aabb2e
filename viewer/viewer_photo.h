// The viewer's photos: decoded straight at their size on the 1024 x 600 screen (a JPEG scaled
// in its decoder, so that no full-size picture is made first) and turned into the photo
// item's texture. Loading uses only its arguments; the texture is made on the GUI thread.
//
// A tapped photo is decoded on the viewer's decoder thread (ScreenPhotoDecoder) while the GUI
// thread readies its texture (PendingPhotoTexture), so the texture's making and the wait for the
// frames still in flight pass during the decode instead of after it; a decode not finished by
// then is done on the GUI thread. The shown photo's neighbours
// are decoded on the same thread while frames go on; the GUI thread takes each photo when the
// decoder rings and makes its texture then.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/d3d9_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/request_worker.h"
#include "foundation/win_handles.h"
#include "scene/textures.h"

namespace ViewerPhoto {

// A photo at its size on the screen.
struct ScreenPhoto {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;  // width x height, top row first, 4 bytes a pixel: B, G, R, A
};

// A photo of photoWidth x photoHeight fitted into the box at its own aspect. A side the aspect
// would make thinner than two pixels keeps two: the photo quad draws one pixel less than its
// texture holds, and the thinnest photo still shows as a line.
SIZE FitPhotoToBox(int photoWidth, int photoHeight, int boxWidth, int boxHeight);

// The photo of the file fitted into the screen; out is left empty unless it loaded.
PictureLoad LoadScreenPhoto(const std::wstring& path, ScreenPhoto& out);

// The photo's size on the screen as the file's header declares it; false when the first bytes
// do not say it (the size is then known only once the photo is decoded).
bool DeclaredScreenSize(const std::wstring& path, SIZE& out);

// A texture of the next power-of-two size with the photo in its top-left corner, its pixels laid
// straight into the locked level; null without a device or pixels. A dynamic one (see
// TexturePool) is made without waiting for the frames in flight, and goes with the device.
ComPtr<IDirect3DTexture9> CreatePhotoTexture(const ScreenPhoto& photo, TexturePool pool = TexturePool::Managed);

// The texture CreatePhotoTexture would make for a photo of a given size, made and locked before
// the photo's pixels exist (GUI thread). Going out of scope unfilled drops it.
class PendingPhotoTexture {
public:
    // Nothing is made without a device or for a size no texture holds.
    explicit PendingPhotoTexture(SIZE photo, TexturePool pool = TexturePool::Managed);
    // The photo laid out into the texture, which is unlocked and handed over; null when the
    // photo's size is not the one readied or nothing could be made (CreatePhotoTexture then
    // makes the texture).
    ComPtr<IDirect3DTexture9> Fill(const ScreenPhoto& photo);

private:
    SIZE size_{};
    ComPtr<IDirect3DTexture9> texture_;
    ComPtr<IDirect3DSurface9> level_;
    std::unique_ptr<SurfaceLock> lock_;
};

// One photo at a time decoded for the screen on a worker thread of its own, made on first use
// and kept, so that no open pays for a thread's start. The GUI thread starts a decode, then
// either does its own share of the open and finishes the photo (decoding it itself when the
// worker has not handed it over: it never waits for the worker), or goes on and takes the photo
// once the decoder rings. Only the photo the last Begin asked for is ever handed out; the photo's
// pixels move to the GUI thread with it (GUI thread, every function).
class ScreenPhotoDecoder {
public:
    // ring is called on the worker thread when a photo has been handed over (null: no ring).
    explicit ScreenPhotoDecoder(void (*ring)() = nullptr);
    ScreenPhotoDecoder(const ScreenPhotoDecoder&) = delete;
    ScreenPhotoDecoder& operator=(const ScreenPhotoDecoder&) = delete;
    // Starts decoding the file's photo in place of any decode asked for before; false when the
    // thread cannot run (the caller then decodes it itself).
    bool Begin(const std::wstring& path);
    // The photo the last Begin asked for, now: LoadScreenPhoto's outcome and photo, as the worker
    // handed it over or else decoded here. Unreadable when none is awaited (it was taken or
    // cancelled).
    PictureLoad Finish(ScreenPhoto& out);
    // The photo the last Begin asked for when it has been handed over, without waiting: true,
    // with outcome and out set, once; false while it decodes or when none is awaited.
    bool TakeIfDone(PictureLoad& outcome, ScreenPhoto& out);
    // Drops the awaited photo: its decode is not waited for and its result never handed out.
    void Cancel();

private:
    struct Request {
        unsigned id = 0;
        std::wstring path;
    };
    struct Result {
        unsigned id = 0;
        PictureLoad outcome = PictureLoad::Unreadable;
        ScreenPhoto photo;
    };
    RequestWorker<Request, Result> worker_;
    bool started_ = false;
    bool awaiting_ = false;
    unsigned lastId_ = 0;
    std::wstring lastPath_;  // the file of the last Begin
};

}  // namespace ViewerPhoto
