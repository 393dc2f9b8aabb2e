/*
 * Writes and reads album files byte by byte, independently of CAlbum, and builds real albums
 * through CAlbum for the tests to draw and save. The writers nest from the inside out: slots go
 * into sides, sides into pages and pages into an album, each level putting a count before its
 * parts. ParseAlbumBytes walks the same layout back, so a change to a field or its order has to be
 * made on both sides. The rest makes encoded pictures, checks probed pixels and registers the
 * set-up that runs before the tests.
 */
#include "album/album_test_support.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstring>

#include "foundation/album_work_folder.h"
#include "foundation/image_helpers.h"
#include "foundation/win_handles.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace albumtest {

// Lowest byte first: 258 becomes 02 01 00 00, and -1 becomes four FF bytes.
std::string I32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// Two bytes for each UTF-16 unit, low byte first, with no terminator; the reader depends on the
// count that Slot writes in front.
std::string Utf16(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The photo's length counts bytes but the caption's counts UTF-16 units: a two-letter caption is
// written as 2 followed by four bytes. With no photo and no caption a slot takes 24 bytes, four
// for each edge and four for each count.
std::string Slot(const RECT& place, const std::string& photo, const std::wstring& caption)
{
    return I32(place.left) + I32(place.top) + I32(place.right) + I32(place.bottom) +
           I32(static_cast<int32_t>(photo.size())) + photo + I32(static_cast<int32_t>(caption.size())) + Utf16(caption);
}

std::string Side(int32_t kind, const std::vector<std::string>& slots)
{
    std::string bytes = I32(kind) + I32(static_cast<int32_t>(slots.size()));
    for (const std::string& slot : slots)
        bytes += slot;
    return bytes;
}

std::string Page(int32_t templateIndex, const std::vector<std::string>& sides)
{
    std::string bytes = I32(templateIndex) + I32(static_cast<int32_t>(sides.size()));
    for (const std::string& side : sides)
        bytes += side;
    return bytes;
}

// The magic is ten bytes without a terminator, which is what ParseAlbumBytes takes first. With an
// empty preview the pages start at offset 22: 10 for the magic and 4 each for the page count, the
// preview size and the cover style.
std::string Album(const std::vector<std::string>& pages, int32_t coverStyle, const std::string& preview)
{
    std::string bytes = "TAVO_ALBUM" + I32(static_cast<int32_t>(pages.size())) +
                        I32(static_cast<int32_t>(preview.size())) + preview + I32(coverStyle);
    for (const std::string& page : pages)
        bytes += page;
    return bytes;
}

// One side of kind 0 with four slots: the photo is in the first, and the title is the caption of
// the second, which has no photo.
std::string CoverPage(const std::string& photo, const std::wstring& title)
{
    return Page(0, {Side(0, {Slot({44, 40, 291, 357}, photo), Slot({44, 310, 291, 340}, "", title), Slot(), Slot()})});
}

namespace {

// Reads fields in order; stays failed after the first short one.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    std::string Take(size_t count)
    {
        // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + count could for
        // a huge count. A failed take leaves at_ where it was.
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return std::string();
        }
        at_ += count;
        return bytes_.substr(at_ - count, count);
    }
    int32_t Int()
    {
        const std::string b = Take(4);
        if (!ok_)
            return 0;
        uint32_t v = 0;
        // Starts at the highest byte, so the lowest one, stored first, ends up in the low bits.
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(b[i]);
        return static_cast<int32_t>(v);
    }
    // A count field that must not be negative.
    size_t Count()
    {
        // A negative count fails the reader before it can turn into a huge size_t; the Take that
        // follows then gets 0 and returns nothing.
        const int32_t value = Int();
        if (value < 0)
            ok_ = false;
        return ok_ ? static_cast<size_t>(value) : 0;
    }

private:
    // Only a reference is kept, so the bytes must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

// Returns false once a field is short or a count negative, with out holding what was read up to
// then, the last page perhaps incomplete. The magic is stored but not compared, and bytes after
// the last page are no failure: a caller sees them by comparing out.size with the length of its
// input.
bool ParseAlbumBytes(const std::string& bytes, ParsedAlbum& out)
{
    Reader in(bytes);
    out = ParsedAlbum();
    out.magic = in.Take(10);
    const size_t pageCount = in.Count();
    out.preview = in.Take(in.Count());
    out.coverStyle = in.Int();
    for (size_t p = 0; in.ok() && p < pageCount; ++p) {
        ParsedPage page;
        page.templateIndex = in.Int();
        const size_t sides = in.Count();
        for (size_t s = 0; in.ok() && s < sides; ++s) {
            ParsedSide side;
            side.kind = in.Int();
            const size_t slots = in.Count();
            for (size_t k = 0; in.ok() && k < slots && k < 8; ++k) {
                ParsedSlot slot;
                slot.place.left = in.Int();
                slot.place.top = in.Int();
                slot.place.right = in.Int();
                slot.place.bottom = in.Int();
                slot.photo = in.Take(in.Count());
                // The count is in UTF-16 units, hence two bytes for each.
                const std::string units = in.Take(in.Count() * 2);
                for (size_t u = 0; u + 1 < units.size(); u += 2)
                    slot.caption += static_cast<wchar_t>(static_cast<uint8_t>(units[u]) |
                                                         static_cast<uint8_t>(units[u + 1]) << 8);
                side.slots.push_back(slot);
            }
            page.sides.push_back(side);
        }
        out.pages.push_back(page);
    }
    out.size = in.at();
    return in.ok();
}

HMODULE ProgramModule()
{
    // Mapped as data, the program gives its resources without any of its code running. The static
    // handle is shared by all callers and must not be freed by them; the load is tried only once.
    static const UniqueModule program(
        LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return program.get();
}

// Returns an empty string on any failure.
std::string EncodePicture(GpBitmap* bitmap, const wchar_t* mimeType)
{
    CLSID encoder{};
    // The stream owns its memory block (the TRUE below) and frees it on release, so the bytes are
    // copied out while the stream still lives.
    ComPtr<IStream> stream;
    if (!bitmap || GetEncoderClsid(mimeType, &encoder) < 0 ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        gp::GdipSaveImageToStream(bitmap, stream.get(), &encoder, nullptr) != Gdiplus::Ok)
        return std::string();
    HGLOBAL memory = nullptr;
    // The block can be larger than what was written to it, so the length comes from the stream and
    // not from the block.
    STATSTG stat{};
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return std::string();
    const GlobalLockGuard lock(memory);
    return lock.data() ? std::string(static_cast<const char*>(lock.data()), static_cast<size_t>(stat.cbSize.QuadPart))
                       : std::string();
}

std::string SolidPicture(int width, int height, Gdiplus::ARGB colour, const wchar_t* mimeType)
{
    // 24-bit pixels hold no alpha, so the encoded picture is opaque whatever alpha the colour has.
    const BitmapPtr bitmap = MakeSolidBitmap(width, height, colour, PixelFormat24bppRGB);
    return EncodePicture(bitmap.get(), mimeType);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) { return TempFolder::MakeFile(path, bytes); }

std::string ReadBytes(const std::wstring& path) { return TempFolder::ReadFileBytes(path); }

BitmapPtr DecodePicture(const std::string& bytes)
{
    return LoadPictureFromMemory(bytes.size(), reinterpret_cast<const BYTE*>(bytes.data()));
}

// Photos are dealt out in order: the cover first, then for each inner page its left slots and its
// right ones, skipping slots the page style leaves empty. An empty string holds a place, so {"",
// a, b} with one slot a side gives no cover photo, a on the left and b on the right. Once the list
// runs out, slots stay without a photo. Returns null if the album or a page cannot be made.
std::unique_ptr<CAlbum> MakeAlbum(const std::wstring& file, int coverStyle, const std::wstring& title, int inner,
                                  int pageStyle, const std::vector<std::wstring>& photos)
{
    auto album = std::make_unique<CAlbum>(ProgramModule());
    album->SetCoverStyle(CoverStyleTable[coverStyle]);
    album->BuildTemplates();
    size_t next = 0;
    const auto photo = [&]() { return next < photos.size() ? photos[next++] : std::wstring(); };
    AlbumSide cover;
    cover.kind = SideCover;
    cover.slots[0].path = photo();
    cover.slots[1].caption = title;
    if (!album->CreateNew(file, &cover))
        return nullptr;
    album->path = file;
    // Page styles are numbered from 1 and the table from 0: style 1 is entry 0.
    const AlbumTemplate& style = PageStyleTable[pageStyle - 1];
    for (int i = 0; i < inner; ++i) {
        AlbumSide left;
        AlbumSide right;
        left.kind = SideLeft;
        right.kind = SideRight;
        for (int s = 0; s < AlbumSlotCount; ++s) {
            if (!IsRectEmpty(style.leftSlots[s]))
                left.slots[s].path = photo();
        }
        for (int s = 0; s < AlbumSlotCount; ++s) {
            if (!IsRectEmpty(style.rightSlots[s]))
                right.slots[s].path = photo();
        }
        if (!album->AppendPage(pageStyle, &left, &right))
            return nullptr;
    }
    return album;
}

void ExpectColours(GpBitmap* picture, const std::vector<ColourProbe>& probes, int tolerance)
{
    for (const ColourProbe& probe : probes)
        EXPECT_TRUE(NearColour(PixelAt(picture, probe.x, probe.y), probe.colour, tolerance))
            << probe.what << ": " << std::hex << PixelAt(picture, probe.x, probe.y);
}

std::wstring ShotPath(const wchar_t* name)
{
    // Only the last folder is created, so the build folder must exist. The call fails when the
    // folder is already there, which is why its result is ignored.
    const std::wstring folder = L"" PICTOVA_BUILD_DIR L"\\album-shots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name;
}

std::wstring WorkRoot() { return AlbumWorkRoot(); }

std::wstring ProcessWorkFolder() { return AlbumWorkFolderFor(AlbumWorkRoot(), GetCurrentProcessId()); }

// One colour for each photo place in SaveColourAlbum's album: the cover and three inner pages with
// one slot a side, 1 + 3 * 2 = 7.
const Gdiplus::ARGB ColourAlbumColours[7] = {0xFFE02020, 0xFF20C040, 0xFF2040E0, 0xFFE0D020,
                                             0xFFC020C0, 0xFF20C0C0, 0xFFE07020};

bool SaveColourAlbum(const std::wstring& folder, const std::wstring& file)
{
    std::vector<std::wstring> photos;
    for (const Gdiplus::ARGB colour : ColourAlbumColours) {
        // The size is read before the push, so the names run from colour0.png to colour6.png.
        photos.push_back(folder + L"\\colour" + std::to_wstring(photos.size()) + L".png");
        if (!WriteBytes(photos.back(), SolidPicture(400, 300, colour, L"image/png")))
            return false;
    }
    const auto album = MakeAlbum(file, 0, L"Colours", 3, 1, photos);
    return album && album->Save(file);
}

}  // namespace albumtest

namespace {

// The style tables, once for the whole test program.
class AlbumEnvironment : public testing::Environment {
public:
    void SetUp() override { InitAlbumTemplates(); }
};
// Registered while statics are initialised, before the tests are run. GoogleTest takes ownership
// of the object, so it must not be deleted here.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AlbumEnvironment);

}  // namespace
