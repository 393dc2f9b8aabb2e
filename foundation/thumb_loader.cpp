#include "foundation/thumb_loader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/thumb_list.h"

namespace {

constexpr DWORD StopWaitStepMs = 3000;

// The bitmap's pixels as 32-bit ARGB rows without gaps.
bool CopyArgb(GpBitmap* bitmap, int& width, int& height, std::vector<BYTE>& out)
{
    const RECT r = GetBitmapRect(bitmap);
    if (r.right <= 0 || r.bottom <= 0)
        return false;
    const BitmapBitsLock lock(bitmap, Gdiplus::GpRect(0, 0, r.right, r.bottom), Gdiplus::ImageLockModeRead,
                              PixelFormat32bppARGB);
    if (!lock)
        return false;
    const size_t rowBytes = static_cast<size_t>(r.right) * 4;
    std::vector<BYTE> pixels(rowBytes * static_cast<size_t>(r.bottom));
    for (LONG y = 0; y < r.bottom; ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(y), lock.row(static_cast<UINT>(y)), rowBytes);
    width = r.right;
    height = r.bottom;
    out.swap(pixels);
    return true;
}

}  // namespace

bool MakeThumbnailPixels(const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result)
{
    // The loader thread's own bitmap of the label image: GDI+ objects stay with one thread.
    BitmapPtr labelImage;
    if (!settings.labelImageArgb.empty())
        labelImage = BitmapFromArgb(settings.labelImageWidth, settings.labelImageHeight,
                                    settings.labelImageArgb.data(), PixelFormat32bppARGB);
    const BitmapPtr thumbnail = MakeThumbnailForKind(request.kind, request.text, settings.width, settings.height,
                                                     settings.label, labelImage.get());
    return thumbnail && CopyArgb(thumbnail.get(), result.width, result.height, result.argb);
}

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

CThumbItem* ThumbResultTarget(const ThumbLoadResult& result, const CThumbList& list)
{
    if (result.width != list.thumbWidth || result.height != list.thumbHeight || result.width <= 0 ||
        result.height <= 0 || result.argb.size() != static_cast<size_t>(result.width) * result.height * 4)
        return nullptr;
    CThumbItem* item = list.ItemById(result.itemId);
    return item && item->text == result.text ? item : nullptr;
}

// ---- The thread ----------------------------------------------------------------------------

struct CThumbLoader::State {
    State(ThumbMaker make, std::function<void()> ring) : make(std::move(make)), ring(std::move(ring)) {}

    void Run();
    void Pass();
    bool NextRequest(ThumbLoadRequest& out, std::shared_ptr<const ThumbLoadSettings>& settingsOut);
    // Queues a finished thumbnail and rings when the queue was empty (one ring per batch the
    // GUI thread takes). Results stay good across restarts: the GUI thread checks each against
    // the item it names.
    void Deliver(ThumbLoadResult result);

    const ThumbMaker make;
    const std::function<void()> ring;
    CriticalSection lock;
    // Guarded by lock.
    std::shared_ptr<const ThumbLoadSettings> settings;
    std::vector<ThumbLoadRequest> requests;
    size_t nextRequest = 0;
    std::vector<ThumbLoadResult> results;
    // Set by the GUI thread only (Stop); the loader reads it and never writes it.
    std::atomic<bool> exiting{false};
    // Unnamed auto-reset events: nothing outside the process wakes or stops the loader.
    UniqueHandle wake;
    UniqueHandle exit;
};

DWORD WINAPI CThumbLoader::ThreadMain(void* reference)
{
    const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(reference));
    try {
        (*state)->Run();
    } catch (...) {
        // Out of memory copying a request: the loader ends rather than the program.
    }
    return 0;
}

void CThumbLoader::State::Run()
{
    const HANDLE handles[2] = {exit.get(), wake.get()};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1 && !exiting)
            Pass();
        else if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED || exiting)
            return;
    }
}

void CThumbLoader::State::Pass()
{
    ThumbLoadRequest request;
    std::shared_ptr<const ThumbLoadSettings> passSettings;
    while (!exiting && NextRequest(request, passSettings)) {
        ThumbLoadResult result;
        result.itemId = request.itemId;
        result.index = request.index;
        result.text = request.text;
        bool made = false;
        try {
            made = make(request, *passSettings, result);
        } catch (...) {
            // A maker that throws makes nothing; nothing leaves the thread.
        }
        if (made)
            Deliver(std::move(result));
    }
}

bool CThumbLoader::State::NextRequest(ThumbLoadRequest& out, std::shared_ptr<const ThumbLoadSettings>& settingsOut)
{
    CriticalSectionLock hold(lock);
    if (!settings || nextRequest >= requests.size())
        return false;
    out = requests[nextRequest++];
    settingsOut = settings;
    return true;
}

void CThumbLoader::State::Deliver(ThumbLoadResult result)
{
    bool wasEmpty = false;
    {
        CriticalSectionLock hold(lock);
        if (exiting)
            return;
        wasEmpty = results.empty();
        results.push_back(std::move(result));
    }
    if (wasEmpty && ring)
        ring();
}

CThumbLoader::CThumbLoader(ThumbMaker make, std::function<void()> ring)
    : state_(std::make_shared<State>(std::move(make), std::move(ring)))
{
}

CThumbLoader::~CThumbLoader() { Stop(); }

bool CThumbLoader::Start()
{
    if (thread_)
        return true;
    state_->wake.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    state_->exit.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!state_->wake || !state_->exit)
        return false;
    auto* reference = new std::shared_ptr<State>(state_);
    thread_.reset(CreateThread(nullptr, 0, ThreadMain, reference, 0, nullptr));
    if (!thread_) {
        delete reference;
        return false;
    }
    return true;
}

void CThumbLoader::Restart(std::shared_ptr<const ThumbLoadSettings> settings, std::vector<ThumbLoadRequest> requests)
{
    {
        CriticalSectionLock hold(state_->lock);
        state_->settings = std::move(settings);
        state_->requests = std::move(requests);
        state_->nextRequest = 0;
    }
    if (state_->wake)
        SetEvent(state_->wake.get());
}

std::vector<ThumbLoadResult> CThumbLoader::TakeResults()
{
    CriticalSectionLock hold(state_->lock);
    return std::exchange(state_->results, {});
}

bool CThumbLoader::Stop(DWORD timeoutMs)
{
    std::vector<ThumbLoadResult> dropped;
    {
        CriticalSectionLock hold(state_->lock);
        state_->exiting = true;
        state_->requests.clear();
        dropped = std::exchange(state_->results, {});
    }
    if (state_->exit)
        SetEvent(state_->exit.get());
    if (!thread_)
        return true;
    // A thumbnail being made is finished first; the wait is cut in two so that a slow decode
    // shows in the debugger output.
    DWORD waited = WaitForSingleObject(thread_.get(), std::min(timeoutMs, StopWaitStepMs));
    if (waited == WAIT_TIMEOUT && timeoutMs > StopWaitStepMs) {
        OutputDebugStringW(L"******thumbnail loader still busy******\r\n");
        waited = WaitForSingleObject(thread_.get(), timeoutMs - StopWaitStepMs);
    }
    thread_.reset();
    if (waited != WAIT_OBJECT_0) {
        // Never terminated: a thread killed inside a decoder could leave its locks held. It
        // keeps its own reference to the state and ends on its own.
        OutputDebugStringW(L"******thumbnail loader left running******\r\n");
        return false;
    }
    return true;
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

void CThumbList::StartLoad()
{
    if (!firstVisible)
        return;
    if (!loader_) {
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
        loader_ = std::move(loader);
    }
    auto settings = std::make_shared<ThumbLoadSettings>();
    settings->width = thumbWidth;
    settings->height = thumbHeight;
    settings->label = LabelStyle();
    if (labelImage) {
        int width = 0;
        int height = 0;
        if (CopyArgb(labelImage.get(), width, height, settings->labelImageArgb)) {
            settings->labelImageWidth = width;
            settings->labelImageHeight = height;
        }
    }
    // A list that asks for no loaded thumbnails makes none.
    loader_->Restart(std::move(settings), loadedMessage ? ThumbLoadRequestsFor(*this) : std::vector<ThumbLoadRequest>{});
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
    if (adopted)
        Invalidate();
    return adopted;
}
