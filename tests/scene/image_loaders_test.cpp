// The page loader with a fake card builder: restarts drop old work, results come one ring per
// batch, the threads stop cleanly, and cards made side by side each arrive once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "scene/image_loaders.h"

namespace {

// Generous bounds that only keep a broken loader from hanging the test program.
constexpr DWORD HangGuardMs = 10000;
// The loader's own rules are tested on one thread, where what starts when is known; threads side
// by side are the worker's (request_worker_test.cpp), and the last test's here.
constexpr unsigned OneThread = 1;

UniqueHandle NewEvent(bool manualReset)
{
    return UniqueHandle(CreateEventW(nullptr, manualReset, FALSE, nullptr));
}

// A builder whose cards wait at a gate the test opens, and that counts each build's start.
struct FakeBuilder {
    UniqueHandle started{CreateSemaphoreW(nullptr, 0, 1000, nullptr)};
    UniqueHandle gate = NewEvent(true);
    UniqueHandle rang = NewEvent(false);
    std::atomic<int> rings{0};
    DWORD sleepMs = 0;
    CriticalSection lock;
    std::vector<std::wstring> built;  // guarded by lock

    CardBuilder Builder()
    {
        return [this](const PageLoadRequest& request, PageLoadResult& result) {
            {
                CriticalSectionLock hold(lock);
                built.push_back(request.path);
            }
            ReleaseSemaphore(started.get(), 1, nullptr);
            WaitForSingleObject(gate.get(), HangGuardMs);
            if (sleepMs)
                Sleep(sleepMs);  // a slow decode
            result.card.imageWidth = 3;  // stands for a card's pixels
            return true;
        };
    }
    std::function<void()> Ring()
    {
        return [this] {
            ++rings;
            SetEvent(rang.get());
        };
    }
    std::vector<std::wstring> Built()
    {
        CriticalSectionLock hold(lock);
        return built;
    }
    void Open() { SetEvent(gate.get()); }
    bool WaitStarted() { return WaitForSingleObject(started.get(), HangGuardMs) == WAIT_OBJECT_0; }
};

std::vector<PageLoadRequest> Requests(const std::wstring& folder, int count)
{
    std::vector<PageLoadRequest> requests;
    for (int slot = 0; slot < count; ++slot) {
        PageLoadRequest request;
        request.slot = slot;
        request.listGeneration = 1;
        request.path = folder + L"\\" + std::to_wstring(slot) + L".jpg";
        request.name = std::to_wstring(slot) + L".jpg";
        request.kind = FileKindJpeg;
        requests.push_back(request);
    }
    return requests;
}

// Makes the loader's thread and lets it run; false when it could not be made.
bool Start(CPageLoader& loader)
{
    if (!loader.Create())
        return false;
    loader.Resume();
    return true;
}

// Takes results as the window would, one batch per ring, until count came.
std::vector<PageLoadResult> Collect(CPageLoader& loader, FakeBuilder& fake, size_t count)
{
    std::vector<PageLoadResult> all;
    while (all.size() < count && WaitForSingleObject(fake.rang.get(), HangGuardMs) == WAIT_OBJECT_0)
        for (PageLoadResult& result : loader.TakeResults())
            all.push_back(std::move(result));
    return all;
}

TEST(PageLoader, OnlyTheLastOfThreeQuickRestartsDeliversItsCards)
{
    FakeBuilder fake;
    CPageLoader loader(fake.Builder(), fake.Ring(), OneThread);
    ASSERT_TRUE(Start(loader));
    loader.Restart(Requests(L"C:\\first", 3));
    ASSERT_TRUE(fake.WaitStarted());  // the first card is being built
    loader.Restart(Requests(L"C:\\second", 3));
    loader.Restart(Requests(L"C:\\third", 3));
    fake.Open();
    const std::vector<PageLoadResult> results = Collect(loader, fake, 3);
    ASSERT_EQ(results.size(), 3u);
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(results[k].slot, static_cast<int>(k));
        EXPECT_EQ(results[k].path, L"C:\\third\\" + std::to_wstring(k) + L".jpg");
        EXPECT_EQ(results[k].card.imageWidth, 3);
    }
    // The card in progress was finished and dropped; the second set was never started.
    const std::vector<std::wstring> built = fake.Built();
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0], L"C:\\first\\0.jpg");
    EXPECT_EQ(built[1], L"C:\\third\\0.jpg");
    EXPECT_TRUE(loader.Stop());
}

TEST(PageLoader, RingsOncePerBatchTheWindowTakes)
{
    FakeBuilder fake;
    CPageLoader loader(
        [&fake, build = fake.Builder()](const PageLoadRequest& request, PageLoadResult& result) {
            // The last card waits at the gate; the others are made at once.
            if (request.slot == 4)
                return build(request, result);
            return true;
        },
        fake.Ring(), OneThread);
    ASSERT_TRUE(Start(loader));
    loader.Restart(Requests(L"C:\\photos", 5));
    ASSERT_TRUE(fake.WaitStarted());  // cards 0 to 3 are queued by now
    EXPECT_EQ(fake.rings, 1);
    EXPECT_EQ(loader.TakeResults().size(), 4u);
    fake.Open();
    const std::vector<PageLoadResult> last = Collect(loader, fake, 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].slot, 4);
    EXPECT_EQ(fake.rings, 2);
    EXPECT_TRUE(loader.Stop());
}

TEST(PageLoader, CardsThatCouldNotBeMadeOrThrewAreNotHandedOverAndThePassGoesOn)
{
    FakeBuilder fake;
    fake.Open();
    CPageLoader loader(
        [build = fake.Builder()](const PageLoadRequest& request, PageLoadResult& result) -> bool {
            if (request.slot == 1)
                return false;
            if (request.slot == 2)
                throw std::bad_alloc();
            return build(request, result);
        },
        fake.Ring(), OneThread);
    ASSERT_TRUE(Start(loader));
    loader.Restart(Requests(L"C:\\photos", 4));
    const std::vector<PageLoadResult> results = Collect(loader, fake, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].slot, 0);
    EXPECT_EQ(results[1].slot, 3);
    EXPECT_TRUE(loader.Stop());
}

TEST(PageLoader, NothingArrivesAfterCancel)
{
    FakeBuilder fake;
    CPageLoader loader(fake.Builder(), fake.Ring(), OneThread);
    ASSERT_TRUE(Start(loader));
    loader.Restart(Requests(L"C:\\photos", 3));
    ASSERT_TRUE(fake.WaitStarted());
    loader.Cancel();
    fake.Open();
    // A loader that delivered the finished card would ring at once; a correct one never does.
    EXPECT_EQ(WaitForSingleObject(fake.rang.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(loader.TakeResults().empty());
    EXPECT_EQ(fake.Built().size(), 1u);
    EXPECT_EQ(fake.rings, 0);
    EXPECT_TRUE(loader.Stop());
}

TEST(PageLoader, StopsDuringASlowCardAndWhenItNeverRan)
{
    {
        FakeBuilder fake;
        fake.sleepMs = 300;
        fake.Open();
        CPageLoader loader(fake.Builder(), fake.Ring(), OneThread);
        ASSERT_TRUE(Start(loader));
        loader.Restart(Requests(L"C:\\large", 4));
        ASSERT_TRUE(fake.WaitStarted());
        EXPECT_TRUE(loader.Stop());
        EXPECT_TRUE(loader.TakeResults().empty());
        EXPECT_EQ(fake.Built().size(), 1u);  // the rest of the pass was abandoned
    }
    {
        // A start that failed after the loader was made: it is closed, not waited for.
        FakeBuilder fake;
        CPageLoader loader(fake.Builder(), fake.Ring(), OneThread);
        ASSERT_TRUE(loader.Create());
        loader.Restart(Requests(L"C:\\photos", 2));
        EXPECT_TRUE(loader.Stop());
        EXPECT_TRUE(fake.Built().empty());
    }
}

TEST(PageLoader, CardsMadeSideBySideArriveOnceEachForTheLastRestartOnly)
{
    constexpr unsigned Threads = 3;
    FakeBuilder fake;
    CPageLoader loader(fake.Builder(), fake.Ring(), Threads);
    ASSERT_TRUE(Start(loader));
    loader.Restart(Requests(L"C:\\first", 16));
    for (unsigned k = 0; k < Threads; ++k)
        ASSERT_TRUE(fake.WaitStarted()) << "thread " << k << " never took a card";
    EXPECT_EQ(fake.Built().size(), Threads) << "each thread waits at the gate with one card";
    loader.Restart(Requests(L"C:\\second", 16));
    fake.Open();
    std::vector<PageLoadResult> results = Collect(loader, fake, 16);
    ASSERT_EQ(results.size(), 16u);
    std::sort(results.begin(), results.end(),
              [](const PageLoadResult& a, const PageLoadResult& b) { return a.slot < b.slot; });
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(results[k].slot, static_cast<int>(k));
        EXPECT_EQ(results[k].path, L"C:\\second\\" + std::to_wstring(k) + L".jpg");
    }
    EXPECT_EQ(fake.Built().size(), Threads + 16) << "the first set's waiting cards were never started";
    EXPECT_TRUE(loader.Stop());
    EXPECT_TRUE(loader.TakeResults().empty());
}

}  // namespace
