// Damaged albums against the real readers: a few thousand mutations of small seed albums (fixed
// seed) opened with CAlbum::Open and read with IsAlbumFile and ReadAlbumPreview, and every photo
// they hold asked for as a file. None may crash or throw, and none may leave a file anywhere but
// in the album's own work folder, which goes with the album.
#include <gtest/gtest.h>

#include <cstdint>

#include "album/album_document.h"
#include "album/album_file.h"
#include "album/album_test_support.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

// A small fixed-seed generator (xorshift), so every run tries the same inputs.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : state_(seed) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

    // One to four changes: a flipped bit, a byte set, a 32-bit field set to a telling value,
    // bytes cut off or repeated.
    std::string Mutate(std::string bytes)
    {
        static const int32_t telling[] = {0, 1, -1, 2, 4, 5, 259, 260, 0x7FFFFFFF, INT32_MIN, 0x10000, 11};
        for (uint32_t changes = 1 + Below(4); changes > 0 && !bytes.empty(); --changes) {
            const size_t at = Below(static_cast<uint32_t>(bytes.size()));
            switch (Below(5)) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
                break;
            case 1:
                bytes[at] = static_cast<char>(Next());
                break;
            case 2: {
                const int32_t value = telling[Below(sizeof telling / sizeof telling[0])];
                for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                    bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
                break;
            }
            case 3:
                bytes.resize(at);
                break;
            default:
                bytes.insert(at, bytes.substr(at, Below(64)));
                break;
            }
        }
        return bytes;
    }

private:
    uint32_t state_;
};

TEST(AlbumMutation, DamagedAlbumsFailCleanly)
{
    TempFolder temp;
    const std::string jpeg = SolidPicture(16, 12, 0xFF806040, L"image/jpeg");
    const std::string png = SolidPicture(12, 16, 0xFF408060, L"image/png");
    const std::vector<std::string> seeds = {
        Album({CoverPage("", L"AB")}),
        Album({CoverPage(png, L"Seed"),
               Page(3, {Side(1, {Slot({21, 10, 276, 173}, jpeg), Slot({21, 192, 276, 355}, png), Slot(), Slot()}),
                        Side(2, {Slot({25, 10, 280, 173}, "", L"cap"), Slot({25, 192, 280, 355}, jpeg), Slot(), Slot()})}),
               Page(1, {})},
              2, jpeg),
    };
    const std::wstring file = temp.Child(L"mutant.album");
    ASSERT_TRUE(WriteBytes(file, seeds[0]));
    const std::wstring ownFolder = ProcessWorkFolder();
    const std::vector<std::wstring> tempBefore = TempFolder::ListNames(temp.path());
    const std::vector<std::wstring> ownBefore = TempFolder::ListNames(ownFolder);
    Mutator mutator(20261216);
    int opened = 0;
    constexpr int Mutations = 1000;
    for (int i = 0; i < Mutations; ++i) {
        const std::string bytes = mutator.Mutate(seeds[i % seeds.size()]);
        ASSERT_TRUE(WriteBytes(file, bytes));
        IsAlbumFile(file);
        ReadAlbumPreview(file);
        CAlbum album(ProgramModule());
        try {
            opened += album.Open(file);
        } catch (...) {
            FAIL() << "mutation " << i << " threw";
        }
        for (const auto& page : album.pages) {
            for (AlbumSide* side : {page->left.get(), page->right.get()}) {
                for (int k = 0; side && k < AlbumSlotCount; ++k) {
                    const std::wstring photo = album.SlotPhotoFile(side->slots[k]);
                    ASSERT_TRUE(photo.empty() || photo.compare(0, album.workFolder.size(), album.workFolder) == 0)
                        << "mutation " << i << " put a photo outside the work folder";
                }
            }
        }
    }
    std::vector<std::wstring> tempAfter = TempFolder::ListNames(temp.path());
    EXPECT_EQ(tempAfter, tempBefore) << "nothing but the album file in its own folder";
    EXPECT_EQ(TempFolder::ListNames(ownFolder), ownBefore) << "every work folder went with its album";
    EXPECT_GT(opened, 0) << "some mutations are still albums";
    EXPECT_LT(opened, Mutations);
}

}  // namespace
