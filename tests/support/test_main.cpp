// Test entry: GDI+ and COM are started once for the whole run, as the program does.
#include <gtest/gtest.h>
#include <objbase.h>
#include "foundation/gdiplus_session.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int result = 0;
    {
        GdiplusSession gdiplus;
        result = RUN_ALL_TESTS();
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return result;
}
