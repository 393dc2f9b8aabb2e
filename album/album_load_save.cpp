// CAlbum's file: reading an album (CAlbum::Load), writing one (CAlbum::Save), and a photo that is
// still in the album file written out when something needs it as a file (CAlbum::SlotPhotoFile).
//
// Reading takes the structure and leaves every photo where it is: a slot keeps its photo's
// offset and length in the album file (and the size its header declares), so opening costs the
// structure, not the photos. Saving copies such photos straight from that file, in large pieces,
// and reads only the photos that were added or changed from their own files.
#include "album/album_document.h"

#include <objidl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "album/album_file_io.h"
#include "album/album_format.h"
#include "foundation/image_header.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/win_handles.h"

namespace {

// The buffer the structure of an album file is read through: a slot's record and the first
// bytes of its photo, whose rest is skipped.
constexpr size_t StructureBufferBytes = 8 * 1024;

// An open file read from a given offset through a buffer; large reads bypass it.
class FileSource : public AlbumByteSource {
public:
    FileSource(HANDLE file, uint64_t size, size_t bufferBytes = 64 * 1024)
        : file_(file), size_(size), buffer_(bufferBytes)
    {
    }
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
        return SeekTo(file_, offset_);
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

// Leaves each photo in the album file: the reader has checked that its bytes are there and
// records where they lie. Only the first bytes of each are read, for the size its header
// declares (the whole header when a large one comes first).
class LeavingSink : public AlbumPhotoSink {
public:
    bool TakePhoto(AlbumByteSource& source, uint32_t length, std::u16string&) override
    {
        const uint64_t offset = source.Offset();
        size_t read = 0;
        SIZE size{};
        for (const size_t count : {HeadBytes, PhotoHeaderBytes}) {
            const size_t wanted = std::min<size_t>(length, count);
            if (wanted <= read)
                break;
            head_.resize(wanted);
            if (!source.Read(head_.data() + read, wanted - read))
                return false;
            read = wanted;
            int width = 0;
            int height = 0;
            if (PhotoSizeFromHeader(head_.data(), read, &width, &height)) {
                size = SIZE{width, height};
                break;
            }
        }
        sizes_[offset] = size;
        return source.Skip(length - read);
    }

    // The size the header of the photo at that offset declares; 0 x 0 when it declares none.
    SIZE SizeAt(uint64_t offset) const
    {
        const auto found = sizes_.find(offset);
        return found != sizes_.end() ? found->second : SIZE{};
    }

private:
    // Enough for the header of a photo without large metadata in front of it.
    static constexpr size_t HeadBytes = 4096;
    std::vector<uint8_t> head_;
    std::map<uint64_t, SIZE> sizes_;
};

// Writes a photo to a new file of the album's work folder, named by the album ("<HEX>.jpg"
// whatever its format: the image loading recognises the format by content).
class WorkFolderSink : public AlbumPhotoSink {
public:
    explicit WorkFolderSink(CAlbum& album) : album_(album) {}

    bool TakePhoto(AlbumByteSource& source, uint32_t length, std::u16string& stored) override
    {
        std::wstring path;
        UniqueFile file = CreateNew(path);
        if (!file)
            return false;
        std::vector<BYTE> chunk(std::min<size_t>(length, AlbumChunkBytes));
        bool ok = true;
        for (uint32_t left = length; ok && left > 0;) {
            const size_t part = std::min<size_t>(left, chunk.size());
            ok = source.Read(chunk.data(), part) && WriteExactly(file.get(), chunk.data(), part);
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
};

// The writer's buffer of AlbumChunkBytes, kept for the next save once a save is done with it:
// memory fresh from the system costs a page fault for every page first written, which on some
// machines costs more than the copying through it. Saves at the same time get one each; one is
// kept.
class WriteBuffer {
public:
    WriteBuffer()
    {
        {
            const CriticalSectionLock hold(Lock());
            bytes_.swap(Kept());
        }
        if (bytes_.size() != AlbumChunkBytes)
            bytes_.assign(AlbumChunkBytes, 0);
    }
    ~WriteBuffer()
    {
        const CriticalSectionLock hold(Lock());
        if (Kept().empty())
            Kept().swap(bytes_);
    }
    WriteBuffer(const WriteBuffer&) = delete;
    WriteBuffer& operator=(const WriteBuffer&) = delete;

    BYTE* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    // Never destroyed: a save may still run while statics go at the program's exit.
    static CriticalSection& Lock()
    {
        static CriticalSection* const lock = new CriticalSection();
        return *lock;
    }
    static std::vector<BYTE>& Kept()  // guarded by Lock()
    {
        static std::vector<BYTE>* const kept = new std::vector<BYTE>();
        return *kept;
    }

    std::vector<BYTE> bytes_;
};

// A file written through a WriteBuffer: what is copied from other files is read straight into
// it, and it goes to the file whenever it is full.
//
// Photos of the album file that lie there in the order they are written, with only the records
// between them (which may differ) in between, are read together: a read of the album file waits
// in the buffer, and one that follows it there, as many bytes on as have been written since,
// joins it. When the read is done, the bytes written after it began go back over what it read.
class BufferedFileSink : public AlbumByteSink {
public:
    explicit BufferedFileSink(HANDLE file) : file_(file) {}

    bool Write(const void* bytes, size_t count) override
    {
        const auto* in = static_cast<const BYTE*>(bytes);
        if (used_ + count > buffer_.size() && !Flush())
            return false;
        if (count >= buffer_.size()) {
            if (!WriteExactly(file_, in, count))
                return false;
            flushed_ += count;
            return true;
        }
        if (waiting_.count > 0)
            KeepForAfterRead(in, count);
        std::memcpy(buffer_.data() + used_, in, count);
        used_ += count;
        return true;
    }

    // Copies count bytes of the open file from the offset, after what was written so far. The
    // file must stay open until the buffer next goes to the file.
    bool CopyFromAt(HANDLE from, uint64_t offset, uint64_t count)
    {
        const size_t joined = used_ - waiting_.at;  // bytes from the waiting read's start to here
        if (waiting_.count > 0 && from == waiting_.file && offset == waiting_.offset + joined &&
            count <= buffer_.size() - used_) {
            // The records between are read with it, and written over again afterwards.
            waiting_.count = joined + static_cast<size_t>(count);
            used_ += static_cast<size_t>(count);
            return true;
        }
        if (!FinishRead())
            return false;
        if (count > buffer_.size() - used_)
            return SeekTo(from, offset) && CopyFrom(from, count);
        waiting_ = WaitingRead{from, offset, used_, static_cast<size_t>(count)};
        used_ += static_cast<size_t>(count);
        return true;
    }

    // Copies count bytes of an open file, from where it stands, after what was written so far.
    bool CopyFrom(HANDLE from, uint64_t count)
    {
        if (!FinishRead())
            return false;
        while (count > 0) {
            if (used_ == buffer_.size() && !Flush())
                return false;
            const size_t part = static_cast<size_t>(std::min<uint64_t>(count, buffer_.size() - used_));
            if (!ReadExactly(from, buffer_.data() + used_, part))
                return false;
            used_ += part;
            count -= part;
        }
        return true;
    }

    bool Flush()
    {
        const bool ok = FinishRead() && WriteExactly(file_, buffer_.data(), used_);
        flushed_ += used_;
        used_ = 0;
        return ok;
    }

    // Bytes written so far (the offset of the next byte).
    uint64_t Written() const { return flushed_ + used_; }
    // Whether a read of a file to copy failed after the copy was asked for.
    bool ReadFailed() const { return readFailed_; }

private:
    struct WaitingRead {
        HANDLE file = nullptr;
        uint64_t offset = 0;  // in the file
        size_t at = 0;        // in the buffer
        size_t count = 0;     // 0: none waiting
    };

    // A stretch of bytes written while a read waits: where it lies in the buffer, and where in
    // kept_.
    struct Kept {
        size_t at;
        size_t from;
        size_t count;
    };

    // Keeps the bytes about to be written at used_, to put them back after the waiting read.
    void KeepForAfterRead(const BYTE* bytes, size_t count)
    {
        if (!keptRuns_.empty() && keptRuns_.back().at + keptRuns_.back().count == used_)
            keptRuns_.back().count += count;
        else
            keptRuns_.push_back(Kept{used_, kept_.size(), count});
        kept_.insert(kept_.end(), bytes, bytes + count);
    }

    // Does the waiting read and puts back the bytes written since it began.
    bool FinishRead()
    {
        if (waiting_.count == 0)
            return true;
        readFailed_ = !(SeekTo(waiting_.file, waiting_.offset) &&
                        ReadExactly(waiting_.file, buffer_.data() + waiting_.at, waiting_.count));
        for (const Kept& run : keptRuns_)
            std::memcpy(buffer_.data() + run.at, kept_.data() + run.from, run.count);
        waiting_ = WaitingRead();
        keptRuns_.clear();
        kept_.clear();
        return !readFailed_;
    }

    HANDLE file_;
    WriteBuffer buffer_;
    size_t used_ = 0;  // bytes at the front of buffer_ not yet in the file
    uint64_t flushed_ = 0;
    WaitingRead waiting_;
    // The bytes written since the waiting read began, between the pieces that joined it.
    std::vector<BYTE> kept_;
    std::vector<Kept> keptRuns_;
    bool readFailed_ = false;
};

// Copies photos still in the album file into the file being written. The album file is opened
// once, at the first such photo, and each photo is read straight into the writer's buffer, so
// that the bytes pass through memory once on their way.
class StoredPhotoCopier {
public:
    explicit StoredPhotoCopier(const AlbumPhotoSource& source) : source_(source) {}

    bool Copy(const AlbumStoredPhoto& photo, BufferedFileSink& out)
    {
        return source_.Holds(photo) && Open() && out.CopyFromAt(file_.get(), photo.offset, photo.length);
    }

private:
    bool Open()
    {
        if (!file_ && !failed_) {
            file_ = source_.Open();
            failed_ = !file_;
        }
        return !failed_;
    }

    const AlbumPhotoSource& source_;
    UniqueFile file_;
    bool failed_ = false;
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
        stat.cbSize.QuadPart > AlbumMaxPreviewBytes)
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

// Where the slot's photo lies in the album file, and the size its header declares.
AlbumStoredPhoto StoredPhotoOf(const AlbumFileSlot& read, const LeavingSink& photos)
{
    AlbumStoredPhoto photo;
    if (read.photoLength == 0)
        return photo;
    photo.offset = read.photoOffset;
    photo.length = read.photoLength;
    const SIZE size = photos.SizeAt(read.photoOffset);
    photo.width = size.cx;
    photo.height = size.cy;
    return photo;
}

std::unique_ptr<AlbumSide> SideFromFile(const AlbumFileSide& read, const LeavingSink& photos)
{
    auto side = std::make_unique<AlbumSide>();
    side->kind = read.kind;
    for (int i = 0; i < read.slotCount; ++i) {
        AlbumPhotoSlot& slot = side->slots[i];
        slot.place = FromFileRect(read.slots[i].place);
        slot.stored = StoredPhotoOf(read.slots[i], photos);
        slot.caption = FromFileText(read.slots[i].caption);
    }
    return side;
}

// Where a save put a photo that stays in the album file: after the save, the file saved.
struct StoredPhotoPlace {
    AlbumPhotoSlot* slot;
    uint64_t offset;
};

// What writing the slots needs besides the writer.
struct SlotWriting {
    BufferedFileSink& sink;
    StoredPhotoCopier& stored;
    const std::wstring& sourceName;  // named for photos still in the album file that cannot be read
    std::vector<StoredPhotoPlace>& placed;
    std::vector<std::wstring>& unreadable;
};

// The photo's bytes: from the album file for a photo still in it, else from its file.
bool WritePhoto(AlbumWriter& writer, SlotWriting& out, AlbumPhotoSlot& slot)
{
    if (slot.path.empty()) {
        writer.Int(static_cast<int32_t>(slot.stored.length));
        out.placed.push_back(StoredPhotoPlace{&slot, out.sink.Written()});
        return !writer.ok() || out.stored.Copy(slot.stored, out.sink);
    }
    const UniqueFile photo = OpenForReading(slot.path);
    uint64_t size = 0;
    if (!photo || !FileSize(photo.get(), size) || size > static_cast<uint64_t>(INT32_MAX))
        return false;
    writer.Int(static_cast<int32_t>(size));
    return !writer.ok() || out.sink.CopyFrom(photo.get(), size);
}

// Names a file whose photos could not be read, once.
void NoteUnreadable(SlotWriting& out, const std::wstring& name)
{
    if (std::find(out.unreadable.begin(), out.unreadable.end(), name) == out.unreadable.end())
        out.unreadable.push_back(name);
}

// Writes one slot: its place, the photo's length and bytes, and the caption. A photo that
// cannot be read fails the save and its file (the album file for a photo still in it) is named
// in `unreadable`, once.
void WriteSlot(AlbumWriter& writer, SlotWriting& out, AlbumPhotoSlot& slot)
{
    writer.Rect(ToFileRect(slot.place));
    if (!HasPhoto(slot)) {
        writer.Int(0);
    } else if (!WritePhoto(writer, out, slot)) {
        // A read of the album file that waited may fail when the next photo is copied.
        NoteUnreadable(out, slot.path.empty() || out.sink.ReadFailed() ? out.sourceName : slot.path);
        writer.Fail();
        return;
    }
    writer.Caption(ToFileText(slot.caption));
}

}  // namespace

int CAlbum::Load(const std::wstring& file)
{
    photoSource_.Forget();
    const UniqueFile handle = OpenForReading(file);
    uint64_t size = 0;
    if (!handle || !FileSize(handle.get(), size) || size <= AlbumMagicSize)
        return 0;
    // Only the structure and the first bytes of each photo are read, through a small buffer
    // that skips the rest of each photo. While the file is open no one else can write it, so
    // what is remembered of it is what is read.
    if (!photoSource_.Remember(file) || photoSource_.Size() != size)
        return 0;
    FileSource source(handle.get(), size, StructureBufferBytes);
    LeavingSink sink;
    AlbumFileContent content;
    const bool read = ReadAlbumContent(source, sink, content);
    coverStyle.id = content.coverStyle;
    pages.clear();
    currentPage = nullptr;
    extractedPhotos_.clear();
    for (const AlbumFilePage& filePage : content.pages) {
        auto page = std::make_unique<AlbumPage>();
        page->templateIndex = filePage.templateIndex;
        page->position = GetPageCount();
        for (const AlbumFileSide& fileSide : filePage.sides)
            (fileSide.kind == SideLeft ? page->left : page->right) = SideFromFile(fileSide, sink);
        pages.push_back(std::move(page));
    }
    storedPreview_ = AlbumStoredPhoto{AlbumPreviewOffset, content.previewLength, 0, 0};
    storedPreviewKey_ = read ? CoverPreviewKey() : std::wstring();
    return read ? 1 : 0;
}

std::wstring CAlbum::SlotPhotoFile(AlbumPhotoSlot& slot)
{
    if (!slot.path.empty() || slot.stored.length == 0 || !photoSource_.Holds(slot.stored))
        return slot.path;
    const UniqueFile file = photoSource_.Open();
    if (!file)
        return {};
    FileSource source(file.get(), photoSource_.Size());
    WorkFolderSink sink(*this);
    std::u16string written;
    if (!source.Skip(slot.stored.offset) || !sink.TakePhoto(source, slot.stored.length, written))
        return {};
    const AlbumStoredPhoto stored = slot.stored;
    SetPhotoFile(slot, FromFileText(written));
    extractedPhotos_[slot.path] = stored;
    return slot.path;
}

std::wstring CAlbum::CoverPreviewKey() const
{
    const AlbumPage* first = pages.empty() ? nullptr : pages.front().get();
    const AlbumSide* cover = first && first->templateIndex == 0 ? first->right.get() : nullptr;
    if (!cover || cover->kind != SideCover)
        return std::wstring();
    std::wstring key = std::to_wstring(coverStyle.id) + L"|" + std::to_wstring(rightToLeft);
    const auto number = [&key](long long value) { key += L"|" + std::to_wstring(value); };
    const auto rect = [&](const RECT& r) {
        number(r.left);
        number(r.top);
        number(r.right);
        number(r.bottom);
    };
    for (const AlbumPhotoSlot& slot : cover->slots) {
        rect(slot.place);
        rect(slot.crop);
        const auto extracted = extractedPhotos_.find(slot.path);
        const AlbumStoredPhoto& stored = extracted != extractedPhotos_.end() ? extracted->second : slot.stored;
        if (!slot.path.empty() && extracted == extractedPhotos_.end()) {
            key += L"|path:" + slot.path;
        } else {
            number(static_cast<long long>(stored.offset));
            number(stored.length);
        }
        key += L"|caption:" + slot.caption;
    }
    return key;
}

std::vector<BYTE> CAlbum::PreviewToSave(bool isCover)
{
    std::vector<BYTE> preview;
    const std::wstring key = CoverPreviewKey();
    if (isCover && !key.empty() && key == storedPreviewKey_ && storedPreview_.length > 0 &&
        photoSource_.Holds(storedPreview_)) {
        const UniqueFile file = photoSource_.Open();
        FileSource source(file.get(), photoSource_.Size());
        preview.resize(storedPreview_.length);
        // Only a JPEG is taken over as it is; anything else is drawn afresh.
        if (file && source.Skip(storedPreview_.offset) && source.Read(preview.data(), preview.size()) &&
            preview.size() > 2 && preview[0] == 0xFF && preview[1] == 0xD8)
            return preview;
        preview.clear();
    }
    // The cover is drawn afresh from the reduced photo (not from a side image cached before the
    // reduction), as it will be drawn when the album is opened again.
    const BitmapPtr picture = isCover ? RenderCover(true) : RenderPage(pages.front().get());
    return picture ? EncodeJpeg(picture.get()) : preview;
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
    AlbumPage* const first = pages.front().get();
    const bool isCover = first->templateIndex == 0 && first->right && first->right->kind == SideCover;
    const std::vector<BYTE> preview = PreviewToSave(isCover);
    if (preview.empty())
        return 0;

    // Written beside the target and put in its place only when complete: a failed save leaves
    // the album that was there as it was. The album file the photos are copied from is closed
    // before that, so the target may be that very file. Like every other file the program
    // replaces, the new one is not forced to the disk first: the system writes it back as it
    // does any copied file (forcing it cost more than twice the copy itself).
    std::vector<StoredPhotoPlace> placed;
    const bool saved = WriteFileReplacingWith(file, [&](HANDLE handle) {
        BufferedFileSink sink(handle);
        StoredPhotoCopier stored(photoSource_);
        SlotWriting out{sink, stored, photoSource_.Path(), placed, unreadablePhotos_};
        AlbumWriter writer(sink);
        writer.Magic();
        writer.Int(GetPageCount());
        writer.Int(static_cast<int32_t>(preview.size()));
        writer.Bytes(preview.data(), preview.size());
        writer.Int(coverStyle.id);
        for (const std::unique_ptr<AlbumPage>& page : pages) {
            writer.Int(page->templateIndex);
            writer.Int((page->left ? 1 : 0) + (page->right ? 1 : 0));
            for (AlbumSide* side : {page->left.get(), page->right.get()}) {
                if (!side)
                    continue;
                writer.SideHead(side->kind, AlbumSlotCount);
                for (AlbumPhotoSlot& slot : side->slots)
                    WriteSlot(writer, out, slot);
            }
        }
        const bool written = writer.ok() && sink.Flush();
        // Only photos of the album file are read after they were asked for.
        if (sink.ReadFailed())
            NoteUnreadable(out, out.sourceName);
        return written;
    });
    if (!saved)
        return 0;
    // The photos that stayed in the album file are now also in the file saved, which replaced
    // the album file when it was the target: they are found there from now on.
    AlbumPhotoSource written;
    if (written.Remember(file)) {
        photoSource_ = written;
        for (const StoredPhotoPlace& place : placed)
            place.slot->stored.offset = place.offset;
        // Work files of photos that were in the old file are now photos of their own.
        extractedPhotos_.clear();
        storedPreview_ = AlbumStoredPhoto{AlbumPreviewOffset, static_cast<uint32_t>(preview.size()), 0, 0};
        storedPreviewKey_ = isCover ? CoverPreviewKey() : std::wstring();
    } else {
        storedPreviewKey_.clear();
    }
    return 1;
}
