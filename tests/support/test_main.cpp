// Test entry: GDI+ and COM are started once for the whole run, as the program does. Every
// skipped test is printed with its reason (the brief output leaves skips out), so that
// tools/test.sh can list them all after the run.
#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "foundation/gdiplus_session.h"

namespace {

class SkipReport : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& result = *test.result();
        if (!result.Skipped())
            return;
        std::string reason;
        for (int i = 0; i < result.total_part_count(); ++i)
            if (result.GetTestPartResult(i).skipped())
                reason += result.GetTestPartResult(i).message();
        for (char& c : reason)
            c = c == '\n' || c == '\r' ? ' ' : c;
        std::printf("Skipped test %s.%s: %s\n", test.test_suite_name(), test.name(),
                    reason.empty() ? "(no reason given)" : reason.c_str());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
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
