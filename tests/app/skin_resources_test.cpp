// The skin images are PNG resources of the program, looked up by file name. These tests open the
// built program as a data file and check every image of the skin table against it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/gdiplus_handles.h"
#include "foundation/win_handles.h"

namespace {

struct SkinRow {
    std::wstring name;
    UINT width = 0;
    UINT height = 0;
};

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Name, width and height of every row of the table the generator draws from (its first three
// columns; names are plain ASCII file names).
std::vector<SkinRow> ReadSkinTable(const char* path)
{
    std::vector<SkinRow> rows;
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
        return rows;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string name, width, height;
        if (!std::getline(fields, name, ',') || !std::getline(fields, width, ',') || !std::getline(fields, height, ','))
            continue;
        rows.push_back({Widen(name), static_cast<UINT>(std::stoul(width)), static_cast<UINT>(std::stoul(height))});
    }
    return rows;
}

class SkinResources : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module_ = UniqueModule(LoadLibraryExW(L"" PICTOVA_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        table_ = ReadSkinTable(PICTOVA_SKIN_TABLE);
    }
    static void TearDownTestSuite()
    {
        module_.reset();
        table_.clear();
    }
    void SetUp() override
    {
        ASSERT_TRUE(module_) << "cannot open " << PICTOVA_EXE_PATH;
        ASSERT_GT(table_.size(), 300u) << "skin table " << PICTOVA_SKIN_TABLE << " unread or cut short";
    }

    static UniqueModule module_;
    static std::vector<SkinRow> table_;
};

UniqueModule SkinResources::module_;
std::vector<SkinRow> SkinResources::table_;

// The resource's bytes decoded by GDI+, the way the program loads its skin.
BitmapPtr DecodeResource(HMODULE module, HRSRC resource)
{
    const HGLOBAL loaded = LoadResource(module, resource);
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = SizeofResource(module, resource);
    if (!bytes || size == 0)
        return nullptr;
    ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(bytes, size);
    GpBitmap* bitmap = nullptr;
    if (!stream || gp::GdipCreateBitmapFromStream(stream.get(), &bitmap) != Gdiplus::Ok)
        return nullptr;
    return BitmapPtr(bitmap);
}

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count)
{
    ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

TEST_F(SkinResources, EveryTableImageIsAPngResourceOfItsSize)
{
    static const BYTE PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const SkinRow& row : table_) {
        SCOPED_TRACE(row.name);
        SetLastError(0xdeadbeef);
        const HRSRC resource = FindResourceW(module_.get(), row.name.c_str(), L"PNG");
        ASSERT_NE(resource, nullptr) << "error " << GetLastError();
        const HGLOBAL loaded = LoadResource(module_.get(), resource);
        ASSERT_NE(loaded, nullptr);
        ASSERT_GE(SizeofResource(module_.get(), resource), sizeof(PngSignature));
        EXPECT_EQ(memcmp(LockResource(loaded), PngSignature, sizeof(PngSignature)), 0);

        const BitmapPtr bitmap = DecodeResource(module_.get(), resource);
        ASSERT_TRUE(bitmap);
        UINT width = 0, height = 0;
        ASSERT_EQ(gp::GdipGetImageWidth(bitmap.get(), &width), Gdiplus::Ok);
        ASSERT_EQ(gp::GdipGetImageHeight(bitmap.get(), &height), Gdiplus::Ok);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

TEST_F(SkinResources, HoldsNoPngResourceBesidesTheTable)
{
    size_t count = 0;
    EnumResourceNamesW(module_.get(), L"PNG", CountName, reinterpret_cast<LONG_PTR>(&count));
    EXPECT_EQ(count, table_.size());
}

// The program names some images with an upper-case extension ("bg_bk_1024_70.PNG", "last.PNG"):
// any spelling finds the one resource.
TEST_F(SkinResources, NamesAreMatchedWithoutRegardToCase)
{
    static const wchar_t* const Spellings[] = {L"bg_bk_1024_70.PNG", L"BG_BK_1024_70.png", L"last.PNG",
                                               L"ok_btn_p.PNG", L"Bg_BkBar.Png"};
    for (const wchar_t* name : Spellings) {
        SCOPED_TRACE(name);
        EXPECT_NE(FindResourceW(module_.get(), name, L"PNG"), nullptr);
    }
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FindResourceW(module_.get(), L"no_such_skin.png", L"PNG"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
