/*
 * Checks the code that lays out, writes and loads BMP files, from the width of one row up to a
 * capture of the real screen. The layout tests compare whole byte sequences, built in memory and
 * read back from disk; the later ones let GDI+ decode the files, or use real DIB sections and a
 * real window. Pictures go to a folder made for each test, and cases in a table reuse one path, so
 * a later write has to replace an earlier file. The helpers at the top build expected bytes and
 * read header fields back by offset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/gdiplus_handles.h"
#include "foundation/path_helpers.h"
#include "support/temp_folder.h"

namespace {

using Gdiplus::ARGB;

// Takes ints so that letters, decimal and hex numbers can be mixed in one list; each value is
// narrowed to a byte, so entries have to lie within 0 to 255.
std::vector<BYTE> Bytes(std::initializer_list<int> values) { return std::vector<BYTE>(values.begin(), values.end()); }

// The first vector is taken by value and extended, so the caller's header bytes stay as they were.
std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads a little-endian 32-bit header field. The copy goes through memcpy because fields such as
// the width at offset 18 are not aligned to four bytes. There is no range check: at + 4 must not
// pass the end of the vector.
uint32_t U32At(const std::vector<BYTE>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Bytes count up from 1, so neighbours differ and a shifted, swapped or skipped row shows in a
// comparison. The value wraps to 0 at the 256th byte, well beyond the 24 and 64 used here.
std::vector<BYTE> Sequence(size_t count)
{
    std::vector<BYTE> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(i + 1);
    return bytes;
}

TEST(BmpLayout, RowsArePaddedToFourBytes)
{
    // A row takes its bits rounded up to whole 32-bit units: width 5 at 24 bits is 120 bits, 15
    // bytes, padded to 16; width 33 at 1 bit needs a second unit, so 8. A width or depth that is
    // not positive gives 0.
    const struct {
        int width, bits;
        size_t rowBytes;
    } cases[] = {
        {3, 24, 12}, {1, 24, 4}, {4, 24, 12}, {5, 24, 16}, {1, 1, 4}, {32, 1, 4}, {33, 1, 8},
        {5, 8, 8},   {3, 16, 8}, {3, 32, 12}, {0, 24, 0}, {-3, 24, 0}, {3, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.bits << " bits");
        EXPECT_EQ(BmpRowBytes(row.width, row.bits), row.rowBytes);
    }
}

TEST(BmpLayout, HeadersMatchByteForByte)
{
    const std::vector<BYTE> pixels24 = Sequence(24);  // two rows of 12 bytes for width 3
    // The three 32-bit colour masks, red, green and blue, travel through the same parameter as a
    // palette, which takes RGBQUAD entries. Both are four bytes wide, so the masks are copied over
    // bit for bit.
    const DWORD masks565[] = {0xF800, 0x07E0, 0x001F};
    RGBQUAD masks[3];
    std::memcpy(masks, masks565, sizeof masks);
    // One 16-bit pixel fills two bytes; 0xAA and 0xBB are its row padding. They are expected in
    // the output as given, so padding is copied from the caller and not cleared.
    const std::vector<BYTE> pixel16 = Bytes({0x1F, 0x00, 0xAA, 0xBB});
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {0xFF, 0x80, 0x10, 0}};
    const std::vector<BYTE> pixels1 = Bytes({0x80, 0, 0, 0, 0x00, 0, 0, 0});

    // The size field covers everything: 14 + 40 bytes of headers and 24 of pixels make 78. Masks
    // or palette entries push the pixel offset on by four bytes each, so three masks give 66 and
    // two colours give 62. A negative height is stored as it is, -2 becoming FE FF FF FF.
    const struct {
        const char* what;
        int width, height, bits;
        // Only a reference, so the pixel vectors have to be declared before the table and outlive
        // it.
        const std::vector<BYTE>& pixels;
        const RGBQUAD* colors;
        int colorCount;
        std::vector<BYTE> header;  // the pixels follow unchanged
    } cases[] = {
        {"24 bits, width 3, top-down", 3, -2, 24, pixels24, nullptr, 0,
         Bytes({'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"24 bits, width 3, bottom-up", 3, 2, 24, pixels24, nullptr, 0,
         Bytes({'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"entries without a pointer are not written", 3, 2, 24, pixels24, nullptr, 3,
         Bytes({'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"16 bits with three masks", 1, 1, 16, pixel16, masks, 3,
         Bytes({'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
                40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,
                0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0})},
        {"1 bit with a palette", 1, 2, 1, pixels1, palette, 2,
         Bytes({'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                0, 0, 0, 0, 0xFF, 0x80, 0x10, 0})},
    };
    TempFolder temp;
    const std::wstring path = temp.Child(L"golden.bmp");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const std::vector<BYTE> expected = Concat(row.header, row.pixels);
        // Starts with stray bytes, so the comparison fails if the builder appends to the vector
        // and does not replace its contents.
        std::vector<BYTE> built = {1, 2, 3};
        ASSERT_TRUE(BuildBmpInMemory(row.width, row.pixels.data(), row.height, row.bits, row.colors, row.colorCount,
                                     built));
        EXPECT_EQ(built, expected);
        // The 70-byte cases come after the 78-byte ones on the same path, so a write that did not
        // shorten the old file would leave a tail and fail the size check.
        ASSERT_TRUE(WriteBmpFile(row.colorCount, row.pixels.data(), row.width, row.height, row.bits, row.colors, path));
        std::vector<BYTE> file;
        EXPECT_EQ(ReadWholeFile(file, path), expected.size());
        EXPECT_EQ(file, expected);
    }
}

TEST(BmpLayout, RefusesWhatCannotBeWritten)
{
    const std::vector<BYTE> pixels = Sequence(64);
    // 40000 x 40000 at 32 bits is 6,400,000,000 bytes, more than the 32-bit size field can hold.
    // INT_MIN has no positive counterpart in an int, so its row count cannot be found by plain
    // negation. Only 64 bytes of pixels exist here, so both must be refused before any pixel is
    // read.
    const struct {
        const char* what;
        const void* pixels;
        int width, height, bits;
    } cases[] = {
        {"no pixels", nullptr, 3, 2, 24},
        {"width 0", pixels.data(), 0, 2, 24},
        {"negative width", pixels.data(), -3, 2, 24},
        {"no bits", pixels.data(), 3, 2, 0},
        {"past 4 GiB", pixels.data(), 40000, 40000, 32},
        {"most negative height", pixels.data(), 40000, INT_MIN, 32},
    };
    TempFolder temp;
    const std::wstring path = temp.Child(L"refused.bmp");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The marker byte must survive: a refused build leaves the caller's vector untouched, and
        // a refused write creates no file.
        std::vector<BYTE> out = {7};
        EXPECT_FALSE(BuildBmpInMemory(row.width, row.pixels, row.height, row.bits, nullptr, 0, out));
        EXPECT_EQ(out, std::vector<BYTE>{7});
        EXPECT_FALSE(WriteBmpFile(0, row.pixels, row.width, row.height, row.bits, nullptr, path));
        EXPECT_FALSE(PathExists(path));
    }
}

TEST(BmpFiles, FailedWriteLeavesTheOldFile)
{
    TempFolder temp;
    const std::vector<BYTE> pixels = Sequence(24);
    const std::wstring readOnly = temp.Child(L"old.bmp");
    ASSERT_TRUE(TempFolder::MakeFile(readOnly, "old picture"));
    // The read-only attribute makes replacing the file fail, which is how the test forces a write
    // error on a path that exists.
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteBmpFile(0, pixels.data(), 3, 2, 24, nullptr, readOnly));
    EXPECT_EQ(TempFolder::ReadFileBytes(readOnly), "old picture");
    EXPECT_FALSE(WriteBmpFile(0, pixels.data(), 3, 2, 24, nullptr, temp.Child(L"missing\\new.bmp")));
    // Listing the folder after both failures also shows that no partial or temporary file stays
    // behind. It has to come before the successful write below, which adds a name.
    EXPECT_EQ(TempFolder::ListNames(temp.path()), std::vector<std::wstring>{L"old.bmp"});

    // The longest path there is still takes a BMP.
    const std::wstring longest = temp.PathOfLength(259);
    EXPECT_TRUE(WriteBmpFile(0, pixels.data(), 3, 2, 24, nullptr, longest));
    EXPECT_EQ(TempFolder::ReadFileBytes(longest).size(), 78u);
}

// --- what GDI+ makes of the files -------------------------------------------------

std::vector<ARGB> LoadPixels(const std::wstring& path, UINT& width, UINT& height)
{
    std::vector<ARGB> pixels;
    GpBitmap* raw = nullptr;
    if (gp::GdipCreateBitmapFromFile(path.c_str(), &raw) != Gdiplus::Ok)
        return pixels;
    // GDI+ keeps a file open for as long as the bitmap made from it exists. The handle's owner
    // must release it on return, because the next case writes to the same path.
    const BitmapPtr bitmap(raw);
    gp::GdipGetImageWidth(bitmap.get(), &width);
    gp::GdipGetImageHeight(bitmap.get(), &height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            ARGB color = 0;
            gp::GdipBitmapGetPixel(bitmap.get(), static_cast<INT>(x), static_cast<INT>(y), &color);
            pixels.push_back(color);
        }
    }
    return pixels;
}

TEST(BmpFiles, GdiplusLoadsWhatWasWritten)
{
    // 3 x 2 pictures, listed top row first.
    const std::vector<ARGB> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                        0xFF102030, 0xFFFFFFFF, 0xFF000000};
    // Lays the picture out as 24-bit rows of 12 bytes: nine of colour in blue, green, red order
    // and three of zero padding. Bottom-up, picture row 0 becomes file row 1 and starts at byte
    // 12.
    const auto rows24 = [&](bool topDown) {
        std::vector<BYTE> bytes(24, 0);
        for (int y = 0; y < 2; ++y) {
            const int fileRow = topDown ? y : 1 - y;
            for (int x = 0; x < 3; ++x) {
                const ARGB c = expected[y * 3 + x];
                BYTE* p = &bytes[fileRow * 12 + x * 3];
                p[0] = static_cast<BYTE>(c);
                p[1] = static_cast<BYTE>(c >> 8);
                p[2] = static_cast<BYTE>(c >> 16);
            }
        }
        return bytes;
    };
    // Three 32-bit pixels fill 12 bytes, so there is no padding. An ARGB value in memory already
    // reads blue, green, red, alpha, and can be copied whole; the masks below leave the alpha byte
    // out.
    std::vector<BYTE> rows32(24, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            std::memcpy(&rows32[(1 - y) * 12 + x * 4], &expected[y * 3 + x], 4);
    }
    const DWORD masks888[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    RGBQUAD masks[3];
    std::memcpy(masks, masks888, sizeof masks);
    // 8 bits with a palette: index i has colour expected[i].
    std::vector<RGBQUAD> palette;
    for (const ARGB c : expected)
        palette.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
    // Bottom row first: indices 3, 4, 5 and a padding byte, then 0, 1, 2 and another.
    const std::vector<BYTE> rows8 = Bytes({3, 4, 5, 0, 0, 1, 2, 0});

    const std::vector<BYTE> bottomUp = rows24(false);
    const std::vector<BYTE> topDown = rows24(true);
    const struct {
        const char* what;
        const std::vector<BYTE>& pixels;
        int height, bits;
        const RGBQUAD* colors;
        int colorCount;
    } cases[] = {
        {"24 bits bottom-up", bottomUp, 2, 24, nullptr, 0},
        {"24 bits top-down", topDown, -2, 24, nullptr, 0},
        {"32 bits with masks", rows32, 2, 32, masks, 3},
        {"8 bits with a palette", rows8, 2, 8, palette.data(), 6},
    };
    TempFolder temp;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const std::wstring path = temp.Child(L"load.bmp");
        ASSERT_TRUE(WriteBmpFile(row.colorCount, row.pixels.data(), 3, row.height, row.bits, row.colors, path));
        UINT width = 0, height = 0;
        const std::vector<ARGB> loaded = LoadPixels(path, width, height);
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 2u);
        EXPECT_EQ(loaded, expected);
    }
}

// --- DIB sections and the screen ------------------------------------------------------

TEST(ScreenCapture, BlackDibSectionsAreBottomUpAt24Bits)
{
    const struct {
        int width, height;
        bool made;
    } cases[] = {{3, 2, true}, {1, 1, true}, {0, 2, false}, {3, 0, false}, {-1, 2, false}, {3, -2, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        const UniqueBitmap bitmap = CreateBlackDibSection(row.width, row.height);
        // The assertion covers refused sizes too, where an empty handle is the right answer; those
        // rows then leave the loop, as there is nothing to inspect.
        ASSERT_EQ(static_cast<bool>(bitmap), row.made);
        if (!bitmap)
            continue;
        DIBSECTION section{};
        // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns
        // the smaller BITMAP size. The check has to pass before the pixel pointer is used.
        ASSERT_EQ(GetObjectW(bitmap.get(), sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBmih.biWidth, row.width);
        EXPECT_EQ(section.dsBmih.biHeight, row.height);
        EXPECT_EQ(section.dsBmih.biBitCount, 24);
        const BYTE* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
        const size_t size = BmpRowBytes(row.width, 24) * row.height;
        EXPECT_EQ(std::count(bits, bits + size, 0), static_cast<std::ptrdiff_t>(size));
    }
}

TEST(ScreenCapture, SaveDibAsBmpFileNeedsASectionAndAPath)
{
    TempFolder temp;
    const std::wstring path = temp.Child(L"dib.bmp");
    const UniqueBitmap section = CreateBlackDibSection(3, 2);
    const UniqueBitmap device(CreateBitmap(3, 2, 1, 32, nullptr));
    // The refusals run first, while the path does not exist yet, so one look at the disk
    // afterwards shows that none of them wrote to it.
    EXPECT_FALSE(SaveDibAsBmpFile(nullptr, path));
    EXPECT_FALSE(SaveDibAsBmpFile(section.get(), L""));
    EXPECT_FALSE(SaveDibAsBmpFile(device.get(), path));  // not a DIB section: no pixels to hand
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(CaptureScreenToBmpFile(L""));

    ASSERT_TRUE(SaveDibAsBmpFile(section.get(), path));
    std::vector<BYTE> file;
    // 54 bytes of headers and two rows of 12 give 78.
    ASSERT_EQ(ReadWholeFile(file, path), 78u);
    EXPECT_EQ(U32At(file, 18), 3u);
    EXPECT_EQ(U32At(file, 22), 2u);
    EXPECT_EQ(std::count(file.begin() + 54, file.end(), 0), 24);
}

// Leaves every message to the system. That is enough for this test, because the default handling
// of the erase message fills the window with its class brush.
LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles what is waiting for this thread's windows and returns once the queue is empty;
// PeekMessage does not block as GetMessage would.
void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(ScreenCapture, CaptureScreenToBmpFileWritesTheScreen)
{
    // Three different channel values, so a swap of red and blue in the file cannot pass unnoticed.
    const COLORREF paint = RGB(200, 30, 90);
    // Declared before the window and so destroyed after it: the class paints with this brush while
    // the window exists.
    const UniqueBrush brush(CreateSolidBrush(paint));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = brush.get();
    windowClass.lpszClassName = L"PictovaCaptureTest";
    RegisterClassW(&windowClass);
    const RECT area = {100, 80, 300, 230};
    const UniqueWindow window(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"",
                                              WS_POPUP | WS_VISIBLE, area.left, area.top, area.right - area.left,
                                              area.bottom - area.top, nullptr, nullptr, windowClass.hInstance,
                                              nullptr));
    if (!window)
        GTEST_SKIP() << "no window can be made (no display?)";
    UpdateWindow(window.get());
    const int centreX = (area.left + area.right) / 2;
    const int centreY = (area.top + area.bottom) / 2;
    // Wait, within reason, until the display shows the window.
    bool shown = false;
    // Up to 100 looks with 20 ms between them, about two seconds. Messages are handled on each
    // round, so the window can paint, and the colour is read from the screen itself, since that is
    // what the capture copies.
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        PumpMessages();
        const WindowDC screen(nullptr);
        shown = GetPixel(screen.get(), centreX, centreY) == paint;
        if (!shown)
            Sleep(20);
    }
    if (!shown)
        GTEST_SKIP() << "the display never showed the test window";

    TempFolder temp;
    const std::wstring path = temp.Child(L"dynamicImage.bmp");
    ASSERT_TRUE(CaptureScreenToBmpFile(path));
    std::vector<BYTE> file;
    ASSERT_GT(ReadWholeFile(file, path), 54u);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(static_cast<int>(U32At(file, 18)), width);
    EXPECT_EQ(static_cast<int>(U32At(file, 22)), height);  // positive: bottom-up
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(U32At(file, 30), static_cast<uint32_t>(BI_RGB));
    EXPECT_EQ(U32At(file, 10), 54u);
    const size_t rowBytes = BmpRowBytes(width, 24);
    ASSERT_EQ(file.size(), 54 + rowBytes * height);
    // Rows are stored from the bottom, so screen row 155 lies height - 1 - 155 rows into the
    // pixels. On a 1920 x 1080 screen that is row 924 of 5760 bytes, and column 200 adds 600: byte
    // 5,322,894 of the file.
    const BYTE* pixel = &file[54 + rowBytes * (height - 1 - centreY) + 3 * centreX];
    EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), paint);
}

}  // namespace
