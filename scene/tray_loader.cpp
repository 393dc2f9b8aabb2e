/*
 * Turns a request into thumbnail pixels on a loader thread: the constructor wraps the builder so
 * that every result carries its request's id and path, and BuildTrayThumb fills in the rest.
 */
#include "scene/tray_loader.h"

#include <utility>
#include <vector>

#include "foundation/path_helpers.h"
#include "scene/entry_cards.h"

bool BuildTrayThumb(const TrayLoadRequest& request, TrayLoadResult& result)
{
    if (request.path.empty())
        return false;
    if (!FileExists(request.path)) {
        // Still returns true, so that word of the missing file reaches the GUI thread; false would
        // hand nothing over.
        result.gone = true;
        return true;
    }
    std::vector<BYTE> bmp;
    if (MakeTrayThumbData(request.path, bmp) &&
        TexturePixelsFromBmpData(bmp, D3DFMT_A8R8G8B8, MipLevels::Full, result.thumb))
        return true;
    OutputDebugStringW((L" load null " + request.path + L",\r\n").c_str());
    return false;
}

CTrayLoader::CTrayLoader(ThumbBuilder build, std::function<void()> ring, unsigned threads)
    : worker_(L"tray loader",
              [build = std::move(build)](const TrayLoadRequest& request, TrayLoadResult& result) {
                  result.itemId = request.itemId;
                  result.path = request.path;
                  return build(request, result);
              },
              std::move(ring), Worker::Bounds{}, threads, LoaderPriority)
{
}
