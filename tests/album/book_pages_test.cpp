// The album book's page pictures, made by the book's page maker from a saved album file read
// back as the book reads it: their sizes, where each side lands on the blank page, the cover's
// inside and the background, and what an album that cannot be read gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/album_test_support.h"
#include "album/book_pages.h"
#include "album/book_rules.h"
#include "foundation/image_helpers.h"
#include "foundation/shell_state.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

constexpr Gdiplus::ARGB Red = 0xFFFF0000;

BookPagePixels MakePixels(BookPageMaker& maker, const std::wstring& path, int texture)
{
    BookPagePixels out;
    EXPECT_TRUE(maker.Make({path, texture}, out));
    EXPECT_EQ(out.texture, texture);
    return out;
}

// The level-0 pixel (B, G, R, A) of a texture's pixels.
const BYTE* Texel(const BookPagePixels& made, int x, int y)
{
    const TextureLevel& level = made.pixels.levels.front();
    return level.pixels.data() + (static_cast<size_t>(y) * level.width + x) * 4;
}

// The album is read as the program reads it: its style pictures come from the program's module.
class BookPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedInstance_ = InstanceHandle;
        InstanceHandle = ProgramModule();
    }
    void TearDown() override { InstanceHandle = savedInstance_; }
    std::wstring SavedAlbum(int inner)
    {
        const std::wstring photo = temp.Child(L"red.png");
        EXPECT_TRUE(WriteBytes(photo, SolidPicture(400, 300, Red, L"image/png")));
        const std::wstring file = temp.Child(L"book.album");
        auto album = MakeAlbum(file, 0, L"Book", inner, 1, {photo, photo, photo, photo, photo, photo});
        EXPECT_TRUE(album && album->Save(file));
        return file;
    }
    TempFolder temp;

private:
    HINSTANCE savedInstance_ = nullptr;
};

TEST_F(BookPagesTest, EveryTextureOfTheAlbumIsMadeFromItsSide)
{
    const std::wstring file = SavedAlbum(2);
    BookPageMaker maker;
    const BookPagePixels cover = MakePixels(maker, file, 0);
    EXPECT_EQ(cover.textureCount, 5);
    EXPECT_FALSE(cover.pixels.empty());

    for (int texture = 1; texture < 5; ++texture) {
        SCOPED_TRACE("texture " + std::to_string(texture));
        const BookPagePixels page = MakePixels(maker, file, texture);
        ASSERT_FALSE(page.pixels.empty());
        EXPECT_EQ(page.pixels.imageWidth, 331);
        EXPECT_EQ(page.pixels.imageHeight, 410);
        // The spine's margin stays transparent; the middle of the side is drawn.
        const bool left = texture % 2 == 1;
        EXPECT_EQ(Texel(page, left ? 330 : 0, 200)[3], 0);
        EXPECT_EQ(Texel(page, 165, 10)[3], 0);
        EXPECT_EQ(Texel(page, 165, 200)[3], 255);
    }
    EXPECT_TRUE(MakePixels(maker, file, 5).pixels.empty());  // beyond the last texture

    const BookPagePixels inside = MakePixels(maker, file, BookCoverInsideTexture);
    ASSERT_FALSE(inside.pixels.empty());
    EXPECT_EQ(inside.pixels.imageWidth, 332);
    EXPECT_EQ(inside.pixels.imageHeight, 410);
    const BookPagePixels background = MakePixels(maker, file, BookBackgroundTexture);
    ASSERT_FALSE(background.pixels.empty());
    EXPECT_EQ(background.pixels.imageWidth, 662);
}

TEST_F(BookPagesTest, AnAlbumThatCannotBeReadGivesAnEmptyBook)
{
    const std::wstring damaged = temp.Child(L"damaged.album");
    ASSERT_TRUE(WriteBytes(damaged, "not an album at all"));
    BookPageMaker maker;
    for (const std::wstring& path : {damaged, temp.Child(L"missing.album"), temp.Child(L"photo.png")}) {
        const BookPagePixels made = MakePixels(maker, path, 0);
        EXPECT_EQ(made.textureCount, 0);
        EXPECT_TRUE(made.pixels.empty());
    }
    // The maker reads the next album named after one that failed.
    EXPECT_EQ(MakePixels(maker, SavedAlbum(1), 0).textureCount, 3);
}

std::vector<BookPagePixels> Delivered;
void Deliver(BookPagePixels&& made) { Delivered.push_back(std::move(made)); }

// Runs the calling thread's messages until count answers came; the bound only guards against a
// hang.
bool WaitForAnswers(size_t count)
{
    const DWORD start = GetTickCount();
    while (Delivered.size() < count && GetTickCount() - start < 60000) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(5);
    }
    return Delivered.size() >= count;
}

TEST_F(BookPagesTest, TheLoaderMakesPicturesOnItsWorkerAndHandsThemToTheGuiThread)
{
    const std::wstring file = SavedAlbum(1);
    Delivered.clear();
    AskBookPages({{file, 0}, {file, 1}, {file, 2}, {file, BookBackgroundTexture}}, Deliver);
    ASSERT_TRUE(WaitForAnswers(4));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Delivered[i].albumPath, file);
        EXPECT_EQ(Delivered[i].textureCount, 3);
        EXPECT_FALSE(Delivered[i].pixels.empty());
    }
    EXPECT_EQ(Delivered[3].texture, BookBackgroundTexture);

    // Forgetting lets the worker's album go: the answer names no album.
    ForgetBookPages();
    ASSERT_TRUE(WaitForAnswers(5));
    EXPECT_TRUE(Delivered[4].albumPath.empty());
    EXPECT_EQ(Delivered[4].textureCount, 0);
    StopBookPageLoader();
}

}  // namespace
