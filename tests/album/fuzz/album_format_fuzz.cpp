// libFuzzer harness of the album file reader, built natively with clang and the address and
// undefined-behaviour sanitizers. What it holds for any byte string:
//   - the reader never reads, copies or reserves more than the bytes that are left;
//   - a photo reaches the sink only whole and inside the input;
//   - the preview it locates lies inside the input;
//   - a file in the writer's own form is written back byte for byte;
//   - a photo header never gives a size that is not positive.
#include "album/album_format.h"
#include "foundation/image_header.h"
#include "tests/album/fuzz/fuzz_checks.h"

namespace {

void Check(bool condition, const char* what) { FuzzCheck(condition, "album fuzz", what); }

// Skips each photo, checking that the reader only offers what is there.
class SkippingSink : public AlbumPhotoSink {
public:
    explicit SkippingSink(size_t size) : size_(size) {}
    bool TakePhoto(AlbumByteSource& source, uint32_t length, std::u16string& stored) override
    {
        Check(length > 0 && length <= source.Remaining(), "photo longer than the bytes left");
        Check(source.Offset() + length <= size_, "photo past the end");
        total_ += length;
        Check(total_ <= size_, "photos longer than the input");
        stored = u"photo";
        return source.Skip(length);
    }

private:
    size_t size_;
    uint64_t total_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0;
    int height = 0;
    if (PhotoSizeFromHeader(data, size, &width, &height))
        Check(width > 0 && height > 0, "photo header size not positive");

    uint32_t previewLength = 0;
    if (LocateAlbumPreview(data, size, size, &previewLength))
        Check(AlbumPreviewOffset + previewLength <= size, "preview past the end");

    SkippingSink sink(size);
    AlbumFileContent content;
    const bool read = ParseAlbum(data, size, sink, content);
    if (!read)
        return 0;
    Check(content.endOffset <= size, "content past the end");
    if (IsWriterForm(content)) {
        AlbumMemorySink out;
        Check(WriteAlbumContent(content, data + AlbumPreviewOffset, data, size, out), "writing back failed");
        Check(out.bytes.size() == content.endOffset, "written size differs");
        Check(std::memcmp(out.bytes.data() + AlbumMagicSize, data + AlbumMagicSize,
                          content.endOffset - AlbumMagicSize) == 0,
              "written bytes differ");
    }
    return 0;
}
