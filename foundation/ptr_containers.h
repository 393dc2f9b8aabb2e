// Containers of untyped pointers: a doubly linked list and a growable array on one
// abstract base. They never free what the pointers point to; the code that adds an
// element owns the object. The three classes are exported by name from the program.
#pragma once

#include <cstddef>

#define PICTOVA_EXPORT __declspec(dllexport)

// Memory callbacks; each receives the container's allocator parameter last.
typedef void* (*MMFAllocFunc)(size_t size, int param);
typedef void* (*MMFReAllocFunc)(void* old, size_t size, int param);
typedef void (*MMFFreeFunc)(void* block, int param);
// Match test of a search: cmp(element, key), nonzero for a match.
typedef int (*PtrCompareFunc)(void* element, void* key);

// Where a list walk to position pos starts: the nearest of the head, the tail (distance
// count - pos) and the cached node; on a tie the head wins, then the tail.
enum class ListWalkFrom { Head, Tail, Cache };
ListWalkFrom ChooseListWalk(int pos, int count, bool hasTail, int cachedPos);

// One step of the array's resize rule: double when the request reaches half the capacity,
// halve when it falls below a quarter, never below 1024 elements.
int NextArrayCapacity(int capacity, int requested);

class PICTOVA_EXPORT CPtrCtrl {
public:
    virtual ~CPtrCtrl() = default;
    // Virtual table order is part of the exported interface.
    virtual int Set(int pos, void* data) = 0;
    virtual int AddData(void* data, int pos = -1) = 0;
    virtual int AddPtrCtrl(CPtrCtrl* source, int pos = -1) = 0;
    virtual int CopyPtrCtrl(CPtrCtrl* source) = 0;
    virtual bool IsDataAvailable(int pos) = 0;
    virtual void* GetAt(int pos) = 0;
    virtual void* GetHead() = 0;
    virtual void* GetTail() = 0;
    virtual int FindFirst(void* key, PtrCompareFunc cmp) = 0;
    virtual int FindNext(void* key, PtrCompareFunc cmp) = 0;
    virtual void* DeleteAt(int pos, int count = 1) = 0;
    virtual void* DeleteHead() = 0;
    virtual void* DeleteTail() = 0;
    virtual void DeleteAll() = 0;
    virtual int GetCount() = 0;
    virtual int GetSize() = 0;
    virtual bool IsEmpty() = 0;
    virtual const char* GetClassNameW() = 0;
    virtual int GetMMFParam() = 0;
    virtual MMFAllocFunc GetMMFAllocFunc() = 0;
    virtual MMFReAllocFunc GetMMFReAllocFunc() = 0;
    virtual MMFFreeFunc GetMMFFreeFunc() = 0;

protected:
    CPtrCtrl() = default;
    CPtrCtrl(const CPtrCtrl&) = default;
    CPtrCtrl& operator=(const CPtrCtrl&) = default;
};

// Every positional read (GetAt, Set, IsDataAvailable, the searches) moves the cached node,
// so even two readers race: code that shares a list between threads holds its own lock
// around every call, reads included.
class PICTOVA_EXPORT CPtrListCtrl : public CPtrCtrl {
public:
    struct tagDATALIST {
        void* data;
        tagDATALIST* next;
        tagDATALIST* prev;
    };

    CPtrListCtrl();
    CPtrListCtrl(int param, MMFAllocFunc alloc, MMFReAllocFunc realloc, MMFFreeFunc free);
    explicit CPtrListCtrl(CPtrCtrl* source);
    // Copies own new nodes; moves take the other's nodes and leave it empty.
    CPtrListCtrl(const CPtrListCtrl& other);
    CPtrListCtrl(CPtrListCtrl&& other) noexcept;
    ~CPtrListCtrl() override;

    int Set(int pos, void* data) override;
    int AddData(void* data, int pos = -1) override;
    int AddPtrCtrl(CPtrCtrl* source, int pos = -1) override;
    int CopyPtrCtrl(CPtrCtrl* source) override;
    bool IsDataAvailable(int pos) override;
    void* GetAt(int pos) override;
    void* GetHead() override;
    void* GetTail() override;
    int FindFirst(void* key, PtrCompareFunc cmp) override;
    int FindNext(void* key, PtrCompareFunc cmp) override;
    void* DeleteAt(int pos, int count = 1) override;
    void* DeleteHead() override;
    void* DeleteTail() override;
    void DeleteAll() override;
    int GetCount() override;
    int GetSize() override;
    bool IsEmpty() override;
    const char* GetClassNameW() override;
    int GetMMFParam() override;
    MMFAllocFunc GetMMFAllocFunc() override;
    MMFReAllocFunc GetMMFReAllocFunc() override;
    MMFFreeFunc GetMMFFreeFunc() override;

    void FindAll(CPtrCtrl* out, void* key, PtrCompareFunc cmp);
    CPtrListCtrl& operator+=(CPtrCtrl& other);
    CPtrListCtrl& operator=(CPtrCtrl& other);
    CPtrListCtrl& operator=(const CPtrListCtrl& other);
    CPtrListCtrl& operator=(CPtrListCtrl&& other) noexcept;

    // The cached position, for tests of the walk rules.
    int GetCurPos() const { return curPos_; }

private:
    void SetCurPos(int pos, tagDATALIST* node);
    void SetFindData(int start, int low, int high);
    bool FindDataAtPos(int pos, void* key, PtrCompareFunc cmp);
    tagDATALIST* SearchToPos(int pos);
    void* DeleteOne(int pos);
    int SearchOutward(int forward0, int backward0, int passes, void* key, PtrCompareFunc cmp);
    // Appends the elements of another list without moving its cache; on a failed
    // allocation removes what it added and returns false.
    bool AppendAll(const CPtrListCtrl& source);
    void FreeAllNodes();
    // Takes the nodes, cache and search state of other, which is left empty; this must be empty.
    void TakeNodesOf(CPtrListCtrl& other);

    tagDATALIST head_{};
    tagDATALIST* tail_ = nullptr;
    tagDATALIST* curNode_ = nullptr;
    int curPos_ = -1;
    int count_ = 0;
    int findStart_ = -1;
    int findLow_ = -1;
    int findHigh_ = -1;
    int param_ = 0;
    MMFAllocFunc alloc_;
    MMFReAllocFunc realloc_;
    MMFFreeFunc free_;
};

class PICTOVA_EXPORT CPtrArrayCtrl : public CPtrCtrl {
public:
    CPtrArrayCtrl();
    CPtrArrayCtrl(int param, MMFAllocFunc alloc, MMFReAllocFunc realloc, MMFFreeFunc free);
    explicit CPtrArrayCtrl(CPtrCtrl* source);
    CPtrArrayCtrl(const CPtrArrayCtrl& other);
    CPtrArrayCtrl(CPtrArrayCtrl&& other) noexcept;
    ~CPtrArrayCtrl() override;

    int Set(int pos, void* data) override;
    int AddData(void* data, int pos = -1) override;
    int AddPtrCtrl(CPtrCtrl* source, int pos = -1) override;
    int CopyPtrCtrl(CPtrCtrl* source) override;
    bool IsDataAvailable(int pos) override;
    void* GetAt(int pos) override;
    void* GetHead() override;
    void* GetTail() override;
    int FindFirst(void* key, PtrCompareFunc cmp) override;
    int FindNext(void* key, PtrCompareFunc cmp) override;
    void* DeleteAt(int pos, int count = 1) override;
    void* DeleteHead() override;
    void* DeleteTail() override;
    void DeleteAll() override;
    int GetCount() override;
    int GetSize() override;
    bool IsEmpty() override;
    const char* GetClassNameW() override;
    int GetMMFParam() override;
    MMFAllocFunc GetMMFAllocFunc() override;
    MMFReAllocFunc GetMMFReAllocFunc() override;
    MMFFreeFunc GetMMFFreeFunc() override;

    void FindAll(CPtrCtrl* out, void* key, PtrCompareFunc cmp);
    int GetCapability() const { return capacity_; }
    CPtrArrayCtrl& operator+=(CPtrCtrl& other);
    CPtrArrayCtrl& operator=(CPtrCtrl& other);
    CPtrArrayCtrl& operator=(const CPtrArrayCtrl& other);
    CPtrArrayCtrl& operator=(CPtrArrayCtrl&& other) noexcept;

    int GetCurPos() const { return curPos_; }

private:
    void SetCurPos(int pos) { curPos_ = pos; }
    void SetFindData(int start, int low, int high);
    bool FindDataAtPos(int pos, void* key, PtrCompareFunc cmp);
    bool OnSizeChange(int requested);
    bool MakeRoomFor(int requested);
    bool Resize(int capacity);
    int InsertBlock(const CPtrArrayCtrl& source, int pos);
    int InsertEach(CPtrCtrl& source, int pos);
    int SearchOutward(int forward0, int backward0, int passes, void* key, PtrCompareFunc cmp);
    void FreeBlock();
    // Takes the block, cache and search state of other, which is left empty; this must be empty.
    void TakeBlockOf(CPtrArrayCtrl& other);

    void** block_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int curPos_ = -1;
    int findStart_ = -1;
    int findLow_ = -1;
    int findHigh_ = -1;
    int param_ = 0;
    MMFAllocFunc alloc_;
    MMFReAllocFunc realloc_;
    MMFFreeFunc free_;
};

PICTOVA_EXPORT CPtrListCtrl operator+(CPtrListCtrl& a, CPtrListCtrl& b);
PICTOVA_EXPORT CPtrArrayCtrl operator+(CPtrArrayCtrl& a, CPtrArrayCtrl& b);
