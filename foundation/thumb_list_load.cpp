// The thumbnail grid list's side of its loader: what it offers, and taking what was made.
#include "foundation/thumb_list.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/thumb_loader.h"

// Offers at most one page before the first visible item and two from it on, in index order. With
// 12 items to a page, the first visible at 24 and 100 in the list, that is 12 up to but not
// including 48; at index 0 there is no page before.
std::vector<ThumbLoadRequest> ThumbLoadRequestsFor(const CThumbList& list)
{
    std::vector<ThumbLoadRequest> requests;
    if (!list.firstVisible)
        return requests;
    const int first = list.firstVisible->index;
    const int page = list.PageSize();
    const int start = first > 0 ? std::max(first - page, 0) : first;
    const int end = std::min(first + 2 * page, list.GetCount());
    for (int i = start; i < end; ++i) {
        const CThumbItem& item = *list.items[static_cast<size_t>(i)];
        const RECT size = GetBitmapRect(item.thumbnail.get());
        // A thumbnail of another size counts as not made, so a change of thumbWidth or thumbHeight
        // has the items offered again.
        if (item.text.empty() || (size.right == list.thumbWidth && size.bottom == list.thumbHeight))
            continue;
        ThumbLoadRequest request;
        request.itemId = item.id;
        request.index = item.index;
        request.text = item.text;
        request.kind = item.kind;
        requests.push_back(std::move(request));
    }
    return requests;
}

// Returns null for a result that no longer fits the list, since the box, the items or an item's
// text may have changed while the thumbnail was being made.
CThumbItem* ThumbResultTarget(const ThumbLoadResult& result, const CThumbList& list)
{
    // BitmapFromArgb gets a bare pointer with no length, so the byte count must match the size
    // exactly: 160 x 120 needs 76800 bytes.
    if (result.width != list.thumbWidth || result.height != list.thumbHeight || result.width <= 0 ||
        result.height <= 0 || result.argb.size() != static_cast<size_t>(result.width) * result.height * 4)
        return nullptr;
    CThumbItem* item = list.ItemById(result.itemId);
    return item && item->text == result.text ? item : nullptr;
}

// ---- The list's side -------------------------------------------------------------------------

ThumbLabelStyle CThumbList::LabelStyle() const
{
    ThumbLabelStyle style;
    style.shown = labelsShown != 0;
    style.face = labelFace;
    style.size = static_cast<float>(labelSize);
    style.colour = labelColour;
    style.rightToLeft = rightToLeft != 0;
    style.insetX = labelInsetX;
    style.offsetY = labelOffsetY;
    style.height = labelHeight;
    return style;
}

// Copies what the worker needs, so that it reads neither the list nor its label bitmap while the
// GUI thread changes them.
std::shared_ptr<const ThumbLoadSettings> CThumbList::LoadSettings() const
{
    auto settings = std::make_shared<ThumbLoadSettings>();
    settings->width = thumbWidth;
    settings->height = thumbHeight;
    settings->label = LabelStyle();
    if (labelImage &&
        !CopyBitmapArgb(labelImage.get(), settings->labelImageWidth, settings->labelImageHeight,
                        settings->labelImageArgb)) {
        // An empty pixel vector is what MakeThumbnailPixels takes as no label image, so a failed
        // copy costs only that image.
        settings->labelImageWidth = settings->labelImageHeight = 0;
        settings->labelImageArgb.clear();
    }
    return settings;
}

void CThumbList::StartLoad()
{
    if (!firstVisible)
        return;
    // Called from the owner's window procedure: out of memory means only that nothing loads.
    try {
        OfferLoad();
    } catch (const std::bad_alloc&) {
        OutputDebugStringW(L"******thumbnail load not started: out of memory******\r\n");
    }
}

void CThumbList::OfferLoad()
{
    if (!loader_) {
        // Captured by value, because the callback runs on the loader thread and must not reach
        // into the list.
        const ThumbListPlatform* calls = platform;
        const HWND window = owner;
        const UINT message = loadedMessage;
        auto loader = std::make_unique<CThumbLoader>(thumbMaker, [calls, window, message] {
            // The message carries nothing: the owner takes the queue.
            if (window && message)
                calls->post(window, message, 0, 0);
        });
        if (!loader->Start())
            return;
        // Kept only once its thread runs; after a failed start loader_ stays null and the next
        // call tries again.
        loader_ = std::move(loader);
    }
    // A list that asks for no loaded thumbnails makes none.
    loader_->Restart(LoadSettings(), loadedMessage ? ThumbLoadRequestsFor(*this) : std::vector<ThumbLoadRequest>{});
}

int CThumbList::StopLoader()
{
    if (loader_) {
        loader_->Stop();
        loader_.reset();
    }
    return 1;
}

int CThumbList::TakeLoadedThumbnails()
{
    if (!loader_)
        return 0;
    int adopted = 0;
    for (const ThumbLoadResult& result : loader_->TakeResults()) {
        CThumbItem* item = ThumbResultTarget(result, *this);
        if (!item)
            continue;
        BitmapPtr thumbnail = BitmapFromArgb(result.width, result.height, result.argb.data(), PixelFormat32bppARGB);
        if (!thumbnail)
            continue;
        item->thumbnail = std::move(thumbnail);
        item->imageRect = RECT{0, 0, result.width, result.height};
        ++adopted;
    }
    // One repaint serves the whole batch.
    if (adopted)
        Invalidate();
    return adopted;
}
