#include "foundation/gdiplus_session.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/skin_cache.h"

GdiplusSession::GdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok)
        token_ = 0;
}

GdiplusSession::~GdiplusSession()
{
    if (!token_)
        return;
    // Kept skins are GDI+ pictures: they go while it still runs.
    ForgetCachedSkinImages();
    Gdiplus::GdiplusShutdown(token_);
}
