#include "foundation/skin_cache.h"

#include <map>
#include <string>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"

namespace {

using SkinKey = std::pair<HMODULE, std::wstring>;

// The decoded skins; the lock guards the maps and every use of a picture in `pictures` (GDI+
// refuses a picture two threads use at once). The `shared` copies are the GUI thread's alone.
struct SkinCache {
    CriticalSection lock;
    std::map<SkinKey, BitmapPtr> pictures;
    std::map<SkinKey, BitmapPtr> shared;
    std::map<std::wstring, BitmapPtr> built;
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

// The decoded picture, decoded on the first ask; the cache's lock is held.
GpBitmap* DecodedPicture(SkinCache& cache, const SkinKey& key)
{
    auto found = cache.pictures.find(key);
    if (found == cache.pictures.end()) {
        BitmapPtr decoded = LoadImageResourceOrFile(key.second.c_str(), key.first);
        if (!decoded)
            return nullptr;
        found = cache.pictures.emplace(key, std::move(decoded)).first;
    }
    return found->second.get();
}

}  // namespace

BitmapPtr LoadCachedSkinImage(const wchar_t* name, HMODULE module)
{
    if (!name || IS_INTRESOURCE(name) || !module)
        return LoadImageResourceOrFile(name, module);
    SkinCache& cache = Cache();
    const CriticalSectionLock locked(cache.lock);
    GpBitmap* const decoded = DecodedPicture(cache, SkinKey{module, name});
    return decoded ? CopyOf(decoded) : BitmapPtr();
}

GpBitmap* SharedSkinImage(const wchar_t* name, HMODULE module)
{
    if (!name || IS_INTRESOURCE(name) || !module)
        return nullptr;
    SkinCache& cache = Cache();
    const CriticalSectionLock locked(cache.lock);
    const SkinKey key{module, name};
    const auto found = cache.shared.find(key);
    if (found != cache.shared.end())
        return found->second.get();
    GpBitmap* const decoded = DecodedPicture(cache, key);
    BitmapPtr copy = decoded ? CopyOf(decoded) : BitmapPtr();
    return copy ? cache.shared.emplace(key, std::move(copy)).first->second.get() : nullptr;
}

BitmapPtr KeptBuiltPicture(const std::wstring& key, const std::function<BitmapPtr()>& build)
{
    SkinCache& cache = Cache();
    {
        const CriticalSectionLock locked(cache.lock);
        const auto found = cache.built.find(key);
        if (found != cache.built.end())
            return CopyOf(found->second.get());
    }
    BitmapPtr made = build();
    if (!made)
        return {};
    BitmapPtr copy = CopyOf(made.get());
    if (!copy)
        return made;
    const CriticalSectionLock locked(cache.lock);
    cache.built.emplace(key, std::move(made));  // a picture another thread kept first stays
    return copy;
}

void ForgetCachedSkinImages()
{
    SkinCache& cache = Cache();
    const CriticalSectionLock locked(cache.lock);
    cache.built.clear();
    cache.shared.clear();
    cache.pictures.clear();
}
