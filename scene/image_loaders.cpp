/*
 * Wraps the card builder so that each result carries its request's slot, list generation, path and
 * kind, by which the GUI thread can match it.
 */
#include "scene/image_loaders.h"

#include <utility>

CPageLoader::CPageLoader(CardBuilder build, std::function<void()> ring, unsigned threads)
    : worker_(L"page loader",
              [build = std::move(build)](const PageLoadRequest& request, PageLoadResult& result) {
                  // Filled in before the build, so the builder already finds them set.
                  result.slot = request.slot;
                  result.listGeneration = request.listGeneration;
                  result.path = request.path;
                  result.kind = request.kind;
                  return build(request, result);
              },
              std::move(ring), Worker::Bounds{}, threads, LoaderPriority)
{
}
