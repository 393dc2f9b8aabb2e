// The album's export: the rules for names, range and target folder as tables, then real exports of
// a small album (JPEG files read back, PDF files through pdfinfo and pdftoppm), their failures and
// what they leave on disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "album/album_export.h"
#include "album/album_export_print.h"
#include "album/album_test_support.h"
#include "album/editor_state.h"
#include "album/editor_title_bar.h"
#include "album/export_pages.h"
#include "foundation/export_options.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "support/page_probes.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "support/unix_tool.h"

using namespace albumtest;

namespace {

// Checks the album's export in two layers. The rule tests call the pure functions for range,
// names, folder state and page composition with literal values. The fixture tests run whole
// exports on a small generated album: the Export helper fills the page list through the button
// function, sets the global options and target, starts the JPEG or PDF writer and pumps messages
// until it ends. Hooks stand in for the message boxes, the busy pop-up and the export dialog; they
// note their calls in a record reached through one global pointer, which the tests compare along
// with the files left on disk. Options, target, hooks and module handles are globals, so set-up
// replaces them and tear-down puts them back.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// ---- Rules ----------------------------------------------------------------------------------------

TEST(AlbumExportRules, RangeCoversTheEntriesThatExist)
{
    struct Row {
        int first, last, entries;
        std::vector<int> expected;
    };
    // The range counts pages from 1 and includes both ends, while the result holds list positions
    // from 0: pages 2 to 3 of 5 give positions 1 and 2.
    const Row rows[] = {
        {1, 5, 5, {0, 1, 2, 3, 4}},
        {2, 3, 5, {1, 2}},
        {4, 9, 5, {3, 4}},   // the range's end beyond the pages
        {6, 8, 5, {}},       // the range starts beyond the pages
        {3, 2, 5, {}},       // an upside-down range
        {0, 1, 5, {0}},      // a first page of 0 counts as the first
        {1, 1, 0, {}},       // no entries
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExportRangeEntries(row.first, row.last, row.entries), row.expected)
            << row.first << ".." << row.last << " of " << row.entries;
}

TEST(AlbumExportRules, FileNamesFollowTheTarget)
{
    struct Row {
        std::wstring target;
        int page;
        std::wstring folder, jpeg;
    };
    // The target names a folder even when it ends in .jpg, and the extension stays: Trip.jpg
    // becomes a folder Trip.jpg whose page 2 is Trip.jpg_2.jpg. A closing backslash is dropped
    // before the last part of the path is taken as the files' prefix. Page numbers are not padded
    // with zeros.
    const Row rows[] = {
        {L"C:\\Photos\\Trip.jpg", 2, L"C:\\Photos\\Trip.jpg", L"C:\\Photos\\Trip.jpg\\Trip.jpg_2.jpg"},
        {L"C:\\Photos\\Trip\\", 10, L"C:\\Photos\\Trip", L"C:\\Photos\\Trip\\Trip_10.jpg"},
        {L"Trip", 1, L"Trip", L"Trip\\Trip_1.jpg"},
    };
    for (const Row& row : rows) {
        const JpegExportFolder folder = JpegExportFolderOf(row.target);
        EXPECT_EQ(folder.path, row.folder) << Narrow(row.target);
        EXPECT_EQ(JpegExportFileName(folder, row.page), row.jpeg) << Narrow(row.target);
    }
    // Work pictures for a PDF carry just the page number, without the folder's name as a prefix. A
    // PDF target is a file, so its folder is what stands before the last backslash, and empty for
    // a bare name.
    EXPECT_EQ(PdfWorkFileName(L"C:\\Photos\\1A", 3), L"C:\\Photos\\1A\\3.jpg");
    EXPECT_EQ(PdfTargetFolder(L"C:\\Photos\\Trip.pdf"), L"C:\\Photos");
    EXPECT_EQ(PdfTargetFolder(L"Trip.pdf"), L"");
    // The limit lies between these two lines: 257 characters are still accepted, 258 are refused.
    EXPECT_FALSE(IsExportTargetTooLong(std::wstring(257, L'a')));
    EXPECT_TRUE(IsExportTargetTooLong(std::wstring(258, L'a')));
}

TEST(AlbumExportRules, TheTargetFolderIsWrittenIntoOnlyWhenItIsAPlainFolder)
{
    struct Row {
        const char* what;
        bool created;
        DWORD error, attributes;
        ExportFolderState expected;
    };
    // Each row gives the outcome of trying to make the folder, the error code and the attributes
    // then found at the path. An existing entry is accepted if it is a directory and not hidden.
    // Read-only does not refuse it, because Windows does not stop files being created in a folder
    // that has this attribute.
    const Row rows[] = {
        {"made now", true, ERROR_SUCCESS, FILE_ATTRIBUTE_DIRECTORY, ExportFolderState::Made},
        {"a folder of the user's", false, ERROR_ALREADY_EXISTS, FILE_ATTRIBUTE_DIRECTORY, ExportFolderState::Existing},
        {"a read-only folder", false, ERROR_ALREADY_EXISTS, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY,
         ExportFolderState::Existing},
        {"a hidden folder", false, ERROR_ALREADY_EXISTS, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN,
         ExportFolderState::Refused},
        {"a file of that name", false, ERROR_ALREADY_EXISTS, FILE_ATTRIBUTE_ARCHIVE, ExportFolderState::Refused},
        {"its parent missing", false, ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES, ExportFolderState::Refused},
        {"a bad name", false, ERROR_INVALID_NAME, INVALID_FILE_ATTRIBUTES, ExportFolderState::Refused},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExportFolderStateOf(row.created, row.error, row.attributes), row.expected) << row.what;
}

TEST(AlbumExportRules, PagesAreFittedCentredAndOverWhite)
{
    // HalfBlack has an alpha of 0x80, or 128 of 255, so white shows through with 255 - 128 = 127,
    // which is the 0x7F expected in each channel below.
    constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Clear = 0x00000000, HalfBlack = 0x80000000;
    struct Probe {
        int x, y;
        uint32_t colour;  // 0xRRGGBB
    };
    struct Row {
        const char* what;
        int width, height;                 // the page
        std::vector<uint32_t> pixels;      // ARGB, rows top first
        int pageWidth, pageHeight;         // the white page
        std::vector<Probe> probes;
    };
    // The scale is the largest at which the whole page fits. The 4 x 1 page on 4 x 4 keeps scale 1
    // and leaves three free rows; halved and rounded down this puts it in row 1, so row 2 is
    // white. The 1 x 2 page on 6 x 4 doubles to 2 x 4 and starts at column (6 - 2) / 2 = 2,
    // filling columns 2 and 3.
    const Row rows[] = {
        {"opaque, scaled up to fill", 2, 2, {Red, Red, Red, Red}, 6, 6, {{0, 0, 0xFF0000}, {5, 5, 0xFF0000}}},
        {"transparent comes out white", 2, 1, {Clear, Red}, 8, 4,
         {{0, 2, 0xFFFFFF}, {7, 2, 0xFF0000}, {1, 0, 0xFFFFFF}}},
        {"half transparent black is grey", 1, 1, {HalfBlack}, 2, 2, {{0, 0, 0x7F7F7F}, {1, 1, 0x7F7F7F}}},
        {"a wide page is centred between white bands", 4, 1, {Red, Red, Blue, Blue}, 4, 4,
         {{0, 0, 0xFFFFFF}, {0, 3, 0xFFFFFF}, {0, 1, 0xFF0000}, {3, 1, 0x0000FF}, {3, 2, 0xFFFFFF}}},
        {"a tall page is centred between white columns", 1, 2, {Red, Blue}, 6, 4,
         {{0, 0, 0xFFFFFF}, {5, 3, 0xFFFFFF}, {2, 0, 0xFF0000}, {3, 3, 0x0000FF}}},
    };
    for (const Row& row : rows) {
        PagePixels page;
        page.width = row.width;
        page.height = row.height;
        // Taking the lowest byte first turns an ARGB number into the byte order blue, green, red,
        // alpha: 0xFFFF0000 becomes 00 00 FF FF.
        for (const uint32_t argb : row.pixels)
            for (const int shift : {0, 8, 16, 24})
                page.bgra.push_back(static_cast<uint8_t>(argb >> shift));
        const std::vector<uint8_t> out = ComposeOnWhitePage(page, row.pageWidth, row.pageHeight);
        // The result has four bytes a pixel and no padding between rows. The check has to stop the
        // test, since the probes below index into the buffer by that layout.
        ASSERT_EQ(out.size(), static_cast<size_t>(row.pageWidth * row.pageHeight * 4)) << row.what;
        for (const Probe& probe : row.probes) {
            const uint8_t* at = out.data() + (probe.y * row.pageWidth + probe.x) * 4;
            const uint32_t found = (at[2] << 16) | (at[1] << 8) | at[0];
            EXPECT_EQ(found, probe.colour) << row.what << " at " << probe.x << ", " << probe.y << std::hex
                                           << ": " << found;
            // The composed page is opaque throughout the probes, even where the source was
            // transparent.
            EXPECT_EQ(at[3], 255) << row.what;
        }
    }
    // Two by two pixels need 16 bytes and this page has 12. A buffer that does not match its
    // stated size gives an empty result instead of being read past its end, and so does a page
    // without any size.
    PagePixels shortPage;
    shortPage.width = shortPage.height = 2;
    shortPage.bgra.assign(12, 0xFF);  // a pixel missing
    EXPECT_TRUE(ComposeOnWhitePage(shortPage, 4, 4).empty());
    EXPECT_TRUE(ComposeOnWhitePage(PagePixels(), 4, 4).empty());
}

// ---- Exports of a real album ---------------------------------------------------------------------

constexpr int InnerPages = 4;  // with the cover, five pages

// What the hooks saw during one export. The vectors keep order and repeats, so a second message
// box or a second final text makes a comparison fail, not just a wrong one.
struct Record {
    std::vector<UINT> boxes;                      // message boxes shown, by text number
    std::vector<std::pair<UINT, BusyEnd>> finished;  // the busy pop-up's final texts and pictures
    int busy = 0;
    GpBitmap* busyBackground = nullptr;  // what the last busy pop-up showed behind it
    int answer = MessageBoxFirstButton;           // the button a question is answered with
};
// The hooks capture nothing and find the running test's record through this pointer. It is set
// before the hooks are installed and cleared after they are taken out again, so it must not be
// used outside a fixture test.
Record* Seen = nullptr;

// Turns a shown text back into its number by loading each candidate and comparing. A text outside
// the list gives 0, so an unexpected message appears in the record as 0 and fails the test; a new
// message that a test expects has to be added to the list.
UINT TextNumber(const wchar_t* text)
{
    for (const UINT id : {TextDone, TextExportFolderFailed, TextReplaceFolder, TextSaving, TextSaveFailed}) {
        if (LoadText(id) == text)
            return id;
    }
    return 0;
}

// Notes the box and answers at once, so no test waits for a click. Boxes of the plain OK type get
// the third button's code; the others get the answer the test chose.
int RecordBox(const wchar_t* text, HWND, int type)
{
    Seen->boxes.push_back(TextNumber(text));
    return type == MessageBoxOk ? MessageBoxThirdButton : Seen->answer;
}

// Counts across tests, because Export also goes through the button function; a test that reads it
// sets it to 0 first.
int OpenedDialogs = 0;
// Takes the place of the export dialog and returns immediately, leaving the page list filled for
// the caller to use.
int RecordExportDialog(HWND)
{
    ++OpenedDialogs;
    return 1;
}

// A set makes the comparisons independent of the order in which the folder is listed.
std::set<std::wstring> FolderNames(const std::wstring& folder)
{
    const std::vector<std::wstring> names = TempFolder::ListNames(folder);
    return std::set<std::wstring>(names.begin(), names.end());
}

// A missing or undecodable file gives 0 x 0, so the caller's size check fails with a message
// instead of using a null bitmap.
SIZE PictureSize(const std::wstring& file)
{
    const BitmapPtr picture = DecodePicture(ReadBytes(file));
    return picture ? BitmapSize(picture.get()) : SIZE{};
}

// Gives the text from the first place where start occurs up to the end of that line, or an empty
// string if it does not occur. On a last line without a line break, find returns npos and substr
// cuts the huge length down to what is left.
std::string Line(const std::string& text, const std::string& start)
{
    const size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// The width and height of every image pdfimages -list names, in page order.
std::vector<std::pair<int, int>> ImageSizes(const std::string& listing)
{
    std::vector<std::pair<int, int>> sizes;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        // The column titles and the dashes below them do not parse as numbers and drop out here.
        // Other kinds of entry, such as soft masks, are left out by the type.
        if (fields >> page >> number >> type >> width >> height && type == "image")
            sizes.emplace_back(width, height);
    }
    return sizes;
}

// The pixel density a JPEG file's JFIF header gives, in pixels per inch; -1 without a JFIF header
// in dots per inch.
int JfifPixelsPerInch(const std::wstring& path)
{
    const std::string bytes = TempFolder::ReadFileBytes(path);
    // Goes through unsigned char, because a plain char of 0x80 or more could be negative and would
    // spoil the shifts below.
    const auto byte = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // The last byte read is number 17, hence the 18. Bytes 0 to 3 are the start marker and the
    // APP0 marker, the identifier starts at 6, and a unit of 1 at byte 13 means dots per inch. The
    // identifier is built with its length because it contains a closing zero that a plain C string
    // would lose.
    if (bytes.size() < 18 || bytes.compare(0, 4, "\xFF\xD8\xFF\xE0") != 0 ||
        bytes.compare(6, 5, std::string("JFIF\0", 5)) != 0 || byte(13) != 1)
        return -1;
    // The densities are stored high byte first: 300 is 01 2C, so 1 << 8 | 44. Densities that
    // differ across and down also give -1, which no row expects.
    const int across = byte(14) << 8 | byte(15), down = byte(16) << 8 | byte(17);
    return across == down ? across : -1;
}

// The small album's photos: the cover's, then page 1's left and right ones; later pages have none.
constexpr Gdiplus::ARGB PhotoColours[] = {0xFFD02020, 0xFF20A040, 0xFF2040D0};

// An exported page shows what its album page holds: the cover its photo, page 1 its two photos
// the right way round, a later page none of them; so that a blank, swapped or shifted page fails.
void ExpectAlbumPageShown(GpBitmap* picture, int page)
{
    SCOPED_TRACE(testing::Message() << "album page " << page << " (1 is the cover)");
    ASSERT_NE(picture, nullptr);
    page_probes::ColourSpot spots[3];
    for (int i = 0; i < 3; ++i)
        spots[i] = page_probes::FindColour(picture, PhotoColours[i]);
    // Pages count from 1 with the cover as 1, so photo 0 belongs to page 1, photos 1 and 2 to page
    // 2, and later pages expect none.
    const bool shows[3] = {page == 1, page == 2, page == 2};
    for (int i = 0; i < 3; ++i) {
        // The two limits lie apart on purpose: a photo must cover more than 3 percent of the
        // picture to count as shown and less than 0.5 percent to count as absent. Anything between
        // fails either way, while stray pixels from scaling and JPEG compression are tolerated.
        if (shows[i])
            EXPECT_GT(spots[i].share, 0.03) << "photo " << i << " shows";
        else
            EXPECT_LT(spots[i].share, 0.005) << "photo " << i << " does not show";
    }
    // Swapped photos would cover the same shares as before, so only their mean positions, as
    // fractions of the width, can tell left from right.
    if (page == 2) {
        EXPECT_LT(spots[1].meanX, 0.5) << "the left photo on the left";
        EXPECT_GT(spots[2].meanX, 0.5) << "the right photo on the right";
    }
}

// Gives each test its own album, output folder and record, and swaps the program's globals for the
// time of the test. A test calls Export and then compares record_ and the contents of out_.
class AlbumExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Loaded as data for its resources alone, so none of the module's code runs. Fixing the
        // language keeps the texts the same on any machine.
        english_.reset(LoadLibraryExW(L"" PICTOVA_BUILD_DIR L"\\Pictova0409.dll", nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(english_) << "the English language module is built beside the program";
        // Taken before the three globals are overwritten below; TearDown unpacks them in the same
        // order.
        saved_ = {LanguageModule, InstanceHandle, MainWindow};
        LanguageModule = english_.get();
        InstanceHandle = reinterpret_cast<HINSTANCE>(ProgramModule());
        MainWindow = nullptr;
        Seen = &record_;
        TitleBarPlatform.messageBox = RecordBox;
        // The background's address is kept so that a test can tell whether this export took a new
        // picture of the screen.
        TitleBarPlatform.showBusy = [](GpBitmap* background, const wchar_t*) {
            ++Seen->busy;
            Seen->busyBackground = background;
        };
        TitleBarPlatform.finishBusy = [](const wchar_t* text, BusyEnd end) {
            Seen->finished.emplace_back(TextNumber(text), end);
        };
        savedDialog_ = ShowExportDialogHook;
        ShowExportDialogHook = RecordExportDialog;

        // Each photo is one solid colour that no other photo has, which lets a finished page be
        // recognised by colour after scaling and compression.
        std::vector<std::wstring> photos;
        for (size_t i = 0; i < std::size(PhotoColours); ++i) {
            photos.push_back(album_.Child(L"photo" + std::to_wstring(i) + L".jpg"));
            ASSERT_TRUE(WriteBytes(photos.back(), SolidPicture(320, 240, PhotoColours[i], L"image/jpeg")));
        }
        AlbumEditor.album = MakeAlbum(album_.Child(L"Trip.album"), 0, L"Trip", InnerPages, 1, photos);
        ASSERT_TRUE(AlbumEditor.album);
        ASSERT_EQ(AlbumEditor.album->GetPageCount(), InnerPages + 1);
    }

    // LanguageModule gets its old value back here, before english_ unloads the module when the
    // fixture object is destroyed. Options and target are reset as well, so the next test does not
    // inherit them.
    void TearDown() override
    {
        FreePageBitmapList();
        AlbumEditor.album.reset();
        ShowExportDialogHook = savedDialog_;
        TitleBarPlatform = DefaultTitleBarPlatform();
        std::tie(LanguageModule, InstanceHandle, MainWindow) = saved_;
        ExportOptions = ExportChoice();
        Handover.EditorPath.clear();
        Seen = nullptr;
    }

    // The Export button with the options given, then the save-as screen's choice of target; waits
    // for the export to end.
    void Export(ExportFormat format, int paper, int quality, int first, int last, const std::wstring& target)
    {
        // Overwrites the record in place, so Seen stays valid. The answer has to be copied in
        // again, because a new Record would go back to the first button.
        record_ = Record();
        record_.answer = answer_;
        ExportAlbumPages(nullptr);
        ASSERT_EQ(ExportPageList.size(), static_cast<size_t>(InnerPages + 1));
        ExportOptions.format = format;
        ExportOptions.paper = paper;
        ExportOptions.quality = quality;
        ExportOptions.pageCount = InnerPages + 1;
        ExportOptions.firstPage = first;
        ExportOptions.lastPage = last;
        // Must come after ExportAlbumPages, which itself sets this path to the album's folder.
        Handover.EditorPath = target;
        if (format == ExportFormat::Jpeg)
            ExportPagesToJpeg();
        else
            ExportPagesToPdf();
        WaitForExport();
        EXPECT_TRUE(ExportPageList.empty()) << "the page list is let go";
    }

    static void WaitForExport()
    {
        // Bounded only so that a hung export fails the test instead of stalling the run.
        for (int turns = 0; AlbumExportRunning() && turns < 12000; ++turns) {
            // Wakes for a new message or after 10 ms, so 12000 idle turns come to about two
            // minutes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            // Empties the queue before the next wait: MsgWaitForMultipleObjects does not wake for
            // messages that were already looked at and left there.
            for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
                DispatchMessageW(&message);
        }
        ASSERT_FALSE(AlbumExportRunning());
    }

    // The final text with the picture that suits it.
    std::vector<std::pair<UINT, BusyEnd>> Finished(UINT text) const
    {
        // A list with exactly one entry, so comparing with it also proves that the end was shown
        // once.
        return {{text, text == TextDone ? BusyEnd::Success : BusyEnd::Failure}};
    }

    // Two separate folders, so that listings of out_ hold no album or photo files.
    TempFolder album_, out_;
    Record record_;
    // Kept outside record_, since Export replaces the record at its start.
    int answer_ = MessageBoxFirstButton;
    UniqueModule english_;
    std::tuple<HMODULE, HINSTANCE, HWND> saved_;
    int (*savedDialog_)(HWND) = nullptr;
};

TEST_F(AlbumExportTest, ExportButtonFillsTheListWithSmallPicturesAndOpensTheDialog)
{
    OpenedDialogs = 0;
    ExportAlbumPages(nullptr);
    EXPECT_EQ(OpenedDialogs, 1);
    // The save-as screen is handed the album's own folder, with a closing backslash, as its
    // starting point.
    EXPECT_EQ(Handover.EditorPath, album_.path() + L"\\");
    ASSERT_EQ(ExportPageList.size(), static_cast<size_t>(InnerPages + 1));
    for (size_t i = 0; i < ExportPageList.size(); ++i) {
        EXPECT_EQ(ExportPageList[i].pageIndex, static_cast<int>(i));
        const SIZE size = BitmapSize(ExportPageList[i].picture.get());
        // The list's small pictures fit into 400 x 300, whatever shape the page has.
        EXPECT_TRUE(size.cx > 0 && size.cx <= 400 && size.cy > 0 && size.cy <= 300)
            << "entry " << i << ": " << size.cx << " x " << size.cy;
    }

    // Without an album nothing happens.
    FreePageBitmapList();
    AlbumEditor.album.reset();
    OpenedDialogs = 0;
    ExportAlbumPages(nullptr);
    EXPECT_EQ(OpenedDialogs, 0);
    EXPECT_TRUE(ExportPageList.empty());
}

TEST_F(AlbumExportTest, JpegExportWritesTheRangeAtThePaperSize)
{
    struct Row {
        const char* what;
        int paper, quality, first, last;
        std::vector<int> files;
        SIZE size;
        int pixelsPerInch;
    };
    // Pixels are the paper's millimetres / 25.4 * density, rounded. A4 is 210 x 297 mm: at 72 this
    // gives 595.3 x 841.9, so 595 x 842, and at 300 it gives 2480 x 3508. B5 is the 176 x 250 mm
    // size: at 150 it gives 1039 x 1476.
    const Row rows[] = {
        {"A4 at 72 ppi, pages 2 to 3", DMPAPER_A4, 1, 2, 3, {2, 3}, {595, 842}, 72},
        {"B5 at 150 ppi, every page", DMPAPER_B5, 2, 1, 5, {1, 2, 3, 4, 5}, {1039, 1476}, 150},
        {"A4 at 300 ppi, the cover", DMPAPER_A4, 3, 1, 1, {1}, {2480, 3508}, 300},
        {"Letter at 72 ppi, a range beyond the pages", DMPAPER_LETTER, 1, 7, 9, {}, {0, 0}, 72},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new target for each row, so the folder never exists beforehand and no question about
        // replacing it is asked.
        const std::wstring target = out_.Child(L"Trip" + std::to_wstring(++n) + L".jpg");
        Export(ExportFormat::Jpeg, row.paper, row.quality, row.first, row.last, target);
        EXPECT_TRUE(record_.boxes.empty());
        EXPECT_EQ(record_.finished, Finished(TextDone));
        const JpegExportFolder folder = JpegExportFolderOf(target);
        std::set<std::wstring> expected;
        for (const int page : row.files) {
            const std::wstring file = JpegExportFileName(folder, page);
            expected.insert(file.substr(file.rfind(L'\\') + 1));
            const SIZE size = PictureSize(file);
            EXPECT_EQ(size.cx, row.size.cx) << "page " << page;
            EXPECT_EQ(size.cy, row.size.cy) << "page " << page;
            EXPECT_EQ(JfifPixelsPerInch(file), row.pixelsPerInch) << "page " << page << ": the header's density";
            ExpectAlbumPageShown(DecodePicture(ReadBytes(file)).get(), page);
        }
        // Holds for the last row too: a JPEG export whose range has no pages counts as done and
        // leaves its new folder empty, whereas a PDF export of the same range is reported as
        // failed.
        EXPECT_TRUE(FolderExists(target));
        // The cover and a spread as exported, kept to look at.
        for (const int page : row.files)
            if (page <= 2 && row.quality == 2)
                CopyFileW(JpegExportFileName(folder, page).c_str(),
                          ShotPath((L"album-export-page" + std::to_wstring(page) + L".jpg").c_str()).c_str(), FALSE);
        EXPECT_EQ(FolderNames(target), expected) << "nothing else is left in the folder";
    }
}

TEST_F(AlbumExportTest, ExistingFolderKeepsEverythingButThePageFiles)
{
    const std::wstring target = out_.Child(L"Mine");
    ASSERT_TRUE(TempFolder::MakeFolder(target));
    ASSERT_TRUE(TempFolder::MakeFolder(target + L"\\sub"));
    ASSERT_TRUE(TempFolder::MakeFile(target + L"\\sub\\notes.txt", "notes"));
    ASSERT_TRUE(TempFolder::MakeFile(target + L"\\keep.jpg", "not a page"));
    ASSERT_TRUE(TempFolder::MakeFile(target + L"\\Mine_2.jpg", "old page"));

    struct Row {
        const char* what;
        int answer;
        bool pagesWritten;
    };
    // The declined row has to run first, since the accepted one overwrites Mine_2.jpg and the
    // declined one expects to find the old page there.
    const Row rows[] = {{"declined", MessageBoxSecondButton, false}, {"accepted", MessageBoxFirstButton, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        answer_ = row.answer;
        Export(ExportFormat::Jpeg, DMPAPER_A4, 1, 1, 3, target);
        EXPECT_EQ(record_.boxes, std::vector<UINT>{TextReplaceFolder});
        // After a declined question no final text appears at all, neither success nor failure.
        const std::vector<std::pair<UINT, BusyEnd>> finished =
            row.pagesWritten ? Finished(TextDone) : std::vector<std::pair<UINT, BusyEnd>>();
        EXPECT_EQ(record_.finished, finished);
        EXPECT_EQ(TempFolder::ReadFileBytes(target + L"\\sub\\notes.txt"), "notes");
        EXPECT_EQ(TempFolder::ReadFileBytes(target + L"\\keep.jpg"), "not a page");
        EXPECT_EQ(TempFolder::ReadFileBytes(target + L"\\Mine_2.jpg") != "old page", row.pagesWritten);
        const std::set<std::wstring> expected =
            row.pagesWritten ? std::set<std::wstring>{L"sub", L"keep.jpg", L"Mine_1.jpg", L"Mine_2.jpg", L"Mine_3.jpg"}
                             : std::set<std::wstring>{L"sub", L"keep.jpg", L"Mine_2.jpg"};
        EXPECT_EQ(FolderNames(target), expected);
    }
}

TEST_F(AlbumExportTest, JpegTargetsThatCannotBeUsedAreRefused)
{
    const std::wstring file = out_.Child(L"AFile.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(file, "a photo"));
    const std::wstring hidden = out_.Child(L"Hidden");
    ASSERT_TRUE(TempFolder::MakeFolder(hidden));
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    struct Row {
        const char* what;
        std::wstring target;
        std::vector<UINT> boxes;
    };
    // An empty target means the choice was cancelled and ends without any message. The path of 258
    // characters is one over the limit and gets the general failure text instead of the one about
    // the folder.
    const Row rows[] = {
        {"the user went back", L"", {}},
        {"a file of that name", file, {TextExportFolderFailed}},
        {"a hidden folder", hidden, {TextExportFolderFailed}},
        {"its folder missing", out_.Child(L"missing\\Trip.jpg"), {TextExportFolderFailed}},
        {"too long", out_.PathOfLength(258), {TextSaveFailed}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Export(ExportFormat::Jpeg, DMPAPER_A4, 1, 1, 5, row.target);
        EXPECT_EQ(record_.boxes, row.boxes);
        // These targets are turned down before the busy pop-up opens, so there is neither a pop-up
        // nor a final text.
        EXPECT_EQ(record_.busy, 0);
        EXPECT_TRUE(record_.finished.empty());
    }
    EXPECT_EQ(TempFolder::ReadFileBytes(file), "a photo");
    EXPECT_TRUE(FolderNames(hidden).empty());
    // A missing parent folder is not created on the way to the target.
    EXPECT_EQ(GetFileAttributesW(out_.Child(L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    // Uses the extended form of the path, so that the path's length alone cannot make the lookup
    // fail. The index ties this check to the last row of the table.
    EXPECT_EQ(GetFileAttributesW(ExtendedPath(rows[4].target).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(AlbumExportTest, APageThatCannotBeWrittenStopsTheExportAndLeavesNoPartialFile)
{
    const std::wstring target = out_.Child(L"Held");
    ASSERT_TRUE(TempFolder::MakeFolder(target));
    // The read-only file stands where page 3 has to go, so the export fails in the middle of the
    // range, with pages both before and after the failure to check.
    ASSERT_TRUE(TempFolder::MakeFile(target + L"\\Held_3.jpg", "kept"));
    SetFileAttributesW((target + L"\\Held_3.jpg").c_str(), FILE_ATTRIBUTE_READONLY);

    Export(ExportFormat::Jpeg, DMPAPER_A4, 1, 1, 5, target);
    EXPECT_EQ(record_.finished, Finished(TextSaveFailed));
    EXPECT_EQ(TempFolder::ReadFileBytes(target + L"\\Held_3.jpg"), "kept");
    // Pages 1 and 2 were written whole before; none after the failed one, and no temporary file.
    const std::set<std::wstring> names = FolderNames(target);
    EXPECT_EQ(names.count(L"Held_1.jpg") + names.count(L"Held_2.jpg"), 2u);
    EXPECT_EQ(names.count(L"Held_4.jpg") + names.count(L"Held_5.jpg"), 0u);
    EXPECT_EQ(names.size(), 3u) << "no temporary files";
    // Windows refuses to delete a read-only file, so the attribute is taken off before the fixture
    // clears up.
    SetFileAttributesW((target + L"\\Held_3.jpg").c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder the export made and could put no page into (the page files' paths are too long)
    // goes again.
    const std::wstring deep = out_.PathOfLength(240);
    // The 240 characters stay under the target limit, so the folder is made. The page files repeat
    // the folder's name, as in Trip\Trip_1.jpg, and so exceed the path length.
    Export(ExportFormat::Jpeg, DMPAPER_A4, 1, 1, 2, deep);
    EXPECT_EQ(record_.finished, Finished(TextSaveFailed));
    EXPECT_FALSE(FolderExists(deep));
}

TEST_F(AlbumExportTest, PdfPagesArePaperSizedInPointsAtEveryQuality)
{
    // The pictures' pixels: the paper at 72, 150 and 300 dots an inch.
    struct Row {
        int paper, quality;
        const char* pageSize;
        int width, height;
    };
    // The page size in points does not depend on the quality; only the pictures' pixels grow.
    // Letter is 8.5 x 11 inches: 612 x 792 points, and at 150 dots an inch 1275 x 1650 pixels.
    const Row rows[] = {
        {DMPAPER_A4, 1, "595 x 842 pts (A4)", 595, 842},
        {DMPAPER_A4, 2, "595 x 842 pts (A4)", 1240, 1754},
        {DMPAPER_A4, 3, "595 x 842 pts (A4)", 2480, 3508},
        {DMPAPER_LETTER, 2, "612 x 792 pts (letter)", 1275, 1650},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "paper " << row.paper << " quality " << row.quality);
        const std::wstring pdf = out_.Child(L"Trip.pdf");
        Export(ExportFormat::Pdf, row.paper, row.quality, 2, 4, pdf);
        EXPECT_EQ(record_.finished, Finished(TextDone));
        EXPECT_EQ(FolderNames(out_.path()), std::set<std::wstring>{L"Trip.pdf"}) << "no work folder is left";
        const UnixToolResult info = RunUnixTool("pdfinfo '" + HostPath(pdf) + "'");
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_EQ(Line(info.output, "Pages:"), "Pages:           3") << info.output;
        EXPECT_NE(Line(info.output, "Page size:").find(row.pageSize), std::string::npos) << info.output;
        // Every page renders, and the pictures carry the quality's pixels.
        TempFolder rendered;
        const UnixToolResult render =
            RunUnixTool("pdftoppm -r 10 -png '" + HostPath(pdf) + "' '" + HostPath(rendered.path()) + "/p'");
        ASSERT_EQ(render.status, 0) << render.output;
        EXPECT_EQ(FolderNames(rendered.path()).size(), 3u);
        // Pages 2 to 4 of the album, in order.
        const std::vector<BitmapPtr> pages = page_probes::RenderPdfPages(HostPath(pdf));
        // Has to stop the test on a wrong count, because the loop below indexes the list: album
        // page 2 is the PDF's first page, at position 0.
        ASSERT_EQ(pages.size(), 3u);
        for (int page = 2; page <= 4; ++page)
            ExpectAlbumPageShown(pages[page - 2].get(), page);
        const UnixToolResult images = RunUnixTool("pdfimages -list '" + HostPath(pdf) + "'");
        ASSERT_EQ(images.status, 0) << images.output;
        const std::vector<std::pair<int, int>> sizes(3, {row.width, row.height});
        EXPECT_EQ(ImageSizes(images.output), sizes) << images.output;
        // The rows share one file name, so the file is removed to make sure the next row looks at
        // its own export.
        DeleteFileW(pdf.c_str());
    }
}

TEST_F(AlbumExportTest, FailedPdfLeavesNoWorkFolderAndTheOldFileAsItWas)
{
    const std::wstring held = out_.Child(L"Held.pdf");
    ASSERT_TRUE(TempFolder::MakeFile(held, "old"));
    SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_READONLY);
    struct Row {
        const char* what;
        std::wstring target;
        int first, last;
    };
    // Unlike the refused JPEG targets, these failures come after the pop-up has opened, so each
    // ends with the failure text in it. An empty range fails here as well, as there would be no
    // page to put into the PDF.
    const Row rows[] = {
        {"a read-only file in the way", held, 1, 5},
        {"a range beyond the pages", out_.Child(L"Empty.pdf"), 7, 9},
        {"a missing folder", out_.Child(L"missing\\Trip.pdf"), 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Leaves an older background in place and remembers its address. The export has to capture
        // a new one, or the pop-up would show an outdated screen behind it.
        CaptureBusyBackground();  // the screen of an export before
        const GpBitmap* before = BusyBackground();
        Export(ExportFormat::Pdf, DMPAPER_A4, 1, row.first, row.last, row.target);
        EXPECT_EQ(record_.finished, Finished(TextSaveFailed));
        EXPECT_TRUE(record_.busyBackground && record_.busyBackground != before)
            << "the pop-up shows the screen of this export behind it";
        // The same single name after each row means no work folder, no Empty.pdf and no newly made
        // parent folder.
        EXPECT_EQ(FolderNames(out_.path()), std::set<std::wstring>{L"Held.pdf"});
    }
    EXPECT_EQ(TempFolder::ReadFileBytes(held), "old");
    SetFileAttributesW(held.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AlbumExportTest, TransparentPagesAreWhiteAndAStoppedExportCleansUp)
{
    // A page with nothing drawn on it (transparent black) comes out white, not black.
    const std::wstring folder = out_.Child(L"Clear");
    ASSERT_TRUE(TempFolder::MakeFolder(folder));
    // Starts the exporter directly with a plan of its own, without the page list or the options,
    // so that the test can supply the page picture.
    ExportPlan plan;
    plan.pixelWidth = 60;
    plan.pixelHeight = 80;
    plan.pages = {{0, folder + L"\\1.jpg"}};
    bool written = false, ended = false;
    const auto transparent = [](int) { return MakeSolidBitmap(30, 20, 0x00000000); };
    ASSERT_TRUE(StartAlbumExport(plan, transparent, [&](bool ok) { written = ok, ended = true; }));
    WaitForExport();
    ASSERT_TRUE(ended && written);
    const BitmapPtr page = DecodePicture(ReadBytes(folder + L"\\1.jpg"));
    ASSERT_TRUE(page);
    // The 30 x 20 page doubles to 60 x 40 on the 60 x 80 sheet and covers rows 20 to 59. The first
    // point lies inside it and the second in the band above, so both kinds of white are checked.
    // The tolerance of 8 allows for JPEG loss.
    for (const POINT at : {POINT{30, 40}, POINT{2, 2}})
        EXPECT_TRUE(NearColour(PixelAt(page.get(), at.x, at.y), 0xFFFFFFFF, 8)) << at.x << ", " << at.y;

    // Cancelled at once: nothing written, the work folder gone, reported as failed.
    const std::wstring work = out_.Child(L"work");
    ASSERT_TRUE(TempFolder::MakeFolder(work));
    ExportPlan many;
    many.pixelWidth = 600;
    many.pixelHeight = 800;
    many.workFolder = work;
    many.pdf = out_.Child(L"Cancelled.pdf");
    many.pointWidth = 595;
    many.pointHeight = 842;
    // Twenty pages of the same source picture give the export enough work to be cancelled before
    // it is through.
    for (int i = 1; i <= 20; ++i)
        many.pages.push_back({0, PdfWorkFileName(work, i)});
    // written is still true from the first export, so finding it false below proves that the
    // callback reported a failure.
    ended = false;
    ASSERT_TRUE(StartAlbumExport(many, transparent, [&](bool ok) { written = ok, ended = true; }));
    // Cancelling only asks for the end: the callback still comes, and the messages have to be
    // pumped until the export has wound up.
    CancelAlbumExport();
    WaitForExport();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(written);
    EXPECT_EQ(FolderNames(out_.path()), std::set<std::wstring>{L"Clear"});

    // Stopped by the program's end: the work folder goes too; the end is not reported.
    ASSERT_TRUE(TempFolder::MakeFolder(work));
    ended = false;
    ASSERT_TRUE(StartAlbumExport(many, transparent, [&](bool) { ended = true; }));
    // Has to be finished when it returns, since nothing is pumped afterwards: the export no longer
    // runs, its work folder is gone and the callback has not been called.
    StopAlbumExport();
    EXPECT_FALSE(AlbumExportRunning());
    EXPECT_FALSE(ended);
    EXPECT_EQ(FolderNames(out_.path()), std::set<std::wstring>{L"Clear"});
}

}  // namespace
