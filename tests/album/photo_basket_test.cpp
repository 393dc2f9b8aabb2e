// The photo basket: its file read defensively from bytes and written in full, the basket
// loaded from and saved to it keeping only photos that still exist, and pruning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/album_test_support.h"
#include "album/basket_file.h"
#include "album/photo_basket.h"
#include "album/screen_album_picker.h"
#include "scene/selection_tray.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

// One record: the path as UTF-16, NUL-filled to 260 units.
std::string Record(const std::wstring& path)
{
    std::string bytes = Utf16(path);
    bytes.resize(BasketRecordBytes, '\0');
    return bytes;
}

// A record of 260 units none of which is NUL.
std::string UnterminatedRecord() { return Utf16(std::wstring(BasketPathChars, L'x')); }

std::vector<std::wstring> Decode(const std::string& bytes)
{
    return DecodeBasketFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

using Paths = std::vector<std::wstring>;

TEST(BasketFile, ReadsOnlyWhatTheBytesHold)
{
    const std::string a = Record(L"C:\\a.jpg");
    const std::string b = Record(L"C:\\b.jpg");
    const struct {
        const char* name;
        std::string bytes;
        Paths expected;
    } rows[] = {
        {"no bytes", std::string(), {}},
        {"an empty basket", I32(0), {}},
        {"a count alone", I32(1), {}},
        {"two records", I32(2) + a + b, {L"C:\\a.jpg", L"C:\\b.jpg"}},
        {"a count above the records", I32(5) + a + b, {L"C:\\a.jpg", L"C:\\b.jpg"}},
        {"the largest count", I32(0x7FFFFFFF) + a, {L"C:\\a.jpg"}},
        {"a count below the records", I32(1) + a + b, {L"C:\\a.jpg"}},
        {"a negative count", I32(-1) + a + b, {}},
        {"a record cut short", I32(2) + a + b.substr(0, 100), {L"C:\\a.jpg"}},
        {"a record without a NUL", I32(2) + UnterminatedRecord() + b, {L"C:\\b.jpg"}},
        {"an empty record", I32(2) + Record(L"") + b, {L"C:\\b.jpg"}},
        {"three bytes", std::string("\x01\x00\x00", 3), {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Decode(row.bytes), row.expected) << row.name;
}

TEST(BasketFile, WritesACountAndFullRecords)
{
    const std::vector<uint8_t> empty = EncodeBasketFile({});
    EXPECT_EQ(empty, std::vector<uint8_t>(4, 0)) << "0 entries: exactly 4 zero bytes";

    const std::wstring longest(BasketPathChars - 1, L'p');
    const std::vector<uint8_t> bytes = EncodeBasketFile({L"C:\\a.jpg", std::wstring(BasketPathChars, L'q'), longest});
    const std::string written(bytes.begin(), bytes.end());
    EXPECT_EQ(written, I32(2) + Record(L"C:\\a.jpg") + Record(longest))
        << "a path without room for its NUL is left out";
    EXPECT_EQ(Decode(written), (Paths{L"C:\\a.jpg", longest}));
}

// The basket and its file in a folder of the test's own; the basket is restored afterwards.
class PhotoBasketTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedBasket_ = PhotoBasket;
        savedPath_ = BasketFilePath;
        PhotoBasket = &basket_;
        BasketFilePath = temp_.Child(L"FileList.txt");
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"}) {
            photos_.push_back(temp_.Child(name));
            ASSERT_TRUE(TempFolder::MakeFile(photos_.back(), "photo"));
        }
    }
    void TearDown() override
    {
        DeletePathList(&basket_);
        PhotoBasket = savedBasket_;
        BasketFilePath = savedPath_;
    }

    void Add(const std::wstring& path) { basket_.AddData(NewPathBuffer(path)); }
    Paths Basket()
    {
        Paths paths;
        for (int i = 0; i < basket_.GetCount(); ++i)
            paths.push_back(PathBufferText(basket_.GetAt(i)));
        return paths;
    }

    TempFolder temp_;
    Paths photos_;
    CPtrListCtrl basket_;
    CPtrListCtrl* savedBasket_ = nullptr;
    std::wstring savedPath_;
};

TEST_F(PhotoBasketTest, SavingAndLoadingKeepOnlyPhotosThatExist)
{
    for (const std::wstring& photo : photos_)
        Add(photo);
    ASSERT_TRUE(DeleteFileW(photos_[1].c_str()));
    SavePhotoBasket();
    EXPECT_EQ(ReadBytes(BasketFilePath), I32(2) + Record(photos_[0]) + Record(photos_[2]));

    // A photo moved away since the basket was saved is not loaded, and the next save drops it.
    ASSERT_TRUE(DeleteFileW(photos_[0].c_str()));
    DeletePathList(&basket_);
    EXPECT_EQ(basket_.GetCount(), 0);
    Add(L"kept before loading");
    LoadPhotoBasket();
    EXPECT_EQ(Basket(), (Paths{L"kept before loading", photos_[2]})) << "loading appends";
    DeletePathList(&basket_);
    LoadPhotoBasket();
    SavePhotoBasket();
    EXPECT_EQ(ReadBytes(BasketFilePath), I32(1) + Record(photos_[2]));
}

TEST_F(PhotoBasketTest, EmptyMissingAndDamagedFilesLoadWhatTheyHold)
{
    SavePhotoBasket();
    EXPECT_EQ(ReadBytes(BasketFilePath), std::string(4, '\0'));
    LoadPhotoBasket();
    EXPECT_TRUE(Basket().empty());

    // A count far beyond the file and a cut last record: the whole records come in.
    ASSERT_TRUE(WriteBytes(BasketFilePath, I32(1000000) + Record(photos_[0]) + Record(photos_[1]).substr(0, 7)));
    LoadPhotoBasket();
    EXPECT_EQ(Basket(), (Paths{photos_[0]}));

    DeleteFileW(BasketFilePath.c_str());
    DeletePathList(&basket_);
    LoadPhotoBasket();
    EXPECT_TRUE(Basket().empty());
}

TEST_F(PhotoBasketTest, AFailedSaveKeepsTheLastBasket)
{
    Add(photos_[0]);
    SavePhotoBasket();
    const std::string saved = ReadBytes(BasketFilePath);
    ASSERT_EQ(saved, I32(1) + Record(photos_[0]));
    // The file cannot be replaced while it is read-only.
    ASSERT_TRUE(SetFileAttributesW(BasketFilePath.c_str(), FILE_ATTRIBUTE_READONLY));
    Add(photos_[1]);
    SavePhotoBasket();
    EXPECT_EQ(ReadBytes(BasketFilePath), saved);
    SetFileAttributesW(BasketFilePath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(PhotoBasketTest, PruningDropsVanishedPhotosAndEmptyEntries)
{
    Add(photos_[0]);
    basket_.AddData(nullptr);
    Add(photos_[1]);
    Add(temp_.Child(L"never.jpg"));
    Add(photos_[2]);
    ASSERT_TRUE(DeleteFileW(photos_[2].c_str()));
    PrunePhotoBasket();
    EXPECT_EQ(Basket(), (Paths{photos_[0], photos_[1]}));

    DeletePathList(nullptr);  // nothing to do
    DeletePathList(&basket_);
    EXPECT_EQ(basket_.GetCount(), 0);
}

// The photo picker fills its tray from the basket. Its OK with an empty tray only tells the
// user; with photos it makes the tray's photos that still exist the basket, in tray order; cancel
// keeps the basket. Both go back to the editor with the tray emptied.
TEST_F(PhotoBasketTest, ThePickersOkAndCancel)
{
    Add(photos_[0]);
    basket_.AddData(nullptr);
    Add(photos_[1]);
    EXPECT_EQ(PhotoBasketPaths(), (Paths{photos_[0], photos_[1]})) << "the tray starts from the basket";

    static int messages = 0;
    static int backs = 0;
    const AlbumPickerScreen::Platform saved = AlbumPickerScreen::AlbumPicker.platform;
    AlbumPickerScreen::AlbumPicker.platform = {[](const wchar_t*, HWND, int) { return ++messages; },
                                               [](HWND) { ++backs; }};
    const Paths photos{photos_[0], photos_[1], photos_[2], temp_.Child(L"gone.jpg")};
    const struct {
        const char* what;
        std::vector<int> tray;  // indices into photos
        bool ok;
        std::vector<int> basket;
        int messages, backs;
    } rows[] = {
        {"OK with an empty tray", {}, true, {0, 1}, 1, 0},
        {"OK with photos, one gone", {2, 3, 0}, true, {2, 0}, 0, 1},
        {"cancel", {2}, false, {0, 1}, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeletePathList(&basket_);
        Add(photos[0]);
        Add(photos[1]);
        messages = backs = 0;
        SelectionTray.Clear();
        for (auto index = row.tray.rbegin(); index != row.tray.rend(); ++index)
            SelectionTray.Add(photos[*index]);
        if (row.ok)
            AlbumPickerScreen::OnOkClick(nullptr, WM_LBUTTONUP, 0, 0);
        else
            AlbumPickerScreen::OnCancelClick(nullptr, WM_LBUTTONUP, 0, 0);
        Paths expected;
        for (const int index : row.basket)
            expected.push_back(photos[index]);
        EXPECT_EQ(Basket(), expected);
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(backs, row.backs);
        EXPECT_EQ(SelectionTray.count(), 0);
    }
    AlbumPickerScreen::AlbumPicker.platform = saved;
}

// At shut-down the basket is written only when this run read it and has not written it since:
// a basket the editor never loaded must not wipe the file of the last run.
TEST(PhotoBasketLife, ShutDownWritesOnlyABasketReadThisRun)
{
    TempFolder temp;
    const std::wstring a = temp.Child(L"a.jpg");
    const std::wstring b = temp.Child(L"b.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(a, "photo") && TempFolder::MakeFile(b, "photo"));
    CPtrListCtrl* const savedBasket = PhotoBasket;
    const std::wstring savedPath = BasketFilePath;
    PhotoBasket = nullptr;
    BasketFilePath = temp.Child(L"FileList.txt");
    CreatePhotoBasket();
    DestroyPhotoBasket();  // whatever earlier tests read is written here and forgotten

    const std::string lastRun = I32(1) + Record(a);
    ASSERT_TRUE(WriteBytes(BasketFilePath, lastRun));
    CreatePhotoBasket();
    PhotoBasket->AddData(NewPathBuffer(b));
    DestroyPhotoBasket();
    EXPECT_EQ(PhotoBasket, nullptr);
    EXPECT_EQ(ReadBytes(BasketFilePath), lastRun) << "never read: the file stays";

    CreatePhotoBasket();
    LoadPhotoBasket();
    PhotoBasket->AddData(NewPathBuffer(b));
    DestroyPhotoBasket();
    EXPECT_EQ(ReadBytes(BasketFilePath), I32(2) + Record(a) + Record(b)) << "read and changed: written";

    PhotoBasket = savedBasket;
    BasketFilePath = savedPath;
}

}  // namespace
