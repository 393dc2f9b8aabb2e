/*
 * Turns each request into a job for a worker thread, which makes the thumbnail and copies it out
 * as plain pixels. Restart pairs the requests with one shared settings object; the worker then
 * runs the maker on each job and queues what it made.
 */
#include "foundation/thumb_loader.h"

#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/photo_loading.h"

bool MakeThumbnailPixels(const ThumbLoadRequest& request, const ThumbLoadSettings& settings, ThumbLoadResult& result)
{
    // The loader thread's own bitmap of the label image: GDI+ objects stay with one thread.
    BitmapPtr labelImage;
    if (!settings.labelImageArgb.empty())
        labelImage = BitmapFromArgb(settings.labelImageWidth, settings.labelImageHeight,
                                    settings.labelImageArgb.data(), PixelFormat32bppARGB);
    const BitmapPtr thumbnail = MakeThumbnailForKind(request.kind, request.text, settings.width, settings.height,
                                                     settings.label, labelImage.get());
    return thumbnail && CopyBitmapArgb(thumbnail.get(), result.width, result.height, result.argb);
}

CThumbLoader::CThumbLoader(ThumbMaker make, std::function<void()> ring)
    : worker_(L"thumbnail loader",
              [make = std::move(make)](const Job& job, ThumbLoadResult& result) {
                  // Copied from the job before the maker runs, so the GUI thread can match the
                  // result to its item whatever the maker fills in.
                  result.itemId = job.request.itemId;
                  result.index = job.request.index;
                  result.text = job.request.text;
                  return job.settings && make(job.request, *job.settings, result);
              },
              std::move(ring))
{
}

void CThumbLoader::Restart(std::shared_ptr<const ThumbLoadSettings> settings, std::vector<ThumbLoadRequest> requests)
{
    std::vector<Job> jobs;
    jobs.reserve(requests.size());
    for (ThumbLoadRequest& request : requests)
        jobs.push_back({std::move(request), settings});
    // Finished results of the earlier pass may still fit, so they are kept and left to
    // ThumbResultTarget to check.
    worker_.Restart(std::move(jobs), Worker::Queued::Keep);
}
