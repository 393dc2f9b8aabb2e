#include "album/style_images.h"

#include <algorithm>
#include <list>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"

namespace {

struct CachedImage {
    HMODULE module;
    std::wstring name;
    BitmapPtr image;
};

// GDI+ bitmaps are not to be used by two threads at once: the lock covers the copying too.
CriticalSection CacheLock;
// Most recently used first. Guarded by CacheLock.
std::list<CachedImage> Cache;

}  // namespace

BitmapPtr LoadStyleImage(const std::wstring& name, HMODULE module)
{
    if (name.empty())
        return BitmapPtr();
    const CriticalSectionLock hold(CacheLock);
    auto found = std::find_if(Cache.begin(), Cache.end(), [&](const CachedImage& cached) {
        return cached.module == module && cached.name == name;
    });
    if (found == Cache.end()) {
        BitmapPtr image = LoadImageResourceOrFile(name.c_str(), module);
        if (!image)
            return BitmapPtr();
        Cache.push_front({module, name, std::move(image)});
        if (Cache.size() > StyleImageCacheSize)
            Cache.pop_back();
    } else {
        Cache.splice(Cache.begin(), Cache, found);
    }
    return CloneBitmap(Cache.front().image.get());
}
