// The tray loader, driven without a window: a restart drops the thumbnails asked for
// before it, results carry the item and path they were asked for, photos gone are reported, and
// the program's builder makes pixels (never a texture) for a photo, and nothing for a broken one.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/shell_state.h"
#include "scene/selection_tray.h"
#include "scene/tray_loader.h"
#include "support/screen_driver.h"
#include "support/temp_folder.h"

namespace {

// Generous bounds that only keep a broken loader from hanging the test program.
constexpr DWORD HangGuardMs = 10000;

// A builder whose thumbnails wait at a gate the test opens; photos named "gone" are gone and
// photos named "broken" cannot be read.
struct FakeThumbs {
    UniqueHandle started{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    UniqueHandle gate{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle rang{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<int> built{0};

    ThumbBuilder Builder()
    {
        return [this](const TrayLoadRequest& request, TrayLoadResult& result) {
            ++built;
            SetEvent(started.get());
            WaitForSingleObject(gate.get(), HangGuardMs);
            if (request.path.find(L"broken") != std::wstring::npos)
                return false;
            result.gone = request.path.find(L"gone") != std::wstring::npos;
            if (!result.gone)
                result.thumb.imageWidth = 5;  // stands for a thumbnail's pixels
            return true;
        };
    }
    std::function<void()> Ring()
    {
        return [this] { SetEvent(rang.get()); };
    }
};

std::vector<TrayLoadResult> Collect(CTrayLoader& loader, FakeThumbs& fake, size_t count)
{
    std::vector<TrayLoadResult> all;
    while (all.size() < count && WaitForSingleObject(fake.rang.get(), HangGuardMs) == WAIT_OBJECT_0)
        for (TrayLoadResult& result : loader.TakeResults())
            all.push_back(std::move(result));
    return all;
}

std::vector<TrayLoadRequest> Requests(std::initializer_list<const wchar_t*> names, unsigned firstId)
{
    std::vector<TrayLoadRequest> requests;
    for (const wchar_t* name : names)
        requests.push_back({firstId++, std::wstring(L"C:\\Photos\\") + name});
    return requests;
}

TEST(TrayLoader, ARestartDropsWhatWasAskedForBefore)
{
    FakeThumbs fake;
    // One thread, so that which thumbnails were started before the restart is known.
    CTrayLoader loader(fake.Builder(), fake.Ring(), 1);
    ASSERT_TRUE(loader.Create());
    loader.Resume();
    loader.Restart(Requests({L"a.jpg", L"b.jpg", L"c.jpg"}, 1));
    ASSERT_EQ(WaitForSingleObject(fake.started.get(), HangGuardMs), WAIT_OBJECT_0);
    // The tray scrolled on while the first thumbnail was being made.
    loader.Restart(Requests({L"x.jpg", L"gone.jpg", L"broken.jpg", L"y.jpg"}, 10));
    SetEvent(fake.gate.get());
    const std::vector<TrayLoadResult> results = Collect(loader, fake, 3);
    ASSERT_EQ(results.size(), 3u);
    const struct {
        unsigned id;
        const wchar_t* path;
        bool gone;
    } rows[] = {{10, L"C:\\Photos\\x.jpg", false}, {11, L"C:\\Photos\\gone.jpg", true}, {13, L"C:\\Photos\\y.jpg", false}};
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(results[k].itemId, rows[k].id);
        EXPECT_EQ(results[k].path, rows[k].path);
        EXPECT_EQ(results[k].gone, rows[k].gone);
        EXPECT_EQ(results[k].thumb.imageWidth, rows[k].gone ? 0 : 5);
    }
    EXPECT_EQ(fake.built, 5);  // a.jpg, then the four of the restart
    EXPECT_TRUE(loader.Stop());
}

TEST(TrayLoader, ResultsFromAnEarlierTrayFindNoItemInTheTrayOfNow)
{
    // The loader's results taken after the tray changed: each is checked against the tray.
    FakeThumbs fake;
    SetEvent(fake.gate.get());
    CTrayLoader loader(fake.Builder(), fake.Ring());
    ASSERT_TRUE(loader.Create());
    loader.Resume();
    CSelectionTray tray;
    tray.SetVisibleSlots(6);
    for (const wchar_t* name : {L"c.jpg", L"b.jpg", L"a.jpg"})
        tray.Add(std::wstring(L"C:\\Photos\\") + name);
    loader.Restart(TrayLoadRequests(tray));
    std::vector<TrayLoadResult> results = Collect(loader, fake, 3);
    ASSERT_EQ(results.size(), 3u);
    tray.RemoveAt(1);       // b.jpg went meanwhile
    tray.Add(L"C:\\Photos\\b.jpg");  // and came back as a new item
    FileListState list;
    int made = 0;
    for (const TrayLoadResult& result : results)
        TakeTrayResult(
            tray, list, result,
            [&made](const TexturePixels& pixels) {
                EXPECT_EQ(pixels.imageWidth, 5);
                ++made;
                return ComPtr<IDirect3DTexture9>();
            },
            [](const std::wstring&) { return true; });
    EXPECT_EQ(made, 2);  // a.jpg and c.jpg; the old b.jpg's result is dropped
    EXPECT_EQ(TrayLoadRequests(tray).size(), 3u);  // without textures all are asked for again
    EXPECT_TRUE(loader.Stop());
}

TEST(TrayLoader, TheProgramsBuilderMakesPixelsOrReportsThePhotoGone)
{
    if (!InstanceHandle)
        GTEST_SKIP() << "the built program's skin images are not available";
    TempFolder folder;
    const std::wstring photo = folder.Child(L"photo.jpg");
    ASSERT_TRUE(screen_driver::MakePhoto(photo, "", 1));
    const std::wstring broken = folder.Child(L"broken.jpg");
    ASSERT_TRUE(TempFolder::MakeFile(broken, "\xFF\xD8\xFF"));
    const struct {
        const char* what;
        std::wstring path;
        bool handed;
        bool gone;
    } rows[] = {
        {"a photo", photo, true, false},
        {"a broken photo", broken, false, false},
        {"a deleted or renamed photo", folder.Child(L"renamed.jpg"), true, true},
        {"a folder of the photo's name", folder.path(), true, true},
        {"no path", L"", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrayLoadResult result;
        EXPECT_EQ(BuildTrayThumb({1, row.path}, result), row.handed);
        EXPECT_EQ(result.gone, row.gone);
        EXPECT_EQ(result.thumb.empty(), !(row.handed && !row.gone));
        if (!result.thumb.empty()) {
            EXPECT_GT(result.thumb.levels.size(), 1u);  // smaller levels for the small thumbnail
            EXPECT_EQ(result.thumb.format, D3DFMT_A8R8G8B8);
        }
    }
}

}  // namespace
