#include "album/album_file.h"

#include <objidl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "album/album_document.h"
#include "album/album_format.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/win_handles.h"

namespace {

// Bytes moved per read or write: photos pass through in chunks of this size.
constexpr size_t ChunkBytes = 1 << 20;
// A cover preview is a few tens of kilobytes; anything beyond this is not a preview.
constexpr uint32_t MaxPreviewBytes = 64u << 20;

UniqueFile OpenForReading(const std::wstring& path, DWORD share = FILE_SHARE_READ)
{
    return UniqueFile(
        CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

bool FileSize(HANDLE file, uint64_t& size)
{
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(file, &value) || value.QuadPart < 0)
        return false;
    size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool ReadExactly(HANDLE file, void* out, size_t count)
{
    auto* bytes = static_cast<BYTE*>(out);
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min(count, ChunkBytes));
        DWORD read = 0;
        if (!ReadFile(file, bytes, part, &read, nullptr) || read == 0)
            return false;
        bytes += read;
        count -= read;
    }
    return true;
}

bool WriteExactly(HANDLE file, const void* in, size_t count)
{
    const auto* bytes = static_cast<const BYTE*>(in);
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min(count, ChunkBytes));
        DWORD written = 0;
        if (!WriteFile(file, bytes, part, &written, nullptr) || written != part)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// An open file read from front to back through a buffer; large reads bypass it.
class FileSource : public AlbumByteSource {
public:
    FileSource(HANDLE file, uint64_t size) : file_(file), size_(size), buffer_(64 * 1024) {}
    uint64_t Offset() const override { return offset_; }
    uint64_t Remaining() const override { return size_ - offset_; }

    bool Read(void* out, size_t count) override
    {
        if (count > Remaining())
            return false;
        auto* bytes = static_cast<BYTE*>(out);
        const size_t buffered = std::min(count, filled_ - used_);
        std::memcpy(bytes, buffer_.data() + used_, buffered);
        used_ += buffered;
        offset_ += buffered;
        count -= buffered;
        bytes += buffered;
        if (count == 0)
            return true;
        if (count >= buffer_.size()) {
            if (!ReadExactly(file_, bytes, count))
                return false;
            offset_ += count;
            return true;
        }
        if (!Fill())
            return false;
        return Read(bytes, count);
    }

    bool Skip(uint64_t count) override
    {
        if (count > Remaining())
            return false;
        const uint64_t buffered = filled_ - used_;
        if (count <= buffered) {
            used_ += static_cast<size_t>(count);
            offset_ += count;
            return true;
        }
        used_ = filled_ = 0;
        offset_ += count;
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset_);
        return SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) != 0;
    }

private:
    bool Fill()
    {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), Remaining()));
        used_ = filled_ = 0;
        if (!ReadExactly(file_, buffer_.data(), wanted))
            return false;
        filled_ = wanted;
        return true;
    }

    HANDLE file_;
    uint64_t size_;
    uint64_t offset_ = 0;
    std::vector<BYTE> buffer_;
    size_t used_ = 0;
    size_t filled_ = 0;
};

// Writes each embedded photo to a new file of the album's work folder, named by the album
// ("<HEX>.jpg" whatever its format: the image loading recognises the format by content).
class WorkFolderSink : public AlbumPhotoSink {
public:
    explicit WorkFolderSink(CAlbum& album) : album_(album), chunk_(ChunkBytes) {}

    bool TakePhoto(AlbumByteSource& source, uint32_t length, std::u16string& stored) override
    {
        std::wstring path;
        UniqueFile file = CreateNew(path);
        if (!file)
            return false;
        bool ok = true;
        for (uint32_t left = length; ok && left > 0;) {
            const size_t part = std::min<size_t>(left, chunk_.size());
            ok = source.Read(chunk_.data(), part) && WriteExactly(file.get(), chunk_.data(), part);
            left -= static_cast<uint32_t>(part);
        }
        file.reset();
        if (!ok) {
            DeleteFileW(path.c_str());
            return false;
        }
        stored.assign(path.begin(), path.end());
        return true;
    }

private:
    UniqueFile CreateNew(std::wstring& path)
    {
        // CREATE_NEW: a file that is there already (the photo edit dialog's) is never replaced.
        for (int attempt = 0; attempt < 16; ++attempt) {
            path = album_.NewWorkFileName(L"jpg");
            if (path.empty())
                return UniqueFile();
            UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file || GetLastError() != ERROR_FILE_EXISTS)
                return file;
        }
        return UniqueFile();
    }

    CAlbum& album_;
    std::vector<BYTE> chunk_;
};

// A file written through a buffer.
class BufferedFileSink : public AlbumByteSink {
public:
    explicit BufferedFileSink(HANDLE file) : file_(file) { buffer_.reserve(ChunkBytes); }

    bool Write(const void* bytes, size_t count) override
    {
        const auto* in = static_cast<const BYTE*>(bytes);
        if (buffer_.size() + count > ChunkBytes && !Flush())
            return false;
        if (count >= ChunkBytes)
            return WriteExactly(file_, in, count);
        buffer_.insert(buffer_.end(), in, in + count);
        return true;
    }

    // Copies count bytes of an open file after what was written so far.
    bool CopyFrom(HANDLE from, uint64_t count)
    {
        while (count > 0) {
            if (buffer_.size() == ChunkBytes && !Flush())
                return false;
            const size_t at = buffer_.size();
            const size_t part = static_cast<size_t>(std::min<uint64_t>(count, ChunkBytes - at));
            buffer_.resize(at + part);
            if (!ReadExactly(from, buffer_.data() + at, part))
                return false;
            count -= part;
        }
        return true;
    }

    bool Flush()
    {
        const bool ok = WriteExactly(file_, buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }

private:
    HANDLE file_;
    std::vector<BYTE> buffer_;
};

// The picture as a JPEG file in memory (GDI+'s encoder at its default quality); empty when it
// cannot be made.
std::vector<BYTE> EncodeJpeg(GpBitmap* bitmap)
{
    std::vector<BYTE> bytes;
    CLSID encoder{};
    ComPtr<IStream> stream;
    if (GetEncoderClsid(L"image/jpeg", &encoder) < 0 || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        gp::GdipSaveImageToStream(bitmap, stream.get(), &encoder, nullptr) != Gdiplus::Ok)
        return bytes;
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
        stat.cbSize.QuadPart > MaxPreviewBytes)
        return bytes;
    const GlobalLockGuard lock(memory);
    if (lock.data()) {
        const auto* begin = static_cast<const BYTE*>(lock.data());
        bytes.assign(begin, begin + static_cast<size_t>(stat.cbSize.QuadPart));
    }
    return bytes;
}

AlbumRect ToFileRect(const RECT& r) { return AlbumRect{r.left, r.top, r.right, r.bottom}; }
RECT FromFileRect(const AlbumRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
std::u16string ToFileText(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
std::wstring FromFileText(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::unique_ptr<AlbumSide> SideFromFile(const AlbumFileSide& read)
{
    auto side = std::make_unique<AlbumSide>();
    side->kind = read.kind;
    for (int i = 0; i < read.slotCount; ++i) {
        AlbumPhotoSlot& slot = side->slots[i];
        slot.place = FromFileRect(read.slots[i].place);
        slot.path = FromFileText(read.slots[i].photo);
        slot.caption = FromFileText(read.slots[i].caption);
    }
    return side;
}

// Writes one slot: its place, the photo file's length and bytes, and the caption. A photo that
// cannot be read fails the save and is named in `unreadable`.
void WriteSlot(AlbumWriter& writer, BufferedFileSink& sink, const AlbumPhotoSlot& slot,
               std::vector<std::wstring>& unreadable)
{
    writer.Rect(ToFileRect(slot.place));
    if (slot.path.empty()) {
        writer.Int(0);
    } else {
        const UniqueFile photo = OpenForReading(slot.path);
        uint64_t size = 0;
        if (!photo || !FileSize(photo.get(), size) || size > static_cast<uint64_t>(INT32_MAX)) {
            unreadable.push_back(slot.path);
            writer.Fail();
            return;
        }
        writer.Int(static_cast<int32_t>(size));
        if (writer.ok() && !sink.CopyFrom(photo.get(), size)) {
            unreadable.push_back(slot.path);
            writer.Fail();
        }
    }
    writer.Caption(ToFileText(slot.caption));
}

}  // namespace

bool IsAlbumFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    // A file another program is writing is still looked at.
    const UniqueFile file = OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    uint64_t size = 0;
    uint8_t head[AlbumMagicSize];
    return file && FileSize(file.get(), size) && size > AlbumMagicSize && ReadExactly(file.get(), head, sizeof head) &&
           HasAlbumMagic(head, sizeof head, size);
}

BitmapPtr ReadAlbumPreview(const std::wstring& path)
{
    if (path.empty())
        return {};
    const UniqueFile file = OpenForReading(path);
    uint64_t size = 0;
    uint8_t head[AlbumPreviewOffset];
    uint32_t length = 0;
    if (!file || !FileSize(file.get(), size) || size < sizeof head || !ReadExactly(file.get(), head, sizeof head) ||
        !LocateAlbumPreview(head, sizeof head, size, &length) || length > MaxPreviewBytes)
        return {};
    std::vector<BYTE> preview(length);
    if (!ReadExactly(file.get(), preview.data(), preview.size()))
        return {};
    return LoadPictureFromMemory(preview.size(), preview.data());
}

BitmapPtr ReadAlbumPreviewChecked(const std::wstring& path)
{
    return IsAlbumFile(path) ? ReadAlbumPreview(path) : BitmapPtr();
}

int CAlbum::Load(const std::wstring& file)
{
    const UniqueFile handle = OpenForReading(file);
    uint64_t size = 0;
    if (!handle || !FileSize(handle.get(), size) || size <= AlbumMagicSize)
        return 0;
    FileSource source(handle.get(), size);
    WorkFolderSink sink(*this);
    AlbumFileContent content;
    const bool read = ReadAlbumContent(source, sink, content);
    coverStyle.id = content.coverStyle;
    pages.clear();
    currentPage = nullptr;
    for (const AlbumFilePage& filePage : content.pages) {
        auto page = std::make_unique<AlbumPage>();
        page->templateIndex = filePage.templateIndex;
        page->position = GetPageCount();
        for (const AlbumFileSide& fileSide : filePage.sides)
            (fileSide.kind == SideLeft ? page->left : page->right) = SideFromFile(fileSide);
        pages.push_back(std::move(page));
    }
    return read ? 1 : 0;
}

int CAlbum::Save(const std::wstring& target)
{
    unreadablePhotos_.clear();
    const std::wstring file = target.empty() ? path : target;
    if (file.empty() || pages.empty())
        return 0;
    // Every photo is cut and scaled to its slot first, so that the preview shows the photos as
    // the saved album will show them when it is opened again.
    for (const std::unique_ptr<AlbumPage>& page : pages) {
        for (AlbumSide* side : {page->left.get(), page->right.get()}) {
            if (side) {
                for (AlbumPhotoSlot& slot : side->slots)
                    ReduceSlotPhoto(slot);
            }
        }
    }
    // The cover is drawn afresh from the reduced photo (not from a side image cached before the
    // reduction), as it will be drawn when the album is opened again.
    AlbumPage* const first = pages.front().get();
    const bool isCover = first->templateIndex == 0 && first->right && first->right->kind == SideCover;
    const BitmapPtr cover = isCover ? RenderCover(true) : RenderPage(first);
    if (!cover)
        return 0;
    const std::vector<BYTE> preview = EncodeJpeg(cover.get());

    // Written beside the target and put in its place only when complete: a failed save leaves
    // the album that was there as it was.
    const bool saved = WriteFileReplacingWith(file, [&](HANDLE handle) {
        BufferedFileSink sink(handle);
        AlbumWriter writer(sink);
        writer.Magic();
        writer.Int(GetPageCount());
        writer.Int(static_cast<int32_t>(preview.size()));
        writer.Bytes(preview.data(), preview.size());
        writer.Int(coverStyle.id);
        for (const std::unique_ptr<AlbumPage>& page : pages) {
            writer.Int(page->templateIndex);
            writer.Int((page->left ? 1 : 0) + (page->right ? 1 : 0));
            for (const AlbumSide* side : {page->left.get(), page->right.get()}) {
                if (!side)
                    continue;
                writer.SideHead(side->kind, AlbumSlotCount);
                for (const AlbumPhotoSlot& slot : side->slots)
                    WriteSlot(writer, sink, slot, unreadablePhotos_);
            }
        }
        return writer.ok() && sink.Flush() && FlushFileBuffers(handle);
    });
    return saved ? 1 : 0;
}
