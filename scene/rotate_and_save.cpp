#include "scene/rotate_and_save.h"

#include "foundation/file_kind.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/jpeg_codec.h"
#include "foundation/path_helpers.h"

namespace {

// A JPEG file whose header libjpeg cannot read holds no picture, whatever another decoder of
// the system makes of its bytes.
bool JpegHeaderReadable(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    JpegSampling sampling;
    return ReadWholeFile(bytes, path) && ReadJpegSampling(bytes.data(), bytes.size(), sampling);
}

// The photo loaded and turned; null when it cannot be (the reason in `why`).
BitmapPtr LoadTurned(const std::wstring& path, int degrees, PhotoTurn& why)
{
    if (GetFileKind(path) == FileKindJpeg && !JpegHeaderReadable(path)) {
        why = PhotoTurn::NotAPicture;
        return {};
    }
    PictureLoad outcome = PictureLoad::Unreadable;
    const BitmapPtr photo = LoadImageFile(path.c_str(), &outcome);
    if (!photo || !IsImageValid(photo.get())) {
        why = PhotoTurn::NotAPicture;
        return {};
    }
    BitmapPtr turned = RotateImage(photo.get(), static_cast<float>(degrees));
    if (!turned)
        why = PhotoTurn::WriteFailed;  // no memory for the turned copy: nothing was written
    return turned;
}

}  // namespace

PhotoTurn TurnPhotoFile(const std::wstring& path, int degrees)
{
    if (path.empty() || !PathExists(path))
        return PhotoTurn::Gone;
    const FileKind kind = GetFileKind(path);
    // Only GIF and TIFF files hold several frames (as the viewer's save asks); counting them
    // decodes the whole picture, which for a camera's JPEG cost more than its lossless turn.
    if (kind & (FileKindGif | FileKindTiff)) {
        const UINT frames = CountImageFrames(path);
        if (frames == 0)
            return PhotoTurn::NotAPicture;
        if (frames > 1)
            return PhotoTurn::SeveralFrames;
    }
    PhotoTurn why = PhotoTurn::Turned;
    if (kind == FileKindJpeg) {
        // Decoded only where the blocks cannot simply be moved.
        const auto makeTurned = [&] { return LoadTurned(path, degrees, why); };
        if (SaveEditedJpeg(path, degrees, false, makeTurned) != JpegSaved::Failed)
            return PhotoTurn::Turned;
        return why == PhotoTurn::Turned ? PhotoTurn::WriteFailed : why;
    }
    const BitmapPtr turned = LoadTurned(path, degrees, why);
    if (!turned)
        return why;
    return SaveImageToFile(turned.get(), kind, path, nullptr) ? PhotoTurn::Turned : PhotoTurn::WriteFailed;
}

TurnReport TurnPhotoFiles(const std::vector<std::wstring>& paths, int degrees, const std::function<bool()>& cancelled)
{
    TurnReport report;
    for (const std::wstring& path : paths) {
        if (cancelled && cancelled()) {
            report.cancelled = true;
            break;
        }
        const PhotoTurn turn = TurnPhotoFile(path, degrees);
        if (turn == PhotoTurn::Turned) {
            ++report.turned;
            continue;
        }
        report.notTurned.push_back(path);
        if (turn != PhotoTurn::WriteFailed) {
            ++report.skipped;
            report.severalFrames += turn == PhotoTurn::SeveralFrames ? 1 : 0;
            continue;
        }
        report.failed = 1;
        break;
    }
    return report;
}
