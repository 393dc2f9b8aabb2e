/*
 * Keeps decoded skin pictures as plain pixels in a map and builds a new GDI+ bitmap from them on
 * each successful call.
 */
#include "scene/skin_images.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/shell_state.h"
#include "foundation/win_handles.h"

namespace {

// A skin picture's pixels (32-bit ARGB, rows without gaps).
struct SkinPixels {
    int width = 0;
    int height = 0;
    std::vector<BYTE> argb;
};

}  // namespace

BitmapPtr LoadSkinImage(const wchar_t* name)
{
    if (!InstanceHandle || !name || !*name)
        return {};
    static CriticalSection lock;
    static std::map<std::pair<HMODULE, std::wstring>, SkinPixels> cache;
    // Held through the decoding too, so that threads asking for the same new picture at once do
    // not decode it twice; the others wait and find it in the map.
    const CriticalSectionLock hold(lock);
    const auto key = std::make_pair(static_cast<HMODULE>(InstanceHandle), std::wstring(name));
    auto found = cache.find(key);
    if (found == cache.end()) {
        const BitmapPtr decoded = LoadImageResourceOrFile(name, InstanceHandle);
        SkinPixels pixels;
        // Returns before the emplace, so a failure leaves no empty entry behind.
        if (!decoded || !CopyBitmapArgb(decoded.get(), pixels.width, pixels.height, pixels.argb))
            return {};
        found = cache.emplace(key, std::move(pixels)).first;
    }
    // Map entries do not move and none is erased, so the reference stays good.
    const SkinPixels& skin = found->second;
    return BitmapFromArgb(skin.width, skin.height, skin.argb.data(), PixelFormat32bppARGB);
}
