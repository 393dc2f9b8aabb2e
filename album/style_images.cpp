#include "album/style_images.h"

#include <algorithm>
#include <list>
#include <utility>

#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"

namespace {

// The most recently used pictures, each under its module and key, handed out as copies or
// shared.
class KeptPictures {
public:
    BitmapPtr CopyOf(HMODULE module, const std::wstring& key, const std::function<BitmapPtr()>& make)
    {
        // GDI+ bitmaps are not to be used by two threads at once: the lock covers the copying too.
        const CriticalSectionLock hold(lock_);
        const SharedPicture picture = Find(module, key, make);
        return picture ? CloneBitmap(picture.get()) : BitmapPtr();
    }

    SharedPicture Shared(HMODULE module, const std::wstring& key, const std::function<BitmapPtr()>& make)
    {
        const CriticalSectionLock hold(lock_);
        return Find(module, key, make);
    }

private:
    // The kept picture, made when it is not kept, and moved to the front; null when make gives
    // null. Called with the lock held.
    SharedPicture Find(HMODULE module, const std::wstring& key, const std::function<BitmapPtr()>& make)
    {
        auto found = std::find_if(pictures_.begin(), pictures_.end(),
                                  [&](const Kept& kept) { return kept.module == module && kept.key == key; });
        if (found == pictures_.end()) {
            BitmapPtr image = make();
            if (!image)
                return SharedPicture();
            pictures_.push_front({module, key, SharedPicture(std::move(image))});
            if (pictures_.size() > StyleImageCacheSize)
                pictures_.pop_back();
        } else {
            pictures_.splice(pictures_.begin(), pictures_, found);
        }
        return pictures_.front().image;
    }

    struct Kept {
        HMODULE module;
        std::wstring key;
        SharedPicture image;
    };
    CriticalSection lock_;
    std::list<Kept> pictures_;  // most recently used first; guarded by lock_
};

// Never destroyed: a picture disposed of after GDI+ has shut down (at the program's exit, when
// statics go) is undefined behaviour; the process lets them go as it ends.
KeptPictures& Decoded()
{
    static KeptPictures* const pictures = new KeptPictures();
    return *pictures;
}
KeptPictures& Made()
{
    static KeptPictures* const pictures = new KeptPictures();
    return *pictures;
}
// The GUI thread's shared pictures: copies of the decoded ones, so that the copies other threads
// ask for never touch a picture it reads without the lock.
KeptPictures& SharedCopies()
{
    static KeptPictures* const pictures = new KeptPictures();
    return *pictures;
}

}  // namespace

BitmapPtr LoadStyleImage(const std::wstring& name, HMODULE module)
{
    if (name.empty())
        return BitmapPtr();
    return Decoded().CopyOf(module, name, [&] { return LoadImageResourceOrFile(name.c_str(), module); });
}

SharedPicture SharedStyleImage(const std::wstring& name, HMODULE module)
{
    if (name.empty())
        return SharedPicture();
    return SharedCopies().Shared(module, name, [&] { return LoadStyleImage(name, module); });
}

BitmapPtr MadeStyleImage(const std::wstring& key, HMODULE module, const std::function<BitmapPtr()>& make)
{
    return Made().CopyOf(module, key, make);
}
