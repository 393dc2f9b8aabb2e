/*
 * Runs the linked list CPtrListCtrl and the array CPtrArrayCtrl through the same typed tests, and
 * through separate ones where their results differ. The containers get their memory from counting
 * callbacks, whose integer parameter picks one of the global heaps; a heap records its blocks and
 * can be told to start failing. Elements are small integers cast to pointers, so contents compare
 * as plain numbers. HeapFixture clears the heaps before a test and checks them after it, once the
 * test's containers are destroyed, so a leak or a block returned to the wrong heap fails whichever
 * test caused it. The pure rules ChooseListWalk and NextArrayCapacity are checked by tables
 * without any heap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "foundation/ptr_containers.h"

namespace {

// ---- Counting allocator: the callback parameter picks one of two heaps -----------------

struct TestHeap {
    std::map<void*, size_t> live;
    // Filled before the budget is checked, so refused requests are listed too.
    std::vector<size_t> sizes; // every size asked for, in order
    int calls = 0;
    int strayFrees = 0;  // frees or reallocations of a block this heap never gave out
    int failAfter = -1;  // successful (re)allocations left before every further one fails; -1: never
};

TestHeap g_heaps[3]; // [0] collects calls with a wrong parameter
constexpr int kHeapA = 1;
constexpr int kHeapB = 2;

// A wrong parameter fails the test but still gets a heap, so the callback can finish instead of
// indexing outside the array.
TestHeap& HeapFor(int param)
{
    if (param != kHeapA && param != kHeapB) {
        ADD_FAILURE() << "allocator called with parameter " << param;
        return g_heaps[0];
    }
    return g_heaps[param];
}

// With failAfter at 2, two requests pass and the third fails; the value then stays at 0, so later
// ones fail as well until a test resets it. Refused requests also count in calls.
bool TakeBudget(TestHeap& heap)
{
    ++heap.calls;
    if (heap.failAfter == 0)
        return false;
    if (heap.failAfter > 0)
        --heap.failAfter;
    return true;
}

void* CountingAlloc(size_t size, int param)
{
    TestHeap& heap = HeapFor(param);
    heap.sizes.push_back(size);
    if (!TakeBudget(heap))
        return nullptr;
    void* block = std::malloc(size);
    heap.live[block] = size;
    return block;
}

void* CountingReAlloc(void* old, size_t size, int param)
{
    TestHeap& heap = HeapFor(param);
    heap.sizes.push_back(size);
    // Null is not in the map, so growing from nothing through this callback counts as stray: a
    // container's first block has to come from the allocation callback.
    if (!heap.live.count(old)) {
        ++heap.strayFrees;
        return nullptr;
    }
    // A refusal leaves the old block alive and recorded, as realloc does, so the container can go
    // on using it.
    if (!TakeBudget(heap))
        return nullptr;
    void* block = std::realloc(old, size);
    // Erased before the new entry is made: realloc may return the same address, and erasing
    // afterwards would drop the block that is still live.
    heap.live.erase(old);
    heap.live[block] = size;
    return block;
}

// Takes nothing from the budget, so containers can be destroyed while a heap is set to fail.
// Freeing null counts as stray.
void CountingFree(void* block, int param)
{
    TestHeap& heap = HeapFor(param);
    if (heap.live.erase(block) == 0) {
        ++heap.strayFrees;
        return;
    }
    std::free(block);
}

// ---- Helpers ----------------------------------------------------------------------------

void* P(intptr_t value) { return reinterpret_cast<void*>(value); }
intptr_t V(void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

using Values = std::vector<intptr_t>;

// Reads through GetAt, which moves the list's cached position to the last element. Tests that
// check GetCurPos therefore do so before they call this.
Values Contents(CPtrCtrl& c)
{
    Values out;
    for (int i = 0; i < c.GetCount(); ++i)
        out.push_back(V(c.GetAt(i)));
    return out;
}

// Appends in order. The assertion leaves only this helper on a failed append, so the calling test
// carries on with a shorter container.
void Fill(CPtrCtrl& c, const Values& values)
{
    for (intptr_t v : values)
        ASSERT_GE(c.AddData(P(v), -1), 0);
}

Values Range(intptr_t first, int n)
{
    Values out;
    for (int i = 0; i < n; ++i)
        out.push_back(first + i);
    return out;
}

// Picks the expected value where the two classes answer differently.
template <typename T>
constexpr bool kIsList = std::is_same_v<T, CPtrListCtrl>;

// Builds a container on one of the counting heaps. With no values nothing is requested, so an
// array made this way still has capacity 0.
template <typename T>
T Make(int heap, const Values& values = {})
{
    T c(heap, CountingAlloc, CountingReAlloc, CountingFree);
    Fill(c, values);
    return c;
}

// Every test checks at its end that each heap got back all it gave out, through its own callbacks.
class HeapFixture : public ::testing::Test {
protected:
    // Also forgets blocks that an earlier failed test left behind, so one leak does not fail the
    // tests after it.
    void SetUp() override
    {
        for (TestHeap& heap : g_heaps)
            heap = TestHeap{};
    }
    // Runs after the test body has returned, when its local containers have already given back
    // their memory. A free with a wrong parameter shows up as a stray free of heap 0, an
    // allocation with one in its calls.
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(g_heaps[i].live.empty()) << "heap " << i << " keeps " << g_heaps[i].live.size() << " blocks";
            EXPECT_EQ(g_heaps[i].strayFrees, 0) << "heap " << i;
        }
        EXPECT_EQ(g_heaps[0].calls, 0);
    }
    static TestHeap& Heap(int index) { return g_heaps[index]; }
};

// Because the base class depends on the type parameter, typed tests have to write this->Heap to
// reach the heaps.
template <typename T>
class BothContainers : public HeapFixture {};
using ContainerTypes = ::testing::Types<CPtrListCtrl, CPtrArrayCtrl>;
TYPED_TEST_SUITE(BothContainers, ContainerTypes);

class ListOnly : public HeapFixture {};
class ArrayOnly : public HeapFixture {};

// ---- Construction and plain access ------------------------------------------------------

TYPED_TEST(BothContainers, StartsEmptyWithTheGivenOrDefaultCallbacks)
{
    TypeParam plain;
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_EQ(plain.GetCount(), 0);
    EXPECT_EQ(plain.GetCurPos(), -1);
    EXPECT_EQ(plain.GetMMFParam(), 0);
    EXPECT_NE(plain.GetMMFAllocFunc(), nullptr);
    EXPECT_NE(plain.GetMMFReAllocFunc(), nullptr);
    EXPECT_NE(plain.GetMMFFreeFunc(), nullptr);
    EXPECT_STREQ(plain.GetClassNameW(), kIsList<TypeParam> ? "CPtrListCtrl" : "CPtrArrayCtrl");
    // A round trip through the default callbacks; the counting heaps do not see it.
    Fill(plain, Range(1, 3)); // the C runtime's callbacks work
    EXPECT_EQ(Contents(plain), Range(1, 3));

    TypeParam custom(kHeapB, CountingAlloc, CountingReAlloc, CountingFree);
    EXPECT_EQ(custom.GetMMFParam(), kHeapB);
    EXPECT_EQ(custom.GetMMFAllocFunc(), &CountingAlloc);
    EXPECT_EQ(custom.GetMMFReAllocFunc(), &CountingReAlloc);
    EXPECT_EQ(custom.GetMMFFreeFunc(), &CountingFree);
    Fill(custom, {7});
    EXPECT_GT(this->Heap(kHeapB).calls, 0);

    // The parameter 5 belongs to no counting heap; it would be reported if one of the counting
    // callbacks were used here.
    TypeParam nulls(5, nullptr, nullptr, nullptr); // no callbacks given: the defaults stand in
    EXPECT_NE(nulls.GetMMFAllocFunc(), nullptr);
    Fill(nulls, {1});
    EXPECT_EQ(nulls.DeleteHead(), P(1));
}

// The result is the position where the element landed. A negative position or one past the end
// appends: into three elements, -7, -1, 3 and 5 all give 3, while 0 to 2 insert before the element
// there.
TYPED_TEST(BothContainers, AddDataClampsThePosition)
{
    struct Row {
        int pos;
        int result;
        Values contents;
    };
    const Row rows[] = {
        {-1, 3, {10, 20, 30, 99}}, {3, 3, {10, 20, 30, 99}},  {5, 3, {10, 20, 30, 99}},
        {-7, 3, {10, 20, 30, 99}}, {0, 0, {99, 10, 20, 30}},  {1, 1, {10, 99, 20, 30}},
        {2, 2, {10, 20, 99, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "pos " << row.pos);
        auto c = Make<TypeParam>(kHeapA, {10, 20, 30});
        const int before = c.GetCurPos();
        EXPECT_EQ(c.AddData(P(99), row.pos), row.result);
        // The list caches the new node; the array's cached position is left alone.
        EXPECT_EQ(c.GetCurPos(), kIsList<TypeParam> ? row.result : before);
        EXPECT_EQ(Contents(c), row.contents);
        EXPECT_EQ(V(c.GetTail()), row.contents.back());
    }
}

// Reads and deletions answer null, Set answers -1. An empty container treats position 0 as out of
// range too.
TYPED_TEST(BothContainers, OutOfRangePositionsChangeNothing)
{
    TypeParam empty;
    EXPECT_EQ(empty.GetHead(), nullptr);
    EXPECT_EQ(empty.GetTail(), nullptr);
    EXPECT_EQ(empty.DeleteHead(), nullptr);
    EXPECT_EQ(empty.DeleteTail(), nullptr);
    EXPECT_EQ(empty.GetAt(0), nullptr);

    auto c = Make<TypeParam>(kHeapA, {10, 20, 30});
    for (int pos : {-1, 3, 100}) {
        SCOPED_TRACE(::testing::Message() << "pos " << pos);
        EXPECT_EQ(c.GetAt(pos), nullptr);
        EXPECT_EQ(c.Set(pos, P(1)), -1);
        EXPECT_FALSE(c.IsDataAvailable(pos));
        EXPECT_EQ(c.DeleteAt(pos, 1), nullptr);
        EXPECT_EQ(Contents(c), (Values{10, 20, 30}));
    }
    EXPECT_TRUE(c.IsDataAvailable(2));
    EXPECT_EQ(c.Set(1, P(21)), 1);
    EXPECT_EQ(Contents(c), (Values{10, 21, 30}));
    EXPECT_EQ(c.GetSize(), 3);
}

// The result is the first element removed, and n is cut at the end: DeleteAt(3, 10) on five
// elements removes 40 and 50 and returns 40. The tail is checked in each row because removing the
// last elements has to move it.
TYPED_TEST(BothContainers, DeleteAtRemovesUpToNElements)
{
    struct Row {
        int pos;
        int n;
        intptr_t listResult;
        intptr_t arrayResult;
        Values contents;
    };
    const Values all = {10, 20, 30, 40, 50};
    const Row rows[] = {
        {0, 1, 10, 10, {20, 30, 40, 50}},
        {1, 2, 20, 20, {10, 40, 50}},
        {3, 10, 40, 40, {10, 20, 30}},
        {0, 5, 10, 10, {}},
        {2, 0, 0, 30, all}, // nothing removed; only the array still answers the data
        {2, -1, 0, 30, all},
        {5, 1, 0, 0, all},
        {-1, 1, 0, 0, all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "DeleteAt(" << row.pos << ", " << row.n << ")");
        auto c = Make<TypeParam>(kHeapA, all);
        EXPECT_EQ(V(c.DeleteAt(row.pos, row.n)), kIsList<TypeParam> ? row.listResult : row.arrayResult);
        EXPECT_EQ(Contents(c), row.contents);
        EXPECT_EQ(c.IsEmpty(), row.contents.empty());
        EXPECT_EQ(V(c.GetTail()), row.contents.empty() ? 0 : row.contents.back());
    }

    auto c = Make<TypeParam>(kHeapA, all);
    EXPECT_EQ(c.DeleteHead(), P(10));
    EXPECT_EQ(c.DeleteTail(), P(50));
    EXPECT_EQ(Contents(c), (Values{20, 30, 40}));
    c.DeleteAll();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetCurPos(), -1);
    Fill(c, {1, 2}); // still usable
    EXPECT_EQ(Contents(c), (Values{1, 2}));
}

// A sequence of random edits checked against a std::vector, so that every walk of the
// list (from the head, the tail and the cached node, both ways) is taken many times.
TYPED_TEST(BothContainers, RandomEditsMatchAVector)
{
    auto c = Make<TypeParam>(kHeapA);
    std::vector<intptr_t> model;
    // A fixed seed makes a failure repeat at the same step.
    uint32_t seed = 12345;
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this generator repeat after short cycles, so they are shifted out before
        // the modulo.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(bound));
    };
    for (int step = 0; step < 4000; ++step) {
        const int size = static_cast<int>(model.size());
        // Gives -2 up to size + 1, so for an empty container -2 to 1.
        const int pos = next(size + 4) - 2; // a few out of range on both sides
        switch (next(5)) {
        // Two of the five cases insert one element each, about 0.4 per step, against at most 0.3
        // removed on average by the delete case. The container therefore grows slowly and the
        // walks get longer.
        case 0:
        case 1: {
            const int at = (pos < 0 || pos > size) ? size : pos;
            ASSERT_EQ(c.AddData(P(step), pos), at) << "step " << step;
            model.insert(model.begin() + at, step);
            break;
        }
        case 2: {
            const int n = next(4);
            void* first = c.DeleteAt(pos, n);
            // Otherwise nothing was removed. The returned pointer is not compared then, since for
            // n = 0 the two classes differ.
            if (pos >= 0 && pos < size && n >= 1) {
                ASSERT_EQ(V(first), model[pos]) << "step " << step;
                model.erase(model.begin() + pos, model.begin() + std::min(size, pos + n));
            }
            break;
        }
        case 3:
            if (pos >= 0 && pos < size) {
                ASSERT_EQ(c.Set(pos, P(-step)), pos);
                model[pos] = -step;
            }
            break;
        default:
            if (pos >= 0 && pos < size) {
                ASSERT_EQ(V(c.GetAt(pos)), model[pos]) << "step " << step << " pos " << pos;
            }
            break;
        }
        ASSERT_EQ(c.GetCount(), static_cast<int>(model.size()));
        // Comparing after every step would leave the list's cached node at the end each time, and
        // walks starting from other cached nodes would hardly be tested.
        if (step % 97 == 0) {
            ASSERT_EQ(Contents(c), model) << "step " << step;
        }
    }
    EXPECT_EQ(V(c.GetHead()), model.empty() ? 0 : model.front());
    EXPECT_EQ(V(c.GetTail()), model.empty() ? 0 : model.back());
}

// The list's GetAt(1) puts its cache at 1 and the end reads leave it there. The array ignores
// GetAt but takes position 3 from GetTail and 0 from GetHead.
TYPED_TEST(BothContainers, HeadAndTailMoveOnlyTheArraysCachedPosition)
{
    auto c = Make<TypeParam>(kHeapA, {1, 2, 3, 4});
    c.GetAt(1);
    const int cached = c.GetCurPos();
    EXPECT_EQ(c.GetTail(), P(4));
    EXPECT_EQ(c.GetCurPos(), kIsList<TypeParam> ? cached : 3);
    EXPECT_EQ(c.GetHead(), P(1));
    EXPECT_EQ(c.GetCurPos(), kIsList<TypeParam> ? cached : 0);
}

// ---- Searching --------------------------------------------------------------------------

struct SearchProbe {
    std::set<intptr_t> matches;
    Values seen;
};

// Elements are 100 + position; the probe records the positions the search looks at.
int RecordingCompare(void* element, void* key)
{
    auto* probe = static_cast<SearchProbe*>(key);
    const intptr_t pos = V(element) - 100;
    probe->seen.push_back(pos);
    return probe->matches.count(pos) ? 1 : 0;
}

// FindFirst looks at the cached position, then one after, one before, two after, two before,
// wrapping at the ends: from 0 of five that is 0, 1, 4, 2, 3. With six elements both directions
// meet at 3, which is visited once. FindNext goes on with that same sequence, counted from the
// original start and not from the last hit: after the match at 4 it looks at 2. Once the round is
// complete it returns -1 without another comparison.
TYPED_TEST(BothContainers, SearchesRunOutwardFromTheCachedPosition)
{
    struct Call {
        int result;
        Values seen;
    };
    struct Row {
        int count;
        int start; // the first or the last position: both classes can put their cache there
        std::set<intptr_t> matches;
        std::vector<Call> calls; // FindFirst, then FindNext
    };
    const Row rows[] = {
        {5, 0, {}, {{-1, {0, 1, 4, 2, 3}}, {-1, {}}}},
        {5, 0, {2, 3, 4}, {{4, {0, 1, 4}}, {2, {2}}, {3, {3}}, {-1, {}}}},
        {5, 4, {1, 3}, {{3, {4, 0, 3}}, {1, {1}}, {-1, {2}}, {-1, {}}}},
        {5, 0, {0, 1, 2, 3, 4}, {{0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {-1, {}}}},
        {4, 3, {}, {{-1, {3, 0, 2, 1}}, {-1, {}}}},
        {6, 0, {3}, {{3, {0, 1, 5, 2, 4, 3}}, {-1, {}}}},
        {1, 0, {}, {{-1, {0}}, {-1, {}}}},
        {0, 0, {}, {{-1, {}}, {-1, {}}}},
    };
    for (const Row& row : rows) {
        auto c = Make<TypeParam>(kHeapA, Range(100, row.count));
        if (row.count > 0) { // list: GetAt moves the cache; array: GetHead/GetTail do
            c.GetAt(row.start);
            if (row.start == 0)
                c.GetHead();
            else
                c.GetTail();
        }
        SearchProbe probe;
        probe.matches = row.matches;
        for (size_t i = 0; i < row.calls.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "count " << row.count << " start " << row.start << " call " << i);
            probe.seen.clear();
            const int result =
                i == 0 ? c.FindFirst(&probe, RecordingCompare) : c.FindNext(&probe, RecordingCompare);
            EXPECT_EQ(result, row.calls[i].result);
            EXPECT_EQ(probe.seen, row.calls[i].seen);
            // The cache moves while the search runs, so the list cannot use it as the centre for
            // the following FindNext.
            if (kIsList<TypeParam> && !probe.seen.empty()) {
                EXPECT_EQ(c.GetCurPos(), probe.seen.back()); // reading moved the list's cache
            }
            if (!kIsList<TypeParam> && row.count > 0) {
                EXPECT_EQ(c.GetCurPos(), row.start);
            }
        }
    }
}

// From position 0 of four elements the order is 0, 1, 3, 2, so the 6 at 1 is found before the one
// at 3. The last FindNext still compares position 2 before giving up.
TYPED_TEST(BothContainers, SearchWithoutCallbackComparesPointers)
{
    auto c = Make<TypeParam>(kHeapA, {5, 6, 7, 6});
    c.GetAt(0);
    c.GetHead();
    EXPECT_EQ(c.FindFirst(P(6), nullptr), 1);
    EXPECT_EQ(c.FindNext(P(6), nullptr), 3);
    EXPECT_EQ(c.FindNext(P(6), nullptr), -1);
    EXPECT_EQ(c.FindFirst(P(9), nullptr), -1);
}

// Unlike FindFirst this runs from front to back, wherever the cache is. The output receives the
// positions themselves stored as pointers, so a match at 0 is stored as null and is still an
// element.
TYPED_TEST(BothContainers, FindAllListsMatchingPositionsInOrder)
{
    auto c = Make<TypeParam>(kHeapA, {5, 6, 5, 7, 5});
    c.FindAll(nullptr, P(5), nullptr); // nothing to fill: nothing happens
    EXPECT_EQ(Contents(c), (Values{5, 6, 5, 7, 5}));

    // The outputs live on another heap than the searched container, so a result stored through the
    // wrong callbacks would show in the final heap check.
    CPtrListCtrl listOut(kHeapB, CountingAlloc, CountingReAlloc, CountingFree);
    CPtrArrayCtrl arrayOut(kHeapB, CountingAlloc, CountingReAlloc, CountingFree);
    for (CPtrCtrl* out : {static_cast<CPtrCtrl*>(&listOut), static_cast<CPtrCtrl*>(&arrayOut)}) {
        SCOPED_TRACE(out->GetClassNameW());
        Fill(*out, {42, 43}); // emptied first
        c.FindAll(out, P(5), nullptr);
        EXPECT_EQ(Contents(*out), (Values{0, 2, 4}));

        SearchProbe probe;
        probe.matches = {1, 3};
        auto shifted = Make<TypeParam>(kHeapA, Range(100, 5));
        shifted.FindAll(out, &probe, RecordingCompare);
        EXPECT_EQ(Contents(*out), (Values{1, 3}));
        EXPECT_EQ(probe.seen, Range(0, 5));
    }
}

// ---- Inserting containers ---------------------------------------------------------------

TYPED_TEST(BothContainers, InsertingIntoItselfDoublesTheContents)
{
    struct Row {
        int pos;
        int listResult;
        int arrayResult;
        Values contents;
    };
    const Row rows[] = {
        {-1, 3, 3, {1, 2, 3, 1, 2, 3}},
        {0, 3, 0, {1, 2, 3, 1, 2, 3}},
        {1, 3, 1, {1, 1, 2, 3, 2, 3}},
        {3, 3, 3, {1, 2, 3, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "pos " << row.pos);
        auto c = Make<TypeParam>(kHeapA, {1, 2, 3});
        EXPECT_EQ(c.AddPtrCtrl(&c, row.pos), kIsList<TypeParam> ? row.listResult : row.arrayResult);
        EXPECT_EQ(Contents(c), row.contents);
    }
    auto c = Make<TypeParam>(kHeapA, {1, 2});
    c += c;
    EXPECT_EQ(Contents(c), (Values{1, 2, 1, 2}));
}

// Null and an empty source differ for CopyPtrCtrl although both return 0: null leaves the target
// alone, while an empty source empties it.
TYPED_TEST(BothContainers, NullOrEmptySourceAddsNothing)
{
    auto c = Make<TypeParam>(kHeapA, {1, 2});
    auto empty = Make<TypeParam>(kHeapA);
    const int expected = kIsList<TypeParam> ? 0 : -1;
    EXPECT_EQ(c.AddPtrCtrl(nullptr, 0), expected);
    EXPECT_EQ(c.AddPtrCtrl(&empty, 0), expected);
    EXPECT_EQ(c.CopyPtrCtrl(nullptr), 0);
    EXPECT_EQ(Contents(c), (Values{1, 2}));
    EXPECT_EQ(c.CopyPtrCtrl(&empty), 0);
    EXPECT_TRUE(c.IsEmpty());
}

// The result is the number of elements whatever the position and the source's class. Positions
// outside the list append, and the order of the source is kept.
TEST_F(ListOnly, AddPtrCtrlInsertsEachElementAndCountsThem)
{
    struct Row {
        int pos;
        Values contents;
    };
    const Row rows[] = {
        {-1, {10, 20, 1, 2, 3}}, {0, {1, 2, 3, 10, 20}}, {1, {10, 1, 2, 3, 20}}, {-5, {10, 20, 1, 2, 3}}, {9, {10, 20, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "pos " << row.pos);
        auto target = Make<CPtrListCtrl>(kHeapA, {10, 20});
        auto fromArray = Make<CPtrArrayCtrl>(kHeapB, {1, 2, 3});
        EXPECT_EQ(target.AddPtrCtrl(&fromArray, row.pos), 3);
        EXPECT_EQ(Contents(target), row.contents);
        auto fromList = Make<CPtrListCtrl>(kHeapB, {1, 2, 3});
        auto again = Make<CPtrListCtrl>(kHeapA, {10, 20});
        EXPECT_EQ(again.AddPtrCtrl(&fromList, row.pos), 3);
        EXPECT_EQ(Contents(again), row.contents);
    }
}

// An array source is copied in one block (result: the position, cache untouched); any
// other source element by element (result and cache: the position after the last insert).
TEST_F(ArrayOnly, AddPtrCtrlTakesTheBlockOrTheElementPath)
{
    struct Row {
        bool fromList;
        int pos;
        int result;
        int curPos;
        Values contents;
    };
    const Row rows[] = {
        {true, 1, 4, 4, {10, 1, 2, 3, 20}},   {true, 0, 3, 3, {1, 2, 3, 10, 20}},
        {true, -1, -1, -1, {10, 20, 1, 2, 3}}, {true, 9, -1, -1, {10, 20, 1, 2, 3}},
        {false, 1, 1, 0, {10, 1, 2, 3, 20}},   {false, -1, 2, 0, {10, 20, 1, 2, 3}},
        {false, 2, 2, 0, {10, 20, 1, 2, 3}},   {false, 0, 0, 0, {1, 2, 3, 10, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.fromList ? "list" : "array") << " at " << row.pos);
        auto target = Make<CPtrArrayCtrl>(kHeapA, {10, 20});
        // Puts the cached position at 0, so a block insert that moved it would be noticed.
        target.GetHead();
        auto list = Make<CPtrListCtrl>(kHeapB, {1, 2, 3});
        auto array = Make<CPtrArrayCtrl>(kHeapB, {1, 2, 3});
        CPtrCtrl* source = row.fromList ? static_cast<CPtrCtrl*>(&list) : static_cast<CPtrCtrl*>(&array);
        EXPECT_EQ(target.AddPtrCtrl(source, row.pos), row.result);
        EXPECT_EQ(target.GetCurPos(), row.curPos);
        EXPECT_EQ(Contents(target), row.contents);
    }
}

// A block insert may need several doublings at once.
TEST_F(ArrayOnly, LargeBlockInsertGrowsUntilItFits)
{
    const Values big = Range(1, 3000);
    auto source = Make<CPtrArrayCtrl>(kHeapB, big);

    auto empty = Make<CPtrArrayCtrl>(kHeapA);
    EXPECT_EQ(empty.AddPtrCtrl(&source, -1), 0);
    EXPECT_EQ(empty.GetCount(), 3000);
    // 1024 and 2048 are too small for 3000, and growth stops at the first size that holds them.
    // The half-full rule for single changes is not applied on top, or this would be 8192.
    EXPECT_EQ(empty.GetCapability(), 4096);
    EXPECT_EQ(Contents(empty), big);

    Values expected = Range(-100, 100);
    expected.insert(expected.begin() + 50, big.begin(), big.end());
    auto middle = Make<CPtrArrayCtrl>(kHeapA, Range(-100, 100));
    EXPECT_EQ(middle.AddPtrCtrl(&source, 50), 50);
    EXPECT_EQ(Contents(middle), expected);

    // Takes the source's allocator, so its block is on heap B; the array starts with position 0
    // cached.
    CPtrArrayCtrl constructed(&source);
    EXPECT_EQ(Contents(constructed), big);
    EXPECT_EQ(constructed.GetCurPos(), 0);
    auto copied = Make<CPtrArrayCtrl>(kHeapA, {1});
    EXPECT_EQ(copied.CopyPtrCtrl(&source), 3000);
    EXPECT_EQ(Contents(copied), big);
    EXPECT_EQ(Contents(source), big);

    auto failing = Make<CPtrArrayCtrl>(kHeapA, {7});
    const int capacity = failing.GetCapability();
    // Left at 0 until the test ends, which is fine because the counting free ignores the budget.
    Heap(kHeapA).failAfter = 0;
    EXPECT_EQ(failing.AddPtrCtrl(&source, 0), -1);
    EXPECT_EQ(Contents(failing), (Values{7}));
    EXPECT_EQ(failing.GetCapability(), capacity);
}

// ---- Array resize rule ------------------------------------------------------------------

TEST(ArrayCapacity, FollowsTheResizeRule)
{
    struct Row {
        int capacity;
        int requested;
        int next;
    };
    const Row rows[] = {
        {0, 1, 1024},       {1024, 511, 1024}, {1024, 512, 2048}, {2048, 512, 2048}, {2048, 511, 1024},
        {4096, 1023, 2048}, {4096, 1024, 4096}, {1024, 0, 1024},  {8192, 10, 4096},   {1024, 3000, 2048},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NextArrayCapacity(row.capacity, row.requested), row.next)
            << "capacity " << row.capacity << " requested " << row.requested;
}

// Adding and removing cross the same thresholds: the 512th element brings 2048 slots and removing
// it goes back to 1024. Emptied one by one, the array keeps its smallest block.
TEST_F(ArrayOnly, GrowsAndShrinksOneStepPerChange)
{
    struct Row {
        int count;
        int capacity;
    };
    const Row steps[] = {
        {1, 1024}, {511, 1024}, {512, 2048}, {1023, 2048}, {1024, 4096},
        {1023, 2048}, {512, 2048}, {511, 1024}, {0, 1024},
    };
    auto c = Make<CPtrArrayCtrl>(kHeapA);
    EXPECT_EQ(c.GetCapability(), 0);
    for (const Row& step : steps) {
        while (c.GetCount() < step.count)
            ASSERT_GE(c.AddData(P(c.GetCount()), -1), 0);
        while (c.GetCount() > step.count)
            c.DeleteTail();
        EXPECT_EQ(c.GetCapability(), step.capacity) << "count " << step.count;
        // The callback is asked for bytes, so the last request has to match the reported capacity
        // times the pointer size.
        EXPECT_EQ(Heap(kHeapA).sizes.back(), step.capacity * sizeof(void*)) << "count " << step.count;
    }
    EXPECT_EQ(Heap(kHeapA).live.size(), 1u);

    Fill(c, Range(0, 1024));
    ASSERT_EQ(c.GetCapability(), 4096);
    // The 24 elements left would fit in 1024 slots, but a single DeleteAt takes 4096 only down to
    // 2048.
    c.DeleteAt(0, 1000); // one step per call, however many go
    EXPECT_EQ(c.GetCapability(), 2048);
    Fill(c, Range(0, 1000));
    c.DeleteAll();
    // DeleteAll is not held to one step and returns straight to the smallest block.
    EXPECT_EQ(c.GetCapability(), 1024);
    EXPECT_EQ(c.GetCurPos(), -1);
    Fill(c, {1, 2});
    EXPECT_EQ(Contents(c), (Values{1, 2}));
}

// ---- Allocation failures ----------------------------------------------------------------

TYPED_TEST(BothContainers, FailedAllocationLeavesTheContainerAsItWas)
{
    constexpr bool isList = kIsList<TypeParam>;
    auto c = Make<TypeParam>(kHeapA);
    this->Heap(kHeapA).failAfter = 0;
    // An empty array has no block yet, so even its first element needs an allocation.
    EXPECT_EQ(c.AddData(P(1), -1), -1);
    EXPECT_TRUE(c.IsEmpty());
    this->Heap(kHeapA).failAfter = -1;

    Fill(c, {1, 2, 3});
    c.GetAt(1);
    const int cached = c.GetCurPos();
    // The array keeps spare room, so its sources are large enough to need a new block.
    const int n = isList ? 5 : 1100;
    auto same = Make<TypeParam>(kHeapB, Range(10, n));
    auto list = Make<CPtrListCtrl>(kHeapB, Range(10, n));
    struct Case {
        const char* what;
        int listBudget; // allocations that succeed before the failure
        std::function<int()> call;
    };
    // The array skips AddData, since its spare slots would let that call succeed. In the other
    // cases it fails at the first request: three elements leave 1021 free slots in a block of
    // 1024, too few for 1100. The self-insert of six elements would fit, so its failure comes from
    // an extra block that it needs on the way.
    const Case cases[] = {
        {"AddData", 0, [&] { return isList ? c.AddData(P(9), 1) : -1; }},
        {"AddPtrCtrl", 2, [&] { return c.AddPtrCtrl(&same, 1); }},
        {"AddPtrCtrl of a list", 3, [&] { return c.AddPtrCtrl(&list, -1); }},
        {"AddPtrCtrl of itself", 1, [&] { return c.AddPtrCtrl(&c, 0); }},
        {"CopyPtrCtrl", 2, [&] { return c.CopyPtrCtrl(&same); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        this->Heap(kHeapA).failAfter = isList ? test.listBudget : 0;
        EXPECT_EQ(test.call(), -1);
        // Restored before the contents are read, and so that the next case starts from a heap that
        // works.
        this->Heap(kHeapA).failAfter = -1;
        if (!isList || test.listBudget == 0) { // the list's partial inserts, undone, still moved its cache
            EXPECT_EQ(c.GetCurPos(), cached);
        }
        EXPECT_EQ(Contents(c), (Values{1, 2, 3}));
    }
}

// A failed growth step is only a failure when the element does not fit any more.
TEST_F(ArrayOnly, FullArrayRefusesOnlyWhenNoRoomIsLeft)
{
    auto c = Make<CPtrArrayCtrl>(kHeapA, {0});
    Heap(kHeapA).failAfter = 0;
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(c.AddData(P(i), -1), i);
    EXPECT_EQ(c.GetCapability(), 1024);
    EXPECT_EQ(c.AddData(P(1024), 0), -1);
    EXPECT_EQ(Contents(c), Range(0, 1024));
    Heap(kHeapA).failAfter = -1;
    EXPECT_EQ(c.AddData(P(1024), -1), 1024);
    EXPECT_EQ(c.GetCapability(), 2048);
}

// There is one block per element and none for the list itself, so four elements mean four live
// blocks and removing two frees exactly two.
TEST_F(ListOnly, NodesAreThreePointersFromTheCallbacks)
{
    auto c = Make<CPtrListCtrl>(kHeapA, Range(0, 4));
    EXPECT_EQ(Heap(kHeapA).live.size(), 4u);
    for (size_t size : Heap(kHeapA).sizes)
        EXPECT_EQ(size, 3 * sizeof(void*));
    c.DeleteAt(1, 2);
    EXPECT_EQ(Heap(kHeapA).live.size(), 2u);
}

// ---- Copies, moves and operators --------------------------------------------------------

TYPED_TEST(BothContainers, CopiesOwnTheirStorageAndMovesTransferIt)
{
    auto source = Make<TypeParam>(kHeapA, {1, 2, 3});
    const size_t blocks = this->Heap(kHeapA).live.size();

    TypeParam copy(source);
    EXPECT_EQ(copy.GetMMFParam(), kHeapA);
    EXPECT_EQ(Contents(copy), (Values{1, 2, 3}));
    EXPECT_EQ(this->Heap(kHeapA).live.size(), 2 * blocks);
    copy.Set(0, P(9));
    copy.DeleteTail();
    EXPECT_EQ(Contents(source), (Values{1, 2, 3}));

    const size_t beforeMove = this->Heap(kHeapA).live.size();
    TypeParam moved(std::move(copy));
    EXPECT_EQ(this->Heap(kHeapA).live.size(), beforeMove); // nothing new allocated
    EXPECT_EQ(Contents(moved), (Values{9, 2}));
    EXPECT_TRUE(copy.IsEmpty());
    Fill(copy, {4}); // a moved-from container is still usable
    EXPECT_EQ(Contents(copy), (Values{4}));

    // Copy assignment copies the elements and keeps the target's own allocator.
    auto assigned = Make<TypeParam>(kHeapB, {7});
    assigned = source;
    EXPECT_EQ(assigned.GetMMFParam(), kHeapB);
    EXPECT_EQ(Contents(assigned), (Values{1, 2, 3}));
    // Self-assignment through both operators, the class's own and the one that takes any
    // container. Emptying the target before reading the source would lose the elements here.
    TypeParam& same = assigned;
    assigned = same;
    assigned = static_cast<CPtrCtrl&>(same);
    EXPECT_EQ(Contents(assigned), (Values{1, 2, 3}));

    // Move assignment frees the target's storage and takes the source's, allocator included.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetMMFParam(), kHeapA);
    EXPECT_EQ(Contents(assigned), (Values{9, 2}));
    // The old elements are freed at once and through heap B's callback, before the target takes
    // over those of heap A.
    EXPECT_TRUE(this->Heap(kHeapB).live.empty());
}

TYPED_TEST(BothContainers, PlusGivesANewContainerAndLeavesBothOperands)
{
    // Declared outside the block so that it outlives both operands; nodes shared with one of them
    // would be dangling when the sum is read afterwards.
    std::optional<TypeParam> sum;
    {
        auto a = Make<TypeParam>(kHeapA, {1, 2});
        auto b = Make<TypeParam>(kHeapB, {3});
        sum.emplace(a + b);
        EXPECT_EQ(Contents(a), (Values{1, 2}));
        EXPECT_EQ(Contents(b), (Values{3}));
        auto doubled = a + a;
        EXPECT_EQ(Contents(doubled), (Values{1, 2, 1, 2}));
        sum->Set(0, P(8));
        EXPECT_EQ(Contents(a), (Values{1, 2}));
    } // both operands gone: the sum has its own nodes or block
    // The sum takes the allocator of the left operand, also for the elements copied from the right
    // one.
    EXPECT_EQ(sum->GetMMFParam(), kHeapA);
    EXPECT_EQ(Contents(*sum), (Values{8, 2, 3}));
    sum.reset();
    EXPECT_TRUE(this->Heap(kHeapB).live.empty());
}

// A new container takes over the allocator of its source, while assigning to an existing one keeps
// the target's. Both work across the classes, list to array and back.
TYPED_TEST(BothContainers, BuildsFromAnyContainerWithItsAllocator)
{
    auto list = Make<CPtrListCtrl>(kHeapB, {1, 2, 3});
    auto array = Make<CPtrArrayCtrl>(kHeapB, {4, 5});
    for (CPtrCtrl* source : {static_cast<CPtrCtrl*>(&list), static_cast<CPtrCtrl*>(&array)}) {
        SCOPED_TRACE(source->GetClassNameW());
        TypeParam c(source);
        EXPECT_EQ(c.GetMMFParam(), kHeapB);
        EXPECT_EQ(c.GetMMFFreeFunc(), &CountingFree);
        EXPECT_EQ(Contents(c), Contents(*source));
        if (!kIsList<TypeParam>) {
            EXPECT_EQ(c.GetCurPos(), 0);
        }

        auto target = Make<TypeParam>(kHeapA, {9, 9, 9, 9});
        target = *source;
        EXPECT_EQ(target.GetMMFParam(), kHeapA);
        EXPECT_EQ(Contents(target), Contents(*source));
        target += *source;
        // The target already equals the source here, so appending it once more doubles the count.
        EXPECT_EQ(target.GetCount(), 2 * source->GetCount());
    }
    TypeParam none(static_cast<CPtrCtrl*>(nullptr));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetMMFParam(), 0);
}

// ---- The list's cached node -------------------------------------------------------------

TEST(ListWalk, StartsFromTheNearestKnownNode)
{
    struct Row {
        int pos;
        int count;
        bool hasTail;
        int cachedPos;
        ListWalkFrom from;
    };
    const Row rows[] = {
        {0, 5, true, -1, ListWalkFrom::Head},  {4, 5, true, -1, ListWalkFrom::Tail},
        {2, 5, true, -1, ListWalkFrom::Head},  {3, 5, true, -1, ListWalkFrom::Tail},
        {3, 6, true, -1, ListWalkFrom::Head},  // head and tail both 3 away: the head wins
        {5, 8, true, 5, ListWalkFrom::Cache},  {6, 8, true, 4, ListWalkFrom::Tail}, // tail beats the cache
        {3, 8, true, 6, ListWalkFrom::Head},   // head beats the cache
        {5, 10, true, 3, ListWalkFrom::Cache}, {4, 5, false, -1, ListWalkFrom::Head},
        {3, 5, false, 3, ListWalkFrom::Cache},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChooseListWalk(row.pos, row.count, row.hasTail, row.cachedPos), row.from)
            << "pos " << row.pos << " count " << row.count << " cached " << row.cachedPos;
}

// DeleteAt leaves the cache where it removed, whatever was cached before: with 4 cached, deleting
// position 0 leaves 0, now held by the follower. If nothing follows, the predecessor is cached, so
// removing 3 and 4 of five leaves 2. An emptied list has -1.
TEST_F(ListOnly, RemovalMovesTheCacheToTheNextOrPreviousNode)
{
    struct Row {
        int count;
        int cachedBefore;
        int pos;
        int n;
        int cachedAfter;
    };
    const Row rows[] = {
        {5, 4, 4, 1, 3},  // the cached last node goes: its predecessor
        {5, 2, 2, 1, 2},  // the follower takes the position
        {5, 4, 0, 1, 0},
        {5, 0, 3, 5, 2},  // the tail goes with it
        {1, 0, 0, 1, -1}, // the only node
        {5, 1, 0, 5, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "count " << row.count << " DeleteAt(" << row.pos << ", " << row.n << ")");
        auto c = Make<CPtrListCtrl>(kHeapA, Range(0, row.count));
        c.GetAt(row.cachedBefore);
        Values expected = Range(0, row.count);
        expected.erase(expected.begin() + row.pos, expected.begin() + std::min(row.count, row.pos + row.n));
        EXPECT_EQ(V(c.DeleteAt(row.pos, row.n)), row.pos);
        // Read before any GetAt, which would move the cache itself.
        EXPECT_EQ(c.GetCurPos(), row.cachedAfter);
        if (row.cachedAfter >= 0) {
            // The number alone could be right with the wrong node behind it, so the element there
            // is compared too.
            EXPECT_EQ(V(c.GetAt(row.cachedAfter)), expected[row.cachedAfter]);
        }
        EXPECT_EQ(V(c.GetTail()), expected.empty() ? 0 : expected.back());
        EXPECT_EQ(Contents(c), expected);
        Fill(c, {77}); // the tail was kept right
        EXPECT_EQ(V(c.GetAt(c.GetCount() - 1)), 77);
    }
}

} // namespace
