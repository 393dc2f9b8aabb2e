// RAII wrappers for the Win32 handle kinds the program uses.
// One wrapper per kind; none of them can be copied, all can be moved.
#pragma once

#include <windows.h>
#include <wininet.h>
#include <winspool.h>
#include <utility>

// A handle with its own "no handle" value and release function.
template <typename T, T Invalid, typename Release>
class UniqueWinHandle {
public:
    UniqueWinHandle() = default;
    explicit UniqueWinHandle(T handle) : handle_(handle) {}
    ~UniqueWinHandle() { reset(); }
    UniqueWinHandle(UniqueWinHandle&& other) noexcept : handle_(other.release()) {}
    UniqueWinHandle& operator=(UniqueWinHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueWinHandle(const UniqueWinHandle&) = delete;
    UniqueWinHandle& operator=(const UniqueWinHandle&) = delete;

    T get() const { return handle_; }
    explicit operator bool() const { return handle_ != Invalid; }
    T* put()
    {
        reset();
        return &handle_;
    }
    T release() { return std::exchange(handle_, Invalid); }
    void reset(T handle = Invalid)
    {
        if (handle_ != Invalid)
            Release()(handle_);
        handle_ = handle;
    }

private:
    T handle_ = Invalid;
};

struct CloseHandleRelease { void operator()(HANDLE h) const { ::CloseHandle(h); } };
struct FindCloseRelease { void operator()(HANDLE h) const { ::FindClose(h); } };
struct RegCloseKeyRelease { void operator()(HKEY h) const { ::RegCloseKey(h); } };
struct DeleteDCRelease { void operator()(HDC h) const { ::DeleteDC(h); } };
struct DeleteObjectRelease { void operator()(HGDIOBJ h) const { ::DeleteObject(h); } };
struct GlobalFreeRelease { void operator()(HGLOBAL h) const { ::GlobalFree(h); } };
struct FreeLibraryRelease { void operator()(HMODULE h) const { ::FreeLibrary(h); } };
struct InternetCloseRelease { void operator()(HINTERNET h) const { ::InternetCloseHandle(h); } };
struct DestroyWindowRelease { void operator()(HWND h) const { ::DestroyWindow(h); } };
struct ClosePrinterRelease { void operator()(HANDLE h) const { ::ClosePrinter(h); } };
struct UnmapViewRelease { void operator()(const void* view) const { ::UnmapViewOfFile(view); } };

// Kernel objects (events, threads, processes, mappings): null when absent.
using UniqueHandle = UniqueWinHandle<HANDLE, nullptr, CloseHandleRelease>;
// CreateFile results: INVALID_HANDLE_VALUE when absent.
class UniqueFile : public UniqueWinHandle<HANDLE, nullptr, CloseHandleRelease> {
public:
    UniqueFile() = default;
    explicit UniqueFile(HANDLE h)
        : UniqueWinHandle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
};
// FindFirstFile results.
class UniqueFind : public UniqueWinHandle<HANDLE, nullptr, FindCloseRelease> {
public:
    UniqueFind() = default;
    explicit UniqueFind(HANDLE h)
        : UniqueWinHandle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
};
using UniqueRegKey = UniqueWinHandle<HKEY, nullptr, RegCloseKeyRelease>;
using UniqueMemDC = UniqueWinHandle<HDC, nullptr, DeleteDCRelease>;
using UniquePrinter = UniqueWinHandle<HANDLE, nullptr, ClosePrinterRelease>;
using UniqueGlobal = UniqueWinHandle<HGLOBAL, nullptr, GlobalFreeRelease>;
using UniqueModule = UniqueWinHandle<HMODULE, nullptr, FreeLibraryRelease>;
using UniqueInternet = UniqueWinHandle<HINTERNET, nullptr, InternetCloseRelease>;
using UniqueWindow = UniqueWinHandle<HWND, nullptr, DestroyWindowRelease>;
// A view of a file mapping (MapViewOfFile).
using UniqueMappedView = UniqueWinHandle<const void*, nullptr, UnmapViewRelease>;

// GDI objects (bitmaps, brushes, fonts, regions, pens).
template <typename T>
using UniqueGdiObject = UniqueWinHandle<T, nullptr, DeleteObjectRelease>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueRegion = UniqueGdiObject<HRGN>;
using UniquePen = UniqueGdiObject<HPEN>;

// A window's DC from GetDC, given back with ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~WindowDC()
    {
        if (dc_)
            ::ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// One WM_PAINT's DC: BeginPaint on construction, EndPaint (always, as the paint requires) on
// destruction. area() is the part to be painted.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~PaintDC() { ::EndPaint(window_, &paint_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Selects an object into a DC and puts the old one back.
class SelectionGuard {
public:
    SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~SelectionGuard()
    {
        if (old_ && old_ != HGDI_ERROR)
            ::SelectObject(dc_, old_);
    }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Locks a movable global memory block for the guard's lifetime.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(::GlobalLock(memory)) {}
    ~GlobalLockGuard()
    {
        if (data_)
            ::GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* data() const { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

// A critical section and its scoped lock.
class CriticalSection {
public:
    CriticalSection() { ::InitializeCriticalSection(&section_); }
    ~CriticalSection() { ::DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter() { ::EnterCriticalSection(&section_); }
    void Leave() { ::LeaveCriticalSection(&section_); }

private:
    friend class ConditionVariable;
    CRITICAL_SECTION section_;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : section_(section) { section_.Enter(); }
    ~CriticalSectionLock() { section_.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section_;
};

// A condition variable, slept on with its critical section held (nothing to clean up).
class ConditionVariable {
public:
    ConditionVariable() { ::InitializeConditionVariable(&variable_); }
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;
    // Leaves the section, sleeps until woken and enters it again.
    void Sleep(CriticalSection& held) { ::SleepConditionVariableCS(&variable_, &held.section_, INFINITE); }
    void WakeOne() { ::WakeConditionVariable(&variable_); }
    void WakeAll() { ::WakeAllConditionVariable(&variable_); }

private:
    CONDITION_VARIABLE variable_;
};

// A COM interface pointer that releases itself.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr& other) : ptr_(other.ptr_)
    {
        if (ptr_)
            ptr_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    T** put()
    {
        reset();
        return &ptr_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset()
    {
        if (ptr_)
            std::exchange(ptr_, nullptr)->Release();
    }

private:
    T* ptr_ = nullptr;
};
