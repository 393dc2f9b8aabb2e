/*
 * Checks the imaging and folder helpers by running them on small generated bitmaps and on real
 * files in a temporary folder, then comparing pixels, leading file bytes, region points and file
 * attributes with values worked out by hand. Tests that write files each create their own
 * TempFolder, so no test depends on another or on the order they run in. Inside a test the order
 * matters: an ASSERT on a returned bitmap, region or save result stops the test before later lines
 * use that result.
 */
#include <gtest/gtest.h>

#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"

namespace {

constexpr Gdiplus::ARGB Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

// Red, green, blue and white quarters.
Gdiplus::ARGB Quadrants(int x, int y, int width, int height)
{
    // Integer halves put the middle column and row in the right and bottom quarters: for width
    // 400, x = 199 is left and x = 200 is right.
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? White : Blue) : (right ? Green : Red);
}

}  // namespace

TEST(ContrastTable, MapsChannelValuesByLevel)
{
    struct Row {
        int level;
        int value;
        int expected;
    };
    // A positive level stretches the range level..255-level over 0..255 and clips the rest,
    // dropping fractions: at level 50, value 51 gives (51 - 50) * 255 / 155 = 1.6, so 1. A
    // negative level squeezes 0..255 into the range from -level to 255 + level: at -50, value 128
    // gives 50 + 128 * 155 / 255 = 127.8, so 127.
    const Row rows[] = {
        {50, 0, 0},     {50, 50, 0},      {50, 51, 1},     {50, 128, 128}, {50, 205, 255},
        {50, 206, 255}, {50, 255, 255},   {0, 0, 0},       {0, 77, 77},    {0, 255, 255},
        {-50, 0, 50},   {-50, 255, 205},  {-50, 128, 127}, {127, 127, 0},  {127, 128, 255},
        // Levels past the ends are taken as 120 and -120.
        {200, 120, 0},  {200, 121, 17},   {200, 128, 255}, {-200, 0, 120}, {-200, 255, 135},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << " value " << row.value);
        EXPECT_EQ(BuildContrastTable(row.level)[row.value], row.expected);
    }
}

TEST(AdjustContrast, ChangesColoursInEveryFormatAndKeepsAlpha)
{
    // The channels of 0xFF2880DC are 0x28 = 40, 0x80 = 128 and 0xDC = 220, one for each result in
    // the note below. The ARGB row starts with alpha 0x80 and must end with it. The 565 row uses
    // pure blue because 0 and 255 survive the 5 and 6 bit channels exactly, which the zero
    // tolerance below needs.
    struct Row {
        Gdiplus::PixelFormat format;
        Gdiplus::ARGB input;
        Gdiplus::ARGB expected;
    };
    // Level 50: 40 -> 0, 128 -> 128, 220 -> 255.
    const Row rows[] = {
        {PixelFormat24bppRGB, 0xFF2880DC, 0xFF0080FF},
        {PixelFormat32bppRGB, 0xFF2880DC, 0xFF0080FF},
        {PixelFormat32bppARGB, 0x802880DC, 0x800080FF},
        {PixelFormat16bppRGB565, 0xFF0000FF, 0xFF0000FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "format " << std::hex << row.format);
        BitmapPtr bitmap = MakeSolidBitmap(6, 4, row.input, row.format);
        ASSERT_TRUE(bitmap);
        // The bitmap is moved into the call, so only the returned one is used from here on.
        BitmapPtr adjusted = AdjustContrast(std::move(bitmap), 50);
        ASSERT_TRUE(adjusted);
        EXPECT_EQ(BitmapSize(adjusted.get()).cx, 6);
        EXPECT_TRUE(NearColour(PixelAt(adjusted.get(), 3, 2), row.expected, 0))
            << std::hex << PixelAt(adjusted.get(), 3, 2);
    }
    // An empty pointer gives an empty result.
    EXPECT_FALSE(AdjustContrast(BitmapPtr(), 10));
}

TEST(RotateImage, QuarterTurnsSwapSidesAndMoveCorners)
{
    // Unequal sides make a missing swap of width and height show up in the size checks.
    const BitmapPtr source = MakeTestBitmap(400, 300, PixelFormat32bppARGB,
                                            [](int x, int y) { return Quadrants(x, y, 400, 300); });
    // A clockwise quarter turn takes source pixel (x, y) to (299 - y, x). The pixel checked at
    // (290, 10) therefore comes from (10, 9), which is red, and the one at (10, 390) from (390,
    // 289), which is white.
    const BitmapPtr turned = RotateImage(source.get(), 90);
    ASSERT_TRUE(turned);
    EXPECT_EQ(BitmapSize(turned.get()).cx, 300);
    EXPECT_EQ(BitmapSize(turned.get()).cy, 400);
    // Clockwise: the red top-left quarter goes to the top right, blue bottom-left to the top left.
    EXPECT_EQ(PixelAt(turned.get(), 290, 10), Red);
    EXPECT_EQ(PixelAt(turned.get(), 10, 10), Blue);
    EXPECT_EQ(PixelAt(turned.get(), 10, 390), White);
    EXPECT_EQ(PixelAt(turned.get(), 0, 0), Blue) << "no empty edge";
    EXPECT_EQ(PixelAt(turned.get(), 299, 399), Green) << "no empty edge";

    // A second quarter turn adds up to a half turn, so red moves from the top left of the source
    // to the bottom right and white takes its place.
    const BitmapPtr half = RotateImage(turned.get(), 90);
    ASSERT_TRUE(half);
    EXPECT_EQ(PixelAt(half.get(), 399, 299), Red);
    EXPECT_EQ(PixelAt(half.get(), 0, 0), White);

    // Angle 0 returns no bitmap instead of a copy, so a caller has to keep using the source in
    // that case.
    EXPECT_FALSE(RotateImage(source.get(), 0));
    EXPECT_FALSE(RotateImage(nullptr, 90));
}

TEST(SaveImageToFile, FolderGetsNewNameOfTheKindAndExtensionDecidesFormat)
{
    TempFolder folder;
    const BitmapPtr bitmap = MakeSolidBitmap(8, 8, Red);
    std::wstring used;
    // Given a folder, the function picks the file name itself, takes the extension from the kind
    // and reports the full path through the last argument. That argument may be null, as in the
    // calls below.
    ASSERT_TRUE(SaveImageToFile(bitmap.get(), FileKindJpeg, folder.path(), &used));
    EXPECT_EQ(used, folder.Child(L"0.jpg"));
    EXPECT_EQ(TempFolder::ReadFileBytes(used).substr(0, 2), "\xFF\xD8");

    struct Row {
        const wchar_t* name;
        FileKind kind;
        const char* signature;
    };
    // In each row the kind disagrees with the extension, so a match on the signature proves that
    // the name decided the format. The upper-case PNG shows that letter case does not matter, and
    // the .album name yields BMP data although the kind asks for PNG.
    const Row rows[] = {
        {L"a.PNG", FileKindJpeg, "\x89PNG"},
        {L"b.bmp", FileKindPng, "BM"},
        {L"c.gif", FileKindBmp, "GIF8"},
        {L"d.tiff", FileKindBmp, "II*"},
        {L"e.album", FileKindPng, "BM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.signature);
        const std::wstring path = folder.Child(row.name);
        ASSERT_TRUE(SaveImageToFile(bitmap.get(), row.kind, path, nullptr));
        EXPECT_EQ(TempFolder::ReadFileBytes(path).substr(0, strlen(row.signature)), row.signature);
    }
    // A PDF name is taken as a folder too; it does not exist, so nothing is written.
    EXPECT_FALSE(SaveImageToFile(bitmap.get(), FileKindPng, folder.Child(L"missing\\x.pdf"), nullptr));
    EXPECT_FALSE(SaveImageToFile(nullptr, FileKindPng, folder.Child(L"x.png"), nullptr));
}

TEST(SaveImageToFile, FailedSaveLeavesTheOldFileAsItWas)
{
    TempFolder folder;
    const std::wstring path = folder.Child(L"photo.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(path, "original bytes"));
    // The read-only attribute is what makes the save fail, since Windows refuses to open such a
    // file for writing.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    const BitmapPtr bitmap = MakeSolidBitmap(8, 8, Red);
    EXPECT_FALSE(SaveImageToFile(bitmap.get(), FileKindJpeg, path, nullptr));
    EXPECT_EQ(TempFolder::ReadFileBytes(path), "original bytes");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Nothing else is left in the folder.
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder.Child(L"*")).c_str(), &found);
    int files = 0;
    // FindFirstFileW has already filled in the first entry, so the body runs before the next one
    // is fetched. The entries "." and ".." are directories and add 0, leaving photo.jpg as the 1
    // expected; a leftover temporary file would make it 2.
    do {
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(files, 1);
}

TEST(SaveScaledJpeg, FitsThePictureOnAWhiteCanvas)
{
    TempFolder folder;
    // A 400 x 100 picture fitted into 200 x 200 is halved to 200 x 50 and centred, covering rows
    // 75 to 124. Row 10 is then canvas and row 100 is picture.
    const BitmapPtr wide = MakeSolidBitmap(400, 100, Blue);
    // The path goes in as the folder and comes back as the name of the file written.
    std::wstring path = folder.path();
    ASSERT_TRUE(SaveScaledJpeg(wide.get(), 200, 200, path));
    EXPECT_EQ(path, folder.Child(L"0.jpg"));
    GpBitmap* raw = nullptr;
    ASSERT_EQ(gp::GdipCreateBitmapFromFile(path.c_str(), &raw), Gdiplus::Ok);
    // Takes over the raw handle. Being declared after the folder, it is destroyed first, which
    // matters because GDI+ keeps a file open for as long as the bitmap loaded from it exists.
    const BitmapPtr saved(raw);
    EXPECT_EQ(BitmapSize(saved.get()).cx, 200);
    // JPEG is lossy, so both colours are compared with a tolerance instead of exactly.
    EXPECT_TRUE(NearColour(PixelAt(saved.get(), 100, 10), White, 8));
    EXPECT_TRUE(NearColour(PixelAt(saved.get(), 100, 100), Blue, 24));
}

TEST(CreateRegionFromAlpha, CoversOpaquePixelsOnly)
{
    // An opaque frame around a transparent hole, and a checkerboard row that needs many runs.
    const BitmapPtr frame = MakeTestBitmap(60, 40, PixelFormat32bppARGB, [](int x, int y) -> Gdiplus::ARGB {
        const bool hole = x >= 20 && x < 40 && y >= 10 && y < 30;
        return hole ? 0x00000000 : 0xFF123456;
    });
    const UniqueRegion region = CreateRegionFromAlpha(frame.get());
    ASSERT_TRUE(region);
    RECT box;
    GetRgnBox(region.get(), &box);
    // The right and bottom edges of a region box are exclusive, so 60 and 40 mean that the last
    // column and row are included.
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_TRUE(PtInRegion(region.get(), 5, 5));
    EXPECT_FALSE(PtInRegion(region.get(), 25, 15));
    // This point is on the same row as the hole but to its right, so a row must be able to hold
    // more than one run.
    EXPECT_TRUE(PtInRegion(region.get(), 45, 15));

    // 3000 single-pixel runs: more than one batch of rectangles.
    const BitmapPtr dots = MakeTestBitmap(100, 60, PixelFormat32bppARGB,
                                          [](int x, int y) -> Gdiplus::ARGB { return (x + y) % 2 ? 0xFF000000 : 0; });
    // Opaque pixels are those where x + y is odd, half of 100 * 60 = 6000. They are black, so
    // alpha and not colour has to decide what is covered. At the far corner 99 + 59 = 158 is even
    // and left out, while 98 + 59 = 157 is covered.
    const UniqueRegion dotted = CreateRegionFromAlpha(dots.get());
    ASSERT_TRUE(dotted);
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            inside += PtInRegion(dotted.get(), x, y) ? 1 : 0;
    EXPECT_EQ(inside, 3000);
    EXPECT_FALSE(PtInRegion(dotted.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(dotted.get(), 99, 59) == FALSE);
    EXPECT_TRUE(PtInRegion(dotted.get(), 98, 59));
}

TEST(DeleteFolderTree, RemovesNestedFoldersWhateverTheirAttributes)
{
    TempFolder temp;
    const std::wstring root = temp.Child(L"tree");
    const std::wstring sub = root + L"\\archived";
    const std::wstring deep = sub + L"\\hidden";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    // With the archive bit added, the attributes no longer equal FILE_ATTRIBUTE_DIRECTORY alone,
    // so a folder is recognised only by testing that bit.
    SetFileAttributesW(sub.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesW(deep.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(TempFolder::MakeFile(root + L"\\a.jpg", "a"));
    ASSERT_TRUE(TempFolder::MakeFile(deep + L"\\b.png", "b"));

    // The trailing backslash is deliberate: the path must work with it here and without it in the
    // next test.
    EXPECT_TRUE(DeleteFolderTree(root + L"\\"));
    EXPECT_EQ(GetFileAttributesW(root.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(DeleteFolderTree, ReadOnlyFileKeepsTheFolder)
{
    TempFolder temp;
    const std::wstring root = temp.Child(L"tree");
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(TempFolder::MakeFile(root + L"\\keep.jpg", "k"));
    ASSERT_TRUE(TempFolder::MakeFile(root + L"\\gone.jpg", "g"));
    SetFileAttributesW((root + L"\\keep.jpg").c_str(), FILE_ATTRIBUTE_READONLY);

    // False can mean a partly emptied folder: gone.jpg is deleted and not brought back, although
    // keep.jpg stays. A folder that does not exist gives false as well.
    EXPECT_FALSE(DeleteFolderTree(root));
    EXPECT_NE(GetFileAttributesW((root + L"\\keep.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((root + L"\\gone.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFolderTree(temp.Child(L"missing")));
}

TEST(CaptureScreenBitmap, HasTheScreenSize)
{
    const BitmapPtr screen = CaptureScreenBitmap();
    ASSERT_TRUE(screen);
    // These metrics describe the primary monitor only, so the capture is expected to have that
    // size even when more monitors are attached.
    EXPECT_EQ(BitmapSize(screen.get()).cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(BitmapSize(screen.get()).cy, GetSystemMetrics(SM_CYSCREEN));
}
