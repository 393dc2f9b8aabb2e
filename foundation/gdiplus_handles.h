// GDI+ flat-interface objects owned by smart pointers, and a guard for locked pixels.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <memory>

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpBitmap;
using Gdiplus::GpImage;
using Gdiplus::GpGraphics;
using Gdiplus::GpStatus;

// Deleting needs GDI+ still running: an owner that outlives the GdiplusSession would call into a
// library already shut down. unique_ptr skips the deleter when it holds null.
struct GdipImageDelete { void operator()(GpImage* p) const { gp::GdipDisposeImage(p); } };
struct GdipGraphicsDelete { void operator()(GpGraphics* p) const { gp::GdipDeleteGraphics(p); } };
// Also frees the solid fills SolidBrush creates, since GpSolidFill derives from GpBrush.
struct GdipBrushDelete { void operator()(Gdiplus::GpBrush* p) const { gp::GdipDeleteBrush(p); } };
struct GdipPenDelete { void operator()(Gdiplus::GpPen* p) const { gp::GdipDeletePen(p); } };
struct GdipFontDelete { void operator()(Gdiplus::GpFont* p) const { gp::GdipDeleteFont(p); } };
struct GdipFontFamilyDelete { void operator()(Gdiplus::GpFontFamily* p) const { gp::GdipDeleteFontFamily(p); } };
struct GdipStringFormatDelete { void operator()(Gdiplus::GpStringFormat* p) const { gp::GdipDeleteStringFormat(p); } };
struct GdipPathDelete { void operator()(Gdiplus::GpPath* p) const { gp::GdipDeletePath(p); } };
struct GdipImageAttributesDelete {
    void operator()(Gdiplus::GpImageAttributes* p) const { gp::GdipDisposeImageAttributes(p); }
};

// Every bitmap an image helper hands out is a BitmapPtr: the caller owns it.
struct GdipBitmapDelete { void operator()(GpBitmap* p) const { gp::GdipDisposeImage(p); } };
using BitmapPtr = std::unique_ptr<GpBitmap, GdipBitmapDelete>;
using ImagePtr = std::unique_ptr<GpImage, GdipImageDelete>;
using GraphicsPtr = std::unique_ptr<GpGraphics, GdipGraphicsDelete>;
using BrushPtr = std::unique_ptr<Gdiplus::GpBrush, GdipBrushDelete>;
using PenPtr = std::unique_ptr<Gdiplus::GpPen, GdipPenDelete>;
using FontPtr = std::unique_ptr<Gdiplus::GpFont, GdipFontDelete>;
using FontFamilyPtr = std::unique_ptr<Gdiplus::GpFontFamily, GdipFontFamilyDelete>;
using StringFormatPtr = std::unique_ptr<Gdiplus::GpStringFormat, GdipStringFormatDelete>;
using PathPtr = std::unique_ptr<Gdiplus::GpPath, GdipPathDelete>;
using ImageAttributesPtr = std::unique_ptr<Gdiplus::GpImageAttributes, GdipImageAttributesDelete>;

// Pixels of a bitmap locked for the guard's lifetime.
class BitmapBitsLock {
public:
    // A null bitmap or a refused lock throws nothing and leaves the guard false, so test it before
    // calling row(). The bitmap is not owned and must outlive the guard.
    BitmapBitsLock(GpBitmap* bitmap, const Gdiplus::GpRect& rect, UINT flags, Gdiplus::PixelFormat format)
        : bitmap_(bitmap)
    {
        locked_ = bitmap && gp::GdipBitmapLockBits(bitmap, &rect, flags, format, &data_) == Gdiplus::Ok;
    }
    // Unlocking is what writes changed pixels back when GDI+ lent a converted buffer, so end the
    // guard's scope before drawing on or reading the bitmap by other means.
    ~BitmapBitsLock()
    {
        if (locked_)
            gp::GdipBitmapUnlockBits(bitmap_, &data_);
    }
    // A copy would unlock the same pixels a second time.
    BitmapBitsLock(const BitmapBitsLock&) = delete;
    BitmapBitsLock& operator=(const BitmapBitsLock&) = delete;

    explicit operator bool() const { return locked_; }
    const Gdiplus::BitmapData& data() const { return data_; }
    // y counts from the top of the locked rectangle and is not checked against its height. Stride
    // is signed, and widening y first keeps the product signed: row 2 at stride -400 lies 800
    // bytes before Scan0, where unsigned arithmetic would give a huge offset.
    BYTE* row(UINT y) const { return static_cast<BYTE*>(data_.Scan0) + static_cast<INT_PTR>(y) * data_.Stride; }

private:
    GpBitmap* bitmap_;
    // Filled by the lock call and handed back unchanged to the unlock.
    Gdiplus::BitmapData data_{};
    bool locked_ = false;
};
