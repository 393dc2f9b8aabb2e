#include "foundation/skin_cache.h"

#include <map>
#include <string>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"

namespace {

using SkinKey = std::pair<HMODULE, std::wstring>;

// The decoded skins; the lock guards the map and every use of a picture in it (GDI+ refuses
// a picture two threads use at once).
struct SkinCache {
    CriticalSection lock;
    std::map<SkinKey, BitmapPtr> pictures;
};

// Made on first use and never destroyed: the pictures go in ForgetCachedSkinImages while GDI+
// runs, not after it has shut down.
SkinCache& Cache()
{
    static SkinCache* const cache = new SkinCache();
    return *cache;
}

BitmapPtr CopyOf(GpBitmap* picture)
{
    GpImage* copy = nullptr;
    if (gp::GdipCloneImage(picture, &copy) != Gdiplus::Ok)
        return {};
    return BitmapPtr(static_cast<GpBitmap*>(copy));
}

}  // namespace

BitmapPtr LoadCachedSkinImage(const wchar_t* name, HMODULE module)
{
    if (!name || IS_INTRESOURCE(name) || !module)
        return LoadImageResourceOrFile(name, module);
    SkinCache& cache = Cache();
    const CriticalSectionLock locked(cache.lock);
    SkinKey key{module, name};
    auto found = cache.pictures.find(key);
    if (found == cache.pictures.end()) {
        BitmapPtr decoded = LoadImageResourceOrFile(name, module);
        if (!decoded)
            return {};
        found = cache.pictures.emplace(std::move(key), std::move(decoded)).first;
    }
    return CopyOf(found->second.get());
}

void ForgetCachedSkinImages()
{
    SkinCache& cache = Cache();
    const CriticalSectionLock locked(cache.lock);
    cache.pictures.clear();
}
