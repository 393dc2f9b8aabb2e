// The built Tactilink.dll itself: its export table and what it answers without a panel.
#include <gtest/gtest.h>

#include <windows.h>
#include <regex>
#include <string>

#include "foundation/win_handles.h"
#include "support/unix_tool.h"
#include "touchpanel/touch_report.h"

namespace {

// One expected export, checked both through the loader and in the text that objdump prints.
struct ExportRow {
    WORD ordinal;
    const char* name;
};
const ExportRow Exports[] = {{1, "SetTouchMode"}, {2, "SetCallBack"}, {3, "Test"}, {4, "StartDevice"}};

// The DLL's path as Wine sees the host file.
std::wstring DllPath()
{
    // The host's root is drive Z: under Wine, so /tmp/x becomes Z:\tmp\x. Each byte is widened by
    // itself, which fits ASCII paths.
    std::wstring path = L"Z:";
    for (const char* c = TACTILINK_DLL_PATH; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

void __cdecl IgnoreReport(TouchReport) {}

TEST(TactilinkDll, ExportsByOrdinalAnswerWithoutAPanel)
{
    UniqueModule dll(::LoadLibraryW(DllPath().c_str()));
    ASSERT_TRUE(dll) << "LoadLibrary failed: " << ::GetLastError();
    for (const auto& row : Exports) {
        // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. Equal addresses from
        // both lookups show that name and ordinal lead to the same function.
        const FARPROC byOrdinal = ::GetProcAddress(dll.get(), MAKEINTRESOURCEA(row.ordinal));
        EXPECT_NE(byOrdinal, nullptr) << row.name;
        EXPECT_EQ(byOrdinal, ::GetProcAddress(dll.get(), row.name)) << row.name;
    }

    using IntNoArgs = int(__cdecl*)();
    // GetProcAddress knows no signatures, so these casts must match the exports, calling
    // convention included.
    const auto test = reinterpret_cast<IntNoArgs>(::GetProcAddress(dll.get(), MAKEINTRESOURCEA(3)));
    const auto startDevice = reinterpret_cast<IntNoArgs>(::GetProcAddress(dll.get(), MAKEINTRESOURCEA(4)));
    const auto setCallBack = reinterpret_cast<int(WINAPI*)(TouchReportCallback)>(
        ::GetProcAddress(dll.get(), MAKEINTRESOURCEA(2)));
    const auto setTouchMode = reinterpret_cast<int(WINAPI*)(BYTE)>(::GetProcAddress(dll.get(), MAKEINTRESOURCEA(1)));
    ASSERT_TRUE(test && startDevice && setCallBack && setTouchMode);

    EXPECT_EQ(test(), 16);
    // Zero means that no panel was found. Any other answer comes from real hardware, and the
    // expectations below would not hold.
    if (startDevice() != 0)
        GTEST_SKIP() << "a touch panel is attached; its answers depend on the device";
    // Here 0 means failure, though it is also the number of the first slot.
    EXPECT_EQ(setCallBack(IgnoreReport), 0);
    EXPECT_EQ(setTouchMode(0x01), 0);

    // Without a reader nothing holds the library: it really unloads.
    dll.reset();
    // GetModuleHandleW takes no reference of its own, so null shows that the last one is gone.
    EXPECT_EQ(::GetModuleHandleW(L"Tactilink.dll"), nullptr);
}

TEST(TactilinkDll, ObjdumpListsTheOrdinals)
{
    const auto dump = RunUnixTool(std::string("x86_64-w64-mingw32-objdump -p '") + TACTILINK_DLL_PATH + "'");
    ASSERT_TRUE(dump.finished);
    // The shell answers 127 for a command it cannot find.
    if (dump.status == 127)
        GTEST_SKIP() << "objdump is not installed on the host";
    ASSERT_EQ(dump.status, 0) << dump.output;
    // The name table gives each name's index into the address table; index + base is its ordinal.
    std::smatch base;
    ASSERT_TRUE(std::regex_search(dump.output, base, std::regex("Ordinal Base ([0-9]+)"))) << dump.output;
    for (const auto& row : Exports) {
        std::smatch entry;
        // The newline ends the name, so Test cannot match the start of a longer one.
        const std::regex line("\\[ *([0-9]+)\\] " + std::string(row.name) + "\n");
        ASSERT_TRUE(std::regex_search(dump.output, entry, line)) << row.name << " missing:\n" << dump.output;
        // With a base of 1, Test at index 2 comes to ordinal 3.
        EXPECT_EQ(std::stoi(entry[1]) + std::stoi(base[1]), row.ordinal) << row.name;
    }
}

}  // namespace
