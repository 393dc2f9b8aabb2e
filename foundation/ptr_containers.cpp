/*
 * Implements a linked list and a growable slot array that hold raw pointers behind one virtual
 * interface, with the search and sizing helpers they share. Positional access in the list runs
 * through SearchToPos, which caches the node it reaches; the array shifts slots inside one block
 * sized by NextArrayCapacity. Searches start at curPos_ and spread outward through WalkOutward,
 * keeping the tested range in findStart_, findLow_ and findHigh_, so FindFirst has to run before
 * FindNext. Storage must go back through the callbacks that match its allocation, so a move
 * carries them along with it.
 */
#include "foundation/ptr_containers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Floor for every resize: the first insert into an array without a block allocates this many
// slots.
constexpr int kMinArrayCapacity = 1024;
// Keeps capacity * 2 and count + n inside int.
constexpr int kMaxArrayCapacity = 1 << 30;

// The C runtime has no use for the allocator parameter, so the three defaults ignore it.
void* DefaultAlloc(size_t size, int) { return std::malloc(size); }
void* DefaultReAlloc(void* old, size_t size, int) { return std::realloc(old, size); }
void DefaultFree(void* block, int) { std::free(block); }

// A null callback would be called blindly later on; the C runtime's takes its place.
MMFAllocFunc OrDefault(MMFAllocFunc f) { return f ? f : DefaultAlloc; }
MMFReAllocFunc OrDefault(MMFReAllocFunc f) { return f ? f : DefaultReAlloc; }
MMFFreeFunc OrDefault(MMFFreeFunc f) { return f ? f : DefaultFree; }

// Also rejects -1, the marker for "no position", and every position of an empty container.
bool IsInRange(int pos, int count) { return pos >= 0 && pos < count; }

// An insert position before the front or past the end appends.
int ClampInsertPos(int pos, int count) { return (pos < 0 || pos > count) ? count : pos; }

// Without a callback the match is by address, so equal objects at different addresses differ. With
// one, nonzero means a match: a strcmp-style function, which returns 0 for equal, would select the
// wrong elements.
bool Matches(void* element, void* key, PtrCompareFunc cmp)
{
    return cmp ? cmp(element, key) != 0 : element == key;
}

// FindAll reports positions in the pointer slots of its output container.
void* PositionAsPointer(int pos) { return reinterpret_cast<void*>(static_cast<intptr_t>(pos)); }

// Plan of one search run: the first position to test in either direction, and how many
// forward/backward pairs to test at most.
struct OutwardWalk {
    int forward0;
    int backward0;
    int passes;
};

// Continues a search past the range low .. start .. high that earlier calls have tested.
OutwardWalk PlanFindNext(int count, int start, int low, int high)
{
    // Steps from start back to low, and from start ahead to high, with count added where the range
    // has wrapped. With count 5, start 3, low 2 and high 0, back is 1 and ahead is 0 - 3 + 5 = 2.
    const int back = start - low + (low > start ? count : 0);
    const int ahead = high - start + (high < start ? count : 0);
    // back + ahead + 1 positions are done, so this division is half of the rest, rounded up. In
    // the example above (5 - 2 - 1) / 2 gives one pass, and both directions begin at 1, the one
    // position left.
    return {(high + 1) % count, (low - 1 + count) % count, (count - ahead - back) / 2};
}

// Tests forward0, backward0, forward0 + 1, backward0 - 1, ... with wrap-around. low and high
// follow the last backward and forward positions tested, so that the next search goes on
// from there.
template <typename Test>
int WalkOutward(int count, const OutwardWalk& walk, int& low, int& high, Test matches)
{
    for (int i = 0; i < walk.passes; ++i) {
        const int forward = (walk.forward0 + i) % count;
        // Recorded before the test, so that a match counts as tested and the next search starts
        // behind it instead of returning it again.
        high = forward;
        if (matches(forward))
            return forward;
        const int backward = (walk.backward0 - i + count) % count;
        // Both directions have met, as on the first pass of FindFirst or on the last one around an
        // even count. The element has just been tested, so it is not tested twice.
        if (backward == forward)
            continue;
        // Not reached when the forward test matched. low then still names the previous backward
        // position, and PlanFindNext resumes with the one skipped here.
        low = backward;
        if (matches(backward))
            return backward;
    }
    return -1;
}

// A position outside the container becomes -1, not the nearest valid one.
int ClampSearchValue(int value, int count) { return IsInRange(value, count) ? value : -1; }

// Gives access to the source's block for a single copy. A null result sends the caller to the
// element-by-element path, which needs nothing but the virtual interface.
CPtrArrayCtrl* AsArray(CPtrCtrl* source)
{
    if (std::strcmp(source->GetClassNameW(), "CPtrArrayCtrl") != 0)
        return nullptr;
    // The name alone does not prove the type; the cast yields null for an unrelated class that
    // reports the same name.
    return dynamic_cast<CPtrArrayCtrl*>(source);
}

} // namespace

ListWalkFrom ChooseListWalk(int pos, int count, bool hasTail, int cachedPos)
{
    // Example: for pos 7 of 10 with the cache at 5, the distances are 7 from the head, 3 from the
    // tail and 2 from the cache, so the cache wins. A missing tail or cache counts as LLONG_MAX
    // and loses to the head.
    const long long fromHead = pos;
    const long long fromTail = hasTail ? static_cast<long long>(count) - pos : LLONG_MAX;
    const long long fromCache =
        cachedPos >= 0 ? std::llabs(static_cast<long long>(pos) - cachedPos) : LLONG_MAX;
    if (fromHead <= fromTail && fromHead <= fromCache)
        return ListWalkFrom::Head;
    return fromTail <= fromCache ? ListWalkFrom::Tail : ListWalkFrom::Cache;
}

int NextArrayCapacity(int capacity, int requested)
{
    // Examples at capacity 4096: a request of 2048 gives 8192, 1024 keeps 4096, and 1023 gives
    // 2048. Capacity 0 takes the first branch, stays 0 when doubled, and is lifted to the floor at
    // the end.
    int next;
    if (requested >= capacity / 2)
        next = capacity > kMaxArrayCapacity / 2 ? kMaxArrayCapacity : capacity * 2;
    else if (requested >= capacity / 4)
        return capacity;
    else
        next = capacity / 2;
    return std::max(next, kMinArrayCapacity);
}

// ---------------------------------------------------------------------------------------
// CPtrListCtrl

CPtrListCtrl::CPtrListCtrl() : CPtrListCtrl(0, nullptr, nullptr, nullptr) {}

// Allocates nothing: the sentinel head is part of the object, and nodes appear with the first
// insert.
CPtrListCtrl::CPtrListCtrl(int param, MMFAllocFunc alloc, MMFReAllocFunc realloc, MMFFreeFunc free)
    : param_(param), alloc_(OrDefault(alloc)), realloc_(OrDefault(realloc)), free_(OrDefault(free))
{
}

// Takes over the source's parameter and callbacks as well as its elements. They have to be in
// place before AddPtrCtrl, since nodes allocated by one set must not be freed by another. If an
// allocation fails, the list stays empty.
CPtrListCtrl::CPtrListCtrl(CPtrCtrl* source) : CPtrListCtrl()
{
    if (!source)
        return;
    param_ = source->GetMMFParam();
    alloc_ = OrDefault(source->GetMMFAllocFunc());
    realloc_ = OrDefault(source->GetMMFReAllocFunc());
    free_ = OrDefault(source->GetMMFFreeFunc());
    AddPtrCtrl(source, -1);
}

// Uses the other list's callbacks, but its own nodes. A failed allocation leaves the new list
// empty, as AppendAll undoes its partial work.
CPtrListCtrl::CPtrListCtrl(const CPtrListCtrl& other)
    : CPtrCtrl(), param_(other.param_), alloc_(other.alloc_), realloc_(other.realloc_), free_(other.free_)
{
    AppendAll(other);
}

CPtrListCtrl::CPtrListCtrl(CPtrListCtrl&& other) noexcept
    : CPtrCtrl(), param_(other.param_), alloc_(other.alloc_), realloc_(other.realloc_), free_(other.free_)
{
    TakeNodesOf(other);
}

CPtrListCtrl::~CPtrListCtrl()
{
    FreeAllNodes();
    head_ = {};
}

// Leaves the callbacks alone, so the list can be filled again afterwards.
void CPtrListCtrl::FreeAllNodes()
{
    // From the front, so that every lookup starts at the head and costs one step.
    while (count_ > 0)
        DeleteOne(0);
    SetFindData(-1, -1, -1);
}

void CPtrListCtrl::TakeNodesOf(CPtrListCtrl& other)
{
    head_.next = other.head_.next;
    // The first node points back to the sentinel inside the old list object. Without this step a
    // later delete at position 0 would write into that other object.
    if (head_.next)
        head_.next->prev = &head_;
    tail_ = other.tail_;
    curNode_ = other.curNode_;
    curPos_ = other.curPos_;
    count_ = other.count_;
    findStart_ = other.findStart_;
    findLow_ = other.findLow_;
    findHigh_ = other.findHigh_;

    // The other list must forget the nodes, or its destructor would free them a second time. It
    // keeps its callbacks and can be used again.
    other.head_.next = nullptr;
    other.tail_ = nullptr;
    other.SetCurPos(-1, nullptr);
    other.count_ = 0;
    other.SetFindData(-1, -1, -1);
}

// Follows the next pointers directly because SearchToPos would change the source. The source must
// not be this list: the walk would keep meeting the nodes it appends.
bool CPtrListCtrl::AppendAll(const CPtrListCtrl& source)
{
    const int first = count_;
    int added = 0;
    for (const tagDATALIST* node = source.head_.next; node; node = node->next, ++added) {
        if (AddData(node->data, -1) < 0) {
            // added counts the nodes appended before the failure, so exactly those are removed
            // again.
            DeleteAt(first, added);
            return false;
        }
    }
    return true;
}

void CPtrListCtrl::SetCurPos(int pos, tagDATALIST* node)
{
    curPos_ = pos;
    curNode_ = node;
}

// Checks against the current count_, so after a removal it has to be called once count_ is final.
void CPtrListCtrl::SetFindData(int start, int low, int high)
{
    findStart_ = ClampSearchValue(start, count_);
    findLow_ = ClampSearchValue(low, count_);
    findHigh_ = ClampSearchValue(high, count_);
}

// Returns the node at pos and makes it the cached one, so that walking through neighbouring
// positions costs one step each. A position out of range returns null and leaves the cache as it
// was.
CPtrListCtrl::tagDATALIST* CPtrListCtrl::SearchToPos(int pos)
{
    if (!IsInRange(pos, count_))
        return nullptr;
    tagDATALIST* node = nullptr;
    switch (ChooseListWalk(pos, count_, tail_ != nullptr, curNode_ ? curPos_ : -1)) {
    case ListWalkFrom::Head:
        // Starts on the sentinel, one step before position 0, hence pos + 1 steps.
        node = &head_;
        for (int i = 0; i <= pos; ++i)
            node = node->next;
        break;
    case ListWalkFrom::Tail:
        node = tail_;
        for (int i = count_ - 1; i > pos; --i)
            node = node->prev;
        break;
    case ListWalkFrom::Cache:
        node = curNode_;
        // At most one of the two loops runs, depending on which side of the cached node pos lies.
        for (int i = curPos_; i < pos; ++i)
            node = node->next;
        for (int i = curPos_; i > pos; --i)
            node = node->prev;
        break;
    }
    SetCurPos(pos, node);
    return node;
}

// Unlinks and frees one node and returns its data pointer; the object behind it is untouched. The
// search range is not adjusted here, so callers do that after their last removal.
void* CPtrListCtrl::DeleteOne(int pos)
{
    tagDATALIST* node = SearchToPos(pos);
    if (!node)
        return nullptr;
    // Never null, because the first node's prev is the sentinel. That spares a special case for
    // unlinking at the front.
    tagDATALIST* const before = node->prev;
    tagDATALIST* const after = node->next;
    before->next = after;
    if (after)
        after->prev = before;
    // The sentinel must not become the tail or the cached node, as it holds no element.
    const bool hasBefore = before != &head_;
    if (node == tail_)
        tail_ = hasBefore ? before : nullptr;
    // The cache may not keep the node about to be freed. The successor now has position pos; at
    // the end of the list the predecessor takes over, with pos - 1.
    if (after)
        SetCurPos(pos, after);
    else if (hasBefore)
        SetCurPos(pos - 1, before);
    else
        SetCurPos(-1, nullptr);

    // Read before the node is freed.
    void* const data = node->data;
    free_(node, param_);
    --count_;
    return data;
}

// Replaces the pointer and returns pos, or -1 when there is no such element; it never extends the
// list. The old pointer is not handed back, so a caller that still needs it reads it first.
int CPtrListCtrl::Set(int pos, void* data)
{
    tagDATALIST* node = SearchToPos(pos);
    if (!node)
        return -1;
    node->data = data;
    return pos;
}

int CPtrListCtrl::AddData(void* data, int pos)
{
    // Allocated first, so that a failure leaves even the cache where it was.
    auto* node = static_cast<tagDATALIST*>(alloc_(sizeof(tagDATALIST), param_));
    if (!node)
        return -1;
    pos = ClampInsertPos(pos, count_);
    // Position 0 has no predecessor among the elements, so the sentinel stands in; SearchToPos(-1)
    // would return null.
    tagDATALIST* const before = pos == 0 ? &head_ : SearchToPos(pos - 1);
    node->data = data;
    node->prev = before;
    node->next = before->next;
    if (node->next)
        node->next->prev = node;
    before->next = node;
    // The new node is the last one if the list was empty or if it was linked in behind the old
    // tail.
    if (!tail_ || before == tail_)
        tail_ = node;
    // Needed after every insert: elements behind the new node have moved up by one, so an older
    // cached position could be off.
    SetCurPos(pos, node);
    ++count_;
    return pos;
}

// Returns the number of elements added, 0 for a null or empty source, and -1 on a failed
// allocation, after which the list holds its former elements again.
int CPtrListCtrl::AddPtrCtrl(CPtrCtrl* source, int pos)
{
    if (!source)
        return 0;
    if (source == this) {
        // Inserting into ourselves would keep meeting the new elements: use a snapshot.
        CPtrListCtrl snapshot(param_, alloc_, realloc_, free_);
        if (!snapshot.AppendAll(*this))
            return -1;
        return AddPtrCtrl(&snapshot, pos);
    }
    const int n = source->GetCount();
    // -1 stays fixed through the loop, so each AddData appends. A valid position advances instead,
    // which keeps the source order: two elements inserted at 2 land at 2 and 3.
    if (pos < 0 || pos > count_)
        pos = -1;
    const int first = ClampInsertPos(pos, count_);
    for (int i = 0; i < n; ++i) {
        if (AddData(source->GetAt(i), pos) < 0) {
            DeleteAt(first, i);
            return -1;
        }
        if (pos != -1)
            ++pos;
    }
    return n;
}

// Returns the new element count, or -1 on failure. A null source returns 0 and does not clear the
// list.
int CPtrListCtrl::CopyPtrCtrl(CPtrCtrl* source)
{
    if (!source)
        return 0;
    if (source == this)
        return count_;
    // Built aside, so that a failed allocation leaves the old contents in place.
    CPtrListCtrl copy(param_, alloc_, realloc_, free_);
    // copy was built with this list's callbacks, so the move assignment that follows leaves the
    // allocator as it was.
    if (copy.AddPtrCtrl(source, -1) < 0)
        return -1;
    *this = std::move(copy);
    return count_;
}

bool CPtrListCtrl::IsDataAvailable(int pos) { return SearchToPos(pos) != nullptr; }

void* CPtrListCtrl::GetAt(int pos)
{
    tagDATALIST* node = SearchToPos(pos);
    return node ? node->data : nullptr;
}

// Reads the end directly, as GetTail does, and so leaves the cache in place, unlike GetAt(0).
void* CPtrListCtrl::GetHead() { return head_.next ? head_.next->data : nullptr; }

void* CPtrListCtrl::GetTail() { return tail_ ? tail_->data : nullptr; }

// Goes through the lookup like GetAt, so a search leaves the cache at the last position tested.
bool CPtrListCtrl::FindDataAtPos(int pos, void* key, PtrCompareFunc cmp)
{
    const tagDATALIST* node = SearchToPos(pos);
    return node && Matches(node->data, key, cmp);
}

int CPtrListCtrl::SearchOutward(int forward0, int backward0, int passes, void* key, PtrCompareFunc cmp)
{
    return WalkOutward(count_, {forward0, backward0, passes}, findLow_, findHigh_,
                       [&](int pos) { return FindDataAtPos(pos, key, cmp); });
}

// Tests the cached position first and then its neighbours in turn, forward before backward, so the
// result is the match nearest to the cache. As the lookups move the cache, repeating the call with
// the same key starts on the match just found.
int CPtrListCtrl::FindFirst(void* key, PtrCompareFunc cmp)
{
    if (count_ <= 0)
        return -1;
    if (!IsInRange(curPos_, count_))
        SetCurPos(0, head_.next);
    const int start = curPos_;
    SetFindData(start, start, start);
    // Enough passes for a full circle: the first tests one position, the later ones up to two.
    // Count 9 needs 1 + 4 passes; count 10 needs 6, and in the last one both directions meet.
    return SearchOutward(start, start, (count_ + 2) / 2, key, cmp);
}

// Resumes from the stored range. The key and callback are not stored, so the caller passes them
// again. Returns -1 once no untested position is left.
int CPtrListCtrl::FindNext(void* key, PtrCompareFunc cmp)
{
    if (count_ <= 0)
        return -1;
    const OutwardWalk walk = PlanFindNext(count_, findStart_, findLow_, findHigh_);
    if (walk.passes <= 0)
        return -1;
    return SearchOutward(walk.forward0, walk.backward0, walk.passes, key, cmp);
}

// Returns the first removed pointer; a caller that owns the other objects has to fetch them
// beforehand. Null means that nothing was removed, or that the removed element was itself null.
void* CPtrListCtrl::DeleteAt(int pos, int count)
{
    if (!IsInRange(pos, count_) || count < 1)
        return nullptr;
    void* const first = DeleteOne(pos);
    // The next element slides into pos after each removal, so pos stays fixed. Asking for 3 at
    // position 8 of 10 removes two and stops.
    for (int i = 1; i < count && pos < count_; ++i)
        DeleteOne(pos);
    SetFindData(findStart_, findLow_, findHigh_);
    return first;
}

void* CPtrListCtrl::DeleteHead() { return DeleteAt(0, 1); }

// On an empty list the position is -1, which DeleteAt rejects with null.
void* CPtrListCtrl::DeleteTail() { return DeleteAt(count_ - 1, 1); }

void CPtrListCtrl::DeleteAll() { FreeAllNodes(); }

int CPtrListCtrl::GetCount() { return count_; }

int CPtrListCtrl::GetSize() { return count_; }

bool CPtrListCtrl::IsEmpty() { return count_ <= 0; }

const char* CPtrListCtrl::GetClassNameW() { return "CPtrListCtrl"; }

int CPtrListCtrl::GetMMFParam() { return param_; }

MMFAllocFunc CPtrListCtrl::GetMMFAllocFunc() { return alloc_; }

MMFReAllocFunc CPtrListCtrl::GetMMFReAllocFunc() { return realloc_; }

MMFFreeFunc CPtrListCtrl::GetMMFFreeFunc() { return free_; }

// Replaces the contents of out with the matching positions in ascending order. Position 0 is
// stored as a null pointer, so read the results by out's count, not up to the first null. out must
// not be this list, which would be emptied before the search.
void CPtrListCtrl::FindAll(CPtrCtrl* out, void* key, PtrCompareFunc cmp)
{
    if (!out)
        return;
    out->DeleteAll();
    for (int pos = 0; pos < count_; ++pos) {
        if (FindDataAtPos(pos, key, cmp))
            out->AddData(PositionAsPointer(pos), -1);
    }
}

// The result of AddPtrCtrl is dropped, so a failed append shows only in an unchanged count. Adding
// a list to itself works through the snapshot there.
CPtrListCtrl& CPtrListCtrl::operator+=(CPtrCtrl& other)
{
    AddPtrCtrl(&other, -1);
    return *this;
}

CPtrListCtrl& CPtrListCtrl::operator=(CPtrCtrl& other)
{
    CopyPtrCtrl(&other);
    return *this;
}

// Assignment copies the elements and keeps this list's own allocator, as CopyPtrCtrl does.
CPtrListCtrl& CPtrListCtrl::operator=(const CPtrListCtrl& other)
{
    if (this == &other)
        return *this;
    CPtrListCtrl copy(param_, alloc_, realloc_, free_);
    // If the copy fails, the old elements stay, and the caller gets no other sign of it.
    if (copy.AppendAll(other))
        *this = std::move(copy);
    return *this;
}

// The nodes came from other's allocator, so its callbacks come along with them.
CPtrListCtrl& CPtrListCtrl::operator=(CPtrListCtrl&& other) noexcept
{
    // Without this check, FreeAllNodes would destroy the very nodes that are to be taken over.
    if (this == &other)
        return *this;
    // Must come before the callbacks are replaced: the old nodes belong to the old allocator.
    FreeAllNodes();
    param_ = other.param_;
    alloc_ = other.alloc_;
    realloc_ = other.realloc_;
    free_ = other.free_;
    TakeNodesOf(other);
    return *this;
}

// The sum takes its allocator from a. It has its own nodes but shares the pointed-to objects with
// both operands.
CPtrListCtrl operator+(CPtrListCtrl& a, CPtrListCtrl& b)
{
    CPtrListCtrl sum(static_cast<CPtrCtrl*>(&a));
    sum += b;
    return sum;
}

// ---------------------------------------------------------------------------------------
// CPtrArrayCtrl

CPtrArrayCtrl::CPtrArrayCtrl() : CPtrArrayCtrl(0, nullptr, nullptr, nullptr) {}

// Allocates nothing; block_ stays null and capacity_ 0 until the first insert.
CPtrArrayCtrl::CPtrArrayCtrl(int param, MMFAllocFunc alloc, MMFReAllocFunc realloc, MMFFreeFunc free)
    : param_(param), alloc_(OrDefault(alloc)), realloc_(OrDefault(realloc)), free_(OrDefault(free))
{
}

// The callbacks are adopted before the copy, because the block must be freed by the set that
// allocated it.
CPtrArrayCtrl::CPtrArrayCtrl(CPtrCtrl* source) : CPtrArrayCtrl()
{
    if (!source)
        return;
    param_ = source->GetMMFParam();
    alloc_ = OrDefault(source->GetMMFAllocFunc());
    realloc_ = OrDefault(source->GetMMFReAllocFunc());
    free_ = OrDefault(source->GetMMFFreeFunc());
    AddPtrCtrl(source, -1);
    SetCurPos(0);
}

CPtrArrayCtrl::CPtrArrayCtrl(const CPtrArrayCtrl& other)
    : CPtrCtrl(), param_(other.param_), alloc_(other.alloc_), realloc_(other.realloc_), free_(other.free_)
{
    // An empty source needs no block, and InsertBlock would answer it with -1.
    if (other.count_ > 0)
        InsertBlock(other, -1);
    SetCurPos(0);
}

CPtrArrayCtrl::CPtrArrayCtrl(CPtrArrayCtrl&& other) noexcept
    : CPtrCtrl(), param_(other.param_), alloc_(other.alloc_), realloc_(other.realloc_), free_(other.free_)
{
    TakeBlockOf(other);
}

CPtrArrayCtrl::~CPtrArrayCtrl() { FreeBlock(); }

// Returns to the state before the first insert. capacity_ has to drop to 0 together with block_,
// so that the next insert allocates a new block. The free callback is not called without one.
void CPtrArrayCtrl::FreeBlock()
{
    if (block_)
        free_(block_, param_);
    block_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    SetCurPos(-1);
    SetFindData(-1, -1, -1);
}

void CPtrArrayCtrl::TakeBlockOf(CPtrArrayCtrl& other)
{
    block_ = other.block_;
    count_ = other.count_;
    capacity_ = other.capacity_;
    curPos_ = other.curPos_;
    findStart_ = other.findStart_;
    findLow_ = other.findLow_;
    findHigh_ = other.findHigh_;

    // Gives up ownership, so that the other array's destructor does not free the block as well.
    other.block_ = nullptr;
    other.count_ = 0;
    other.capacity_ = 0;
    other.SetCurPos(-1);
    other.SetFindData(-1, -1, -1);
}

void CPtrArrayCtrl::SetFindData(int start, int low, int high)
{
    findStart_ = ClampSearchValue(start, count_);
    findLow_ = ClampSearchValue(low, count_);
    findHigh_ = ClampSearchValue(high, count_);
}

// Reallocates the block, or allocates it if there is none yet. On failure block_ and capacity_
// stay as they were, which relies on the reallocation callback leaving the old block valid when it
// returns null, as realloc does.
bool CPtrArrayCtrl::Resize(int capacity)
{
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(void*);
    void* const block = block_ ? realloc_(block_, bytes, param_) : alloc_(bytes, param_);
    if (!block)
        return false;
    block_ = static_cast<void**>(block);
    capacity_ = capacity;
    return true;
}

// Applies one step of the resize rule and calls no callback if the capacity stays the same. True
// means the block has the size the rule asks for.
bool CPtrArrayCtrl::OnSizeChange(int requested)
{
    const int capacity = NextArrayCapacity(capacity_, requested);
    return capacity == capacity_ || Resize(capacity);
}

// One step of the resize rule, as every insert takes, and as many more doublings as a
// large insert needs, all in one reallocation so that a failure changes nothing. Only a
// block too small for the request is a failure: a failed hysteresis step still leaves room.
bool CPtrArrayCtrl::MakeRoomFor(int requested)
{
    // Example: 5000 elements for an array without a block start at 1024 here, and the loop doubles
    // to 2048, 4096 and 8192 before the single allocation.
    int capacity = NextArrayCapacity(capacity_, requested);
    while (capacity < requested) {
        const int next = NextArrayCapacity(capacity, requested);
        // Doubling has reached the upper limit and the request still does not fit.
        if (next == capacity)
            return false;
        capacity = next;
    }
    if (capacity == capacity_ || Resize(capacity))
        return true;
    // Example: the 512th element asks for 2048 slots at capacity 1024. If that allocation fails,
    // the insert still fits into the old block and goes ahead.
    return requested <= capacity_;
}

int CPtrArrayCtrl::Set(int pos, void* data)
{
    if (!IsInRange(pos, count_))
        return -1;
    block_[pos] = data;
    return pos;
}

// Makes room before anything is shifted, so a failure leaves the elements in place. Returns the
// position used. Pointers into the old block are stale afterwards, as growing may move it.
int CPtrArrayCtrl::AddData(void* data, int pos)
{
    if (count_ >= kMaxArrayCapacity || !MakeRoomFor(count_ + 1))
        return -1;
    pos = ClampInsertPos(pos, count_);
    // Opens a gap of one slot; source and target overlap, hence memmove. Inserting at 1 into three
    // elements moves slots 1 and 2 to 2 and 3.
    std::memmove(block_ + pos + 1, block_ + pos, static_cast<size_t>(count_ - pos) * sizeof(void*));
    block_[pos] = data;
    ++count_;
    return pos;
}

// Inserts a whole array with one shift and one copy and returns the position of its first element,
// or -1 if the source is empty or room is lacking. source must be another array, since MakeRoomFor
// may move this block.
int CPtrArrayCtrl::InsertBlock(const CPtrArrayCtrl& source, int pos)
{
    const int n = source.count_;
    // The limit is checked by subtraction, and before the sum is formed, so count_ + n cannot
    // overflow.
    if (n <= 0 || n > kMaxArrayCapacity - count_ || !MakeRoomFor(count_ + n))
        return -1;
    pos = ClampInsertPos(pos, count_);
    std::memmove(block_ + pos + n, block_ + pos, static_cast<size_t>(count_ - pos) * sizeof(void*));
    std::memcpy(block_ + pos, source.block_, static_cast<size_t>(n) * sizeof(void*));
    count_ += n;
    return pos;
}

// Path for sources that AsArray does not accept: reads them through GetAt. An append keeps pos at
// -1 throughout and returns that; otherwise the result is the slot behind the last inserted
// element.
int CPtrArrayCtrl::InsertEach(CPtrCtrl& source, int pos)
{
    const int n = source.GetCount();
    if (n <= 0 || n > kMaxArrayCapacity - count_ || !MakeRoomFor(count_ + n))
        return -1;
    if (pos < 0 || pos > count_)
        pos = -1;
    const int first = ClampInsertPos(pos, count_);
    for (int i = 0; i < n; ++i) {
        // AddData applies the resize rule again and can still fail here, so the i elements already
        // inserted are taken out.
        if (AddData(source.GetAt(i), pos) < 0) {
            DeleteAt(first, i);
            return -1;
        }
        if (pos != -1)
            ++pos;
    }
    SetCurPos(pos);
    return pos;
}

int CPtrArrayCtrl::AddPtrCtrl(CPtrCtrl* source, int pos)
{
    if (!source || source->GetCount() <= 0)
        return -1;
    if (source == this) {
        // Growing may move our block while we copy from it: insert from a snapshot.
        CPtrArrayCtrl snapshot(param_, alloc_, realloc_, free_);
        if (snapshot.InsertBlock(*this, -1) < 0)
            return -1;
        return snapshot.count_ > 0 ? InsertBlock(snapshot, pos) : -1;
    }
    if (const CPtrArrayCtrl* array = AsArray(source))
        return InsertBlock(*array, pos);
    return InsertEach(*source, pos);
}

// Returns the new count, 0 for a null source, whose contents are not taken over, or -1 on failure.
int CPtrArrayCtrl::CopyPtrCtrl(CPtrCtrl* source)
{
    if (!source)
        return 0;
    if (source != this) {
        if (source->GetCount() <= 0) {
            DeleteAll();
        } else {
            // Built aside, so that a failed allocation leaves the old contents in place.
            CPtrArrayCtrl copy(param_, alloc_, realloc_, free_);
            copy.AddPtrCtrl(source, -1);
            // Success is judged by the count because the return value of AddPtrCtrl does not tell:
            // an append through InsertEach yields -1 as well.
            if (copy.count_ != source->GetCount())
                return -1;
            *this = std::move(copy);
        }
    }
    // The move brought along the temporary's position; searches now start at the front.
    SetCurPos(0);
    return count_;
}

bool CPtrArrayCtrl::IsDataAvailable(int pos) { return IsInRange(pos, count_); }

// Leaves curPos_ alone, unlike the list's GetAt, so plain reads do not change where FindFirst
// starts.
void* CPtrArrayCtrl::GetAt(int pos) { return IsInRange(pos, count_) ? block_[pos] : nullptr; }

// Also moves the search start to the front; GetTail moves it to the last element.
void* CPtrArrayCtrl::GetHead()
{
    if (count_ <= 0)
        return nullptr;
    SetCurPos(0);
    return block_[0];
}

void* CPtrArrayCtrl::GetTail()
{
    if (count_ <= 0)
        return nullptr;
    SetCurPos(count_ - 1);
    return block_[count_ - 1];
}

// Reads the slot without moving curPos_, so repeated FindFirst calls begin at the same place.
bool CPtrArrayCtrl::FindDataAtPos(int pos, void* key, PtrCompareFunc cmp)
{
    return IsInRange(pos, count_) && Matches(block_[pos], key, cmp);
}

int CPtrArrayCtrl::SearchOutward(int forward0, int backward0, int passes, void* key, PtrCompareFunc cmp)
{
    return WalkOutward(count_, {forward0, backward0, passes}, findLow_, findHigh_,
                       [&](int pos) { return FindDataAtPos(pos, key, cmp); });
}

// Example: with 5 elements and curPos_ 3 the order is 3, 4, 2, 0, 1. A match at 0 leaves low at 2
// and high at 0, from where FindNext goes on.
int CPtrArrayCtrl::FindFirst(void* key, PtrCompareFunc cmp)
{
    if (count_ <= 0)
        return -1;
    if (!IsInRange(curPos_, count_))
        SetCurPos(0);
    const int start = curPos_;
    SetFindData(start, start, start);
    return SearchOutward(start, start, (count_ + 2) / 2, key, cmp);
}

int CPtrArrayCtrl::FindNext(void* key, PtrCompareFunc cmp)
{
    if (count_ <= 0)
        return -1;
    const OutwardWalk walk = PlanFindNext(count_, findStart_, findLow_, findHigh_);
    if (walk.passes <= 0)
        return -1;
    return SearchOutward(walk.forward0, walk.backward0, walk.passes, key, cmp);
}

// Returns the first removed pointer, or null if pos is out of range. A count below 1 removes
// nothing but still returns the element at pos.
void* CPtrArrayCtrl::DeleteAt(int pos, int count)
{
    if (!IsInRange(pos, count_))
        return nullptr;
    void* const first = block_[pos];
    if (count >= 1) {
        // Stops at the end: asking for 5 at position 8 of 10 removes two.
        const int removed = std::min(count, count_ - pos);
        std::memmove(block_ + pos, block_ + pos + removed,
                     static_cast<size_t>(count_ - pos - removed) * sizeof(void*));
        count_ -= removed;
        // Comes after count_ is reduced, so that search positions beyond the new end turn into -1.
        SetFindData(findStart_, findLow_, findHigh_);
    }
    OnSizeChange(count_); // a failed shrink just keeps the larger block
    return first;
}

void* CPtrArrayCtrl::DeleteHead() { return DeleteAt(0, 1); }

void* CPtrArrayCtrl::DeleteTail() { return DeleteAt(count_ - 1, 1); }

// A large block goes back to the floor size at once; the array stays usable either way.
void CPtrArrayCtrl::DeleteAll()
{
    count_ = 0;
    SetCurPos(-1);
    SetFindData(-1, -1, -1);
    // Unlike FreeBlock this keeps a block for reuse. The result can be ignored, since a failed
    // shrink leaves the larger one valid.
    if (capacity_ > kMinArrayCapacity)
        Resize(kMinArrayCapacity);
}

int CPtrArrayCtrl::GetCount() { return count_; }

int CPtrArrayCtrl::GetSize() { return count_; }

bool CPtrArrayCtrl::IsEmpty() { return count_ <= 0; }

// AsArray compares against this text; if the two differ, arrays are copied element by element
// instead of as a block.
const char* CPtrArrayCtrl::GetClassNameW() { return "CPtrArrayCtrl"; }

int CPtrArrayCtrl::GetMMFParam() { return param_; }

MMFAllocFunc CPtrArrayCtrl::GetMMFAllocFunc() { return alloc_; }

MMFReAllocFunc CPtrArrayCtrl::GetMMFReAllocFunc() { return realloc_; }

MMFFreeFunc CPtrArrayCtrl::GetMMFFreeFunc() { return free_; }

// Without a compare callback the array compares pointers, as the list does.
void CPtrArrayCtrl::FindAll(CPtrCtrl* out, void* key, PtrCompareFunc cmp)
{
    if (!out)
        return;
    // Empties out first, so out must not be this array. Matching positions follow in ascending
    // order, with position 0 stored as a null pointer.
    out->DeleteAll();
    for (int pos = 0; pos < count_; ++pos) {
        if (FindDataAtPos(pos, key, cmp))
            out->AddData(PositionAsPointer(pos), -1);
    }
}

CPtrArrayCtrl& CPtrArrayCtrl::operator+=(CPtrCtrl& other)
{
    AddPtrCtrl(&other, -1);
    return *this;
}

CPtrArrayCtrl& CPtrArrayCtrl::operator=(CPtrCtrl& other)
{
    CopyPtrCtrl(&other);
    return *this;
}

// Assignment copies the elements and keeps this array's own allocator, as CopyPtrCtrl does.
CPtrArrayCtrl& CPtrArrayCtrl::operator=(const CPtrArrayCtrl& other)
{
    if (this == &other)
        return *this;
    // Handled apart because InsertBlock reports an empty source as -1, which would be taken for a
    // failure below.
    if (other.count_ == 0) {
        DeleteAll();
    } else {
        CPtrArrayCtrl copy(param_, alloc_, realloc_, free_);
        if (copy.InsertBlock(other, -1) < 0)
            return *this;
        *this = std::move(copy);
    }
    SetCurPos(0);
    return *this;
}

// The block came from other's allocator, so its callbacks come along with it.
CPtrArrayCtrl& CPtrArrayCtrl::operator=(CPtrArrayCtrl&& other) noexcept
{
    if (this == &other)
        return *this;
    // Must run while free_ and param_ are still the ones that belong to the old block.
    FreeBlock();
    param_ = other.param_;
    alloc_ = other.alloc_;
    realloc_ = other.realloc_;
    free_ = other.free_;
    TakeBlockOf(other);
    return *this;
}

// Takes the allocator from a and leaves both operands' elements unchanged; a and b may be the same
// array.
CPtrArrayCtrl operator+(CPtrArrayCtrl& a, CPtrArrayCtrl& b)
{
    CPtrArrayCtrl sum(static_cast<CPtrCtrl*>(&a));
    sum += b;
    return sum;
}
