// The album editor's window on small albums made here: it opens on the cover and draws the book
// into its back buffer (the help card and the corner hint's fold following from the loop, after
// a press that waits), turns go to the right pages, a title names a never-saved album's file
// safely, an album file that cannot be opened is told once and changes nothing (a folder opens a
// new album), another album does not replace a changed one without a question, and closing
// leaves no work folder behind.
// Skins and dialog templates come from the built program, texts from its English module.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "album/album_editor.h"
#include "album/album_test_support.h"
#include "album/editor_buttons.h"
#include "album/editor_input.h"
#include "album/editor_steps.h"
#include "album/page_list_items.h"
#include "album/page_list_panel.h"
#include "foundation/thumb_grid.h"
#include "foundation/thumb_list.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "support/injected_input.h"
#include "support/temp_folder.h"

using namespace albumtest;

namespace {

constexpr Gdiplus::ARGB CoverRed = 0xFFD02020;
constexpr Gdiplus::ARGB PageBlue = 0xFF2040D0;

std::string Narrow(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, out.data(), size, nullptr, nullptr);
    return out;
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Gdiplus::ARGB PixelAt(GpBitmap* bitmap, int x, int y)
{
    Gdiplus::ARGB colour = 0;
    gp::GdipBitmapGetPixel(bitmap, x, y, &colour);
    return colour;
}

bool Near(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// The left button pressed or let go at the window's client point, as the hardware gives it.
void InjectButton(HWND window, POINT at, bool down)
{
    ClientToScreen(window, &at);
    InjectLeftButton(at, down);
}

// Runs the thread's messages, waiting for timers too, until done; false when it is still not
// done after 30 seconds (a hang guard, far above what a loaded machine takes).
bool PumpUntil(const std::function<bool()>& done)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 30000)
            return false;
        Pump();
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
    }
    return true;
}

// ---- Answering the skinned message box from inside its modal loop ---------------------------

struct BoxAnswer {
    int press = MessageBoxThirdButton;
    bool shown = false;
    std::wstring text;
};
BoxAnswer* PendingAnswer = nullptr;

// The box: the thread's visible dialog that is not the editor (x64 has one calling convention,
// so a plain lambda serves as the enumeration's callback).
HWND OpenBox()
{
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[16] = {};
            const bool dialog = GetClassNameW(window, name, ARRAYSIZE(name)) && std::wstring(name) == L"#32770";
            if (!dialog || window == AlbumEditor.window || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box;
}

// Presses the box's button, or closes a box without it.
void PressBoxButton(HWND box, int id)
{
    if (const HWND button = GetDlgItem(box, id)) {
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 30));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(60, 30));
    } else {
        SendMessageW(box, WM_CLOSE, 0, 0);
    }
}

// Inside the box's modal loop: note its text and press the pending answer's button.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND box = OpenBox();
    if (!box || !PendingAnswer)
        return;
    KillTimer(nullptr, timer);
    BoxAnswer& answer = *PendingAnswer;
    answer.shown = true;
    answer.text = MessageBoxText;
    PressBoxButton(box, answer.press);
}

// Runs the action; a message box it shows, at once or from the message loop soon after, is
// answered with the button. Expecting none, the loop runs a moment for one that should not come.
BoxAnswer Answering(int press, const std::function<void()>& action, bool expected = true)
{
    BoxAnswer answer;
    answer.press = press;
    PendingAnswer = &answer;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBox);
    action();
    const ULONGLONG end = GetTickCount64() + (expected ? 10000 : 500);
    while (!answer.shown && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    KillTimer(nullptr, timer);
    PendingAnswer = nullptr;
    return answer;
}

// Every box shown, answered with its last button (OK where it has one button).
struct BoxLog {
    std::vector<std::wstring> texts;
    HWND answered = nullptr;  // the box last answered while it still shows
};
BoxLog* PendingLog = nullptr;

void CALLBACK AnswerEveryBox(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND box = OpenBox();
    if (!PendingLog || box == PendingLog->answered)
        return;
    PendingLog->answered = box;
    if (!box)
        return;
    PendingLog->texts.push_back(MessageBoxText);
    PressBoxButton(box, MessageBoxThirdButton);
}

// Runs the action and then the message loop until a first box has shown (or 10 s have passed)
// and a moment more, for a second that should not come; the texts of every box shown.
std::vector<std::wstring> BoxesShownBy(const std::function<void()>& action, bool expected = true)
{
    BoxLog log;
    PendingLog = &log;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerEveryBox);
    action();
    ULONGLONG end = GetTickCount64() + (expected ? 10000 : 1000);
    bool extended = false;
    while (GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (!extended && !log.texts.empty()) {
            extended = true;
            end = GetTickCount64() + 1000;
        }
    }
    KillTimer(nullptr, timer);
    PendingLog = nullptr;
    return log.texts;
}

// The work root, if it is there, and every folder under it.
std::vector<std::wstring> WorkFolders()
{
    std::vector<std::wstring> folders;
    const std::function<void(const std::wstring&)> walk = [&](const std::wstring& folder) {
        if (!FolderExists(folder))
            return;
        folders.push_back(folder);
        WIN32_FIND_DATAW found{};
        const UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &found));
        if (!find)
            return;
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
                walk(folder + name + L"\\");
        } while (FindNextFileW(find.get(), &found));
    };
    walk(WorkRoot());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// ---- The program's skins and texts -------------------------------------------------------------

class EditorEnvironment {
public:
    EditorEnvironment()
        : oldInstance_(InstanceHandle),
          oldLanguage_(LanguageModule),
          language_(LoadLibraryExW(L"" PICTOVA_BUILD_DIR L"\\Pictova0409.dll", nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        InstanceHandle = ProgramModule();
        LanguageModule = language_.get();
        if (SkinFontName.empty())
            SkinFontName = L"Arial";
    }
    ~EditorEnvironment()
    {
        InstanceHandle = oldInstance_;
        LanguageModule = oldLanguage_;
    }
    EditorEnvironment(const EditorEnvironment&) = delete;
    EditorEnvironment& operator=(const EditorEnvironment&) = delete;
    bool ok() const { return InstanceHandle && LanguageModule; }

private:
    HINSTANCE oldInstance_;
    HMODULE oldLanguage_;
    UniqueModule language_;
};

class EditorWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { environment_ = new EditorEnvironment; }
    static void TearDownTestSuite()
    {
        delete environment_;
        environment_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(environment_->ok()) << "cannot open " << PICTOVA_EXE_PATH << " or its English module";
        red_ = folder_.path() + L"\\red.png";
        blue_ = folder_.path() + L"\\blue.png";
        ASSERT_TRUE(WriteBytes(red_, SolidPicture(64, 80, CoverRed, L"image/png")));
        ASSERT_TRUE(WriteBytes(blue_, SolidPicture(64, 48, PageBlue, L"image/png")));
        trip_ = SaveAlbum(L"Trip.album", L"Trip", 2);
    }

    void TearDown() override
    {
        if (AlbumEditor.window)
            SendMessageW(AlbumEditor.window, WM_CLOSE, 0, 0);
        Pump();
        EXPECT_EQ(AlbumEditor.window, nullptr);
        EXPECT_EQ(AlbumEditor.album.get(), nullptr);
    }

    // An album of cover style 0 with a red cover photo and `inner` pages of style 3 in blue.
    std::wstring SaveAlbum(const wchar_t* name, const std::wstring& title, int inner)
    {
        const std::wstring file = folder_.path() + L"\\" + name;
        std::vector<std::wstring> photos{red_};
        photos.insert(photos.end(), 4 * inner, blue_);
        const std::unique_ptr<CAlbum> album = MakeAlbum(file, 0, title, inner, 3, photos);
        EXPECT_TRUE(album && album->Save(file)) << Narrow(file);
        return file;
    }

    HWND Open(const std::wstring& path)
    {
        const HWND editor = CreateAlbumEditor(path);
        Pump();
        return editor;
    }

    static inline EditorEnvironment* environment_ = nullptr;
    TempFolder folder_;
    std::wstring red_;
    std::wstring blue_;
    std::wstring trip_;
};

TEST_F(EditorWindow, OpensOnTheCoverDrawsTheBookAndLeavesNoWorkFolder)
{
    const HWND editor = Open(trip_);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor, AlbumEditor.window);
    RECT place{};
    GetWindowRect(editor, &place);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(place.right - place.left, 1024);
    EXPECT_EQ(place.bottom - place.top, 600);

    ASSERT_NE(AlbumEditor.album.get(), nullptr);
    CAlbum& album = *AlbumEditor.album;
    EXPECT_EQ(AlbumEditor.currentPage, 0);
    EXPECT_TRUE(AlbumEditor.coverMode);
    EXPECT_TRUE(AlbumEditor.hasFile);
    EXPECT_FALSE(AlbumEditor.modified);
    EXPECT_EQ(Narrow(AlbumEditor.title), "Trip");
    EXPECT_EQ(AlbumEditor.targetSlot, 4);
    EXPECT_EQ(album.GetPageCount(), 3);
    EXPECT_EQ(album.thumbnailWidth, 137);
    EXPECT_EQ(album.thumbnailHeight, 113);
    EXPECT_TRUE(AlbumEditor.slots[4].hasPhoto);
    EXPECT_FALSE(AlbumEditor.slots[5].hasPhoto);
    ASSERT_NE(AlbumEditor.titleField, nullptr);
    EXPECT_FALSE(IsWindowVisible(AlbumEditor.titleField)) << "the title field shows only while the title is typed";
    EXPECT_TRUE(IsAlbumEditorIdle());
    const std::wstring workFolder = album.workFolder;
    EXPECT_TRUE(FolderExists(workFolder));

    // The back buffer: the cover photo in its slot, the top band darkened over the background.
    GpBitmap* buffer = AlbumEditor.backBuffer.get();
    ASSERT_NE(buffer, nullptr);
    const RECT photo = AlbumEditor.slots[4].inArea;
    const Gdiplus::ARGB middle = PixelAt(buffer, (photo.left + photo.right) / 2, (photo.top + photo.bottom) / 2);
    EXPECT_TRUE(Near(middle, CoverRed, 24)) << std::hex << middle;
    const Gdiplus::ARGB background = PixelAt(AlbumEditor.panelBackground, 144 + 5, 98 + 5);
    const Gdiplus::ARGB band = PixelAt(buffer, 5, 5);
    const auto half = [](Gdiplus::ARGB c) {
        const auto channel = [&](int shift) { return (((c >> shift) & 0xFF) * 128 / 255) << shift; };
        return 0xFF000000 | channel(16) | channel(8) | channel(0);
    };
    EXPECT_TRUE(Near(band, half(background), 3)) << std::hex << band << " over " << background;
    // The help page left of the closed book differs from the bare background there.
    const Gdiplus::ARGB help = PixelAt(buffer, 39 + 165, 205);
    EXPECT_FALSE(Near(help, PixelAt(AlbumEditor.panelBackground, 183 + 165, 98 + 205), 2)) << std::hex << help;

    SendMessageW(editor, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(AlbumEditor.window, nullptr);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(AlbumEditor.album.get(), nullptr);
    EXPECT_FALSE(FolderExists(workFolder)) << Narrow(workFolder);
}

// The closed book shows as soon as the editor opens; the help card on its left and the corner
// hint's fold (with page 1's halves it shows) follow from the message loop.
TEST_F(EditorWindow, TheFirstSpreadShowsAtOnceAndItsFinishFollows)
{
    const HWND editor = CreateAlbumEditor(trip_);
    ASSERT_NE(editor, nullptr);
    GpBitmap* buffer = AlbumEditor.backBuffer.get();
    ASSERT_NE(buffer, nullptr);
    const CPageTurn& turn = *AlbumEditor.coverTurn;
    const POINT help{39 + 165, 205};  // in the page area; the panel's picture is 144, 98 further
    const Gdiplus::ARGB bare = PixelAt(AlbumEditor.panelBackground, 144 + help.x, 98 + help.y);
    EXPECT_EQ(PixelAt(buffer, help.x, help.y), bare) << "no card yet";
    EXPECT_EQ(turn.dragPoint.x, -1) << "no fold yet";
    EXPECT_FALSE(turn.nextLeft.image);
    EXPECT_FALSE(turn.nextRight.image);
    // The corner the hint folds: 80 x 50 at the book's bottom right (the page area's 621, 360 on).
    const RECT corner{621, 360, 701, 410};
    std::vector<Gdiplus::ARGB> before;
    for (int y = corner.top; y < corner.bottom; ++y)
        for (int x = corner.left; x < corner.right; ++x)
            before.push_back(PixelAt(buffer, x, y));
    const RECT cover = AlbumEditor.slots[4].inArea;
    const Gdiplus::ARGB photo = PixelAt(buffer, (cover.left + cover.right) / 2, (cover.top + cover.bottom) / 2);
    EXPECT_TRUE(Near(photo, CoverRed, 24)) << std::hex << photo;

    Pump();
    EXPECT_FALSE(Near(PixelAt(buffer, help.x, help.y), bare, 2)) << "the card came";
    EXPECT_EQ(turn.dragPoint.x, 183 + 662 - 80);
    EXPECT_TRUE(turn.nextLeft.image && turn.nextRight.image);
    int changed = 0;
    size_t i = 0;
    for (int y = corner.top; y < corner.bottom; ++y)
        for (int x = corner.left; x < corner.right; ++x)
            changed += PixelAt(buffer, x, y) != before[i++] ? 1 : 0;
    EXPECT_GT(changed, 400) << "the fold shows at the corner";
    EXPECT_EQ(PixelAt(buffer, (cover.left + cover.right) / 2, (cover.top + cover.bottom) / 2), photo);
}

// A press that waits when the first spread shows is taken before the rest of its finish: the
// next step waits for its timer, and the fold follows once the press is done.
TEST_F(EditorWindow, APressWaitingGoesBeforeTheFirstSpreadsFinish)
{
    const HWND editor = CreateAlbumEditor(trip_);
    ASSERT_NE(editor, nullptr);
    const RECT key = AlbumEditor.keyboardWindow;
    ASSERT_FALSE(IsRectEmpty(&key));
    InjectButton(editor, POINT{(key.left + key.right) / 2, (key.top + key.bottom) / 2}, true);
    if (HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) == 0) {
        InjectButton(editor, POINT{20, 20}, false);
        GTEST_SKIP() << "the injected press did not reach the thread's queue";
    }
    MSG message;
    while (!AlbumEditor.keyboardPressed && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EXPECT_TRUE(AlbumEditor.keyboardPressed) << "the press was taken";
    EXPECT_TRUE(EditorStepsWaiting()) << "the step after the one under way waits for its timer";
    EXPECT_FALSE(AlbumEditor.coverTurn->nextLeft.image) << "the fold comes after the press";

    // Let go away from the icon: nothing opens, and the fold follows.
    InjectButton(editor, POINT{20, 20}, false);
    EXPECT_TRUE(PumpUntil([] { return !EditorStepsWaiting() && AlbumEditor.coverTurn->nextLeft.image; }));
    Pump();
    EXPECT_FALSE(AlbumEditor.keyboardPressed);
    EXPECT_FALSE(IsWindowVisible(AlbumEditor.titleField));
    EXPECT_NE(AlbumEditor.coverTurn->dragPoint.x, -1);
}

// Every open's help page is the panel's part again until its card follows, also when it is the
// picture of the editor closed before, which had its card.
TEST_F(EditorWindow, EveryOpenShowsTheHelpPageBareUntilItsCardFollows)
{
    for (int open = 0; open < 2; ++open) {
        const HWND editor = CreateAlbumEditor(trip_);
        ASSERT_NE(editor, nullptr) << "open " << open;
        GpBitmap* const page = AlbumEditor.helpPage.get();
        GpBitmap* const panel = AlbumEditor.panelBackground;
        ASSERT_TRUE(page && panel) << "open " << open;
        const RECT size = GetBitmapRect(page);
        ASSERT_EQ(size.right, 514 - 183) << "open " << open;  // the spread's left to the cover
        ASSERT_EQ(size.bottom, 410) << "open " << open;
        int differing = 0;
        for (int y = 0; y < size.bottom; ++y)
            for (int x = 0; x < size.right; ++x)
                differing += PixelAt(page, x, y) != PixelAt(panel, 183 + x, 98 + y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "open " << open;
        Pump();
        EXPECT_FALSE(Near(PixelAt(page, 165, 205), PixelAt(panel, 183 + 165, 98 + 205), 2)) << "open " << open;
        SendMessageW(editor, WM_CLOSE, 0, 0);
        Pump();
    }
}

// A closed editor leaves nothing to the next: it opens on the cover with the first page style,
// out of delete mode, with lists of its own album's pages.
TEST_F(EditorWindow, AnEditorOpensFreshAfterOneClosedMidWork)
{
    ASSERT_NE(Open(trip_), nullptr);
    OnPageTurnDone(true);
    AlbumEditor.lastPageStyle = 6;
    ASSERT_TRUE(PumpUntil([] { return AlbumEditor.pageList != nullptr; }));
    SetAlbumEditorDeleteMode(true);
    ASSERT_NE(AlbumEditor.pageList->deleteMessage, 0u);
    SendMessageW(AlbumEditor.window, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(AlbumEditor.window, nullptr);
    EXPECT_EQ(AlbumEditor.pageList, nullptr) << "the panels' lists go with their windows";

    const std::wstring other = SaveAlbum(L"other.album", L"Other", 4);
    ASSERT_NE(Open(other), nullptr);
    EXPECT_EQ(AlbumEditor.currentPage, 0);
    EXPECT_EQ(AlbumEditor.lastPageStyle, 1);
    EXPECT_FALSE(AlbumEditor.deleteMode);
    EXPECT_TRUE(AlbumEditor.coverMode);
    ASSERT_TRUE(PumpUntil([] { return AlbumEditor.pageList != nullptr; }));
    EXPECT_EQ(AlbumEditor.pageList->deleteMessage, 0u) << "a tap goes to the page";
    EXPECT_EQ(AlbumEditor.pageList->GetCount(), 5);
}

// The title field is made after the first spread shows; a tap on the title before the loop
// has run makes it there and then, over the title, and what is typed in it names the album.
TEST_F(EditorWindow, TheTitleCanBeEditedRightAfterTheOpen)
{
    const HWND editor = CreateAlbumEditor(trip_);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(AlbumEditor.titleField, nullptr) << "made once the first spread shows";
    const RECT title = AlbumEditor.titleWindow;
    ASSERT_FALSE(IsRectEmpty(&title));
    OnPageAreaDown(editor, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    const HWND field = AlbumEditor.titleField;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GetParent(field), editor);
    EXPECT_TRUE(IsWindowVisible(field));
    RECT placed{};
    GetWindowRect(field, &placed);
    MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_TRUE(EqualRect(&placed, &title)) << placed.left << "," << placed.top << " " << placed.right << ","
                                            << placed.bottom;
    wchar_t shown[AlbumCaptionLimit + 2] = {};
    GetWindowTextW(field, shown, AlbumCaptionLimit + 2);
    EXPECT_EQ(Narrow(shown), "Trip");
    EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), AlbumCaptionLimit);
    EXPECT_FALSE(AlbumEditor.modified) << "opening the field changes nothing";

    SetWindowTextW(field, L"Summer");
    Pump();  // the open's steps follow; the field stays the one the tap made
    EXPECT_EQ(AlbumEditor.titleField, field);
    EXPECT_TRUE(IsWindowVisible(field));
    EXPECT_EQ(Narrow(AlbumEditor.title), "Summer");
    EXPECT_TRUE(AlbumEditor.modified);
    EXPECT_EQ(Narrow(AlbumEditor.album->pages[0]->right->slots[1].caption), "Summer");
}

// A second holder of an album (the book screen, the album browser, export) works on its own
// page and its own page style; letting it go leaves the editor's album and page as they were.
TEST_F(EditorWindow, ASecondAlbumHeldBesideTheEditorKeepsItsOwnPage)
{
    ASSERT_NE(Open(trip_), nullptr);
    OnPageTurnDone(true);
    OnPageTurnDone(true);
    ASSERT_EQ(AlbumEditor.currentPage, 2);
    AlbumEditor.lastPageStyle = 6;
    CAlbum* const editors = AlbumEditor.album.get();
    ASSERT_EQ(editors->GetCurrentPage(), editors->pages[2].get());

    const struct {
        int page;
        int pageStyle;
    } rows[] = {{0, 2}, {1, 9}, {3, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page << ", style " << row.pageStyle);
        {
            std::unique_ptr<CAlbum> other = MakeAlbum(folder_.path() + L"\\other.album", 0, L"Other", 3, 1, {});
            ASSERT_TRUE(other);
            ASSERT_EQ(other->SelectPage(row.page), 1);
            EXPECT_EQ(other->GetCurrentPage(), other->pages[row.page].get());
            AlbumSide left;
            AlbumSide right;
            right.kind = SideRight;
            ASSERT_EQ(other->AppendPage(row.pageStyle, &left, &right), 1);
            EXPECT_EQ(other->pages.back()->templateIndex, row.pageStyle) << "not the editor's last page style";
            EXPECT_EQ(other->GetCurrentPage(), other->pages[row.page].get());
        }
        EXPECT_EQ(AlbumEditor.album.get(), editors);
        EXPECT_EQ(AlbumEditor.currentPage, 2);
        EXPECT_EQ(editors->GetCurrentPage(), editors->pages[2].get());
        EXPECT_EQ(editors->GetPageCount(), 3);
    }
    // The editor goes on with its own: a turn past its last page takes its last page style.
    OnPageTurnDone(true);
    EXPECT_EQ(AlbumEditor.currentPage, 3);
    ASSERT_EQ(editors->GetPageCount(), 4);
    EXPECT_EQ(editors->pages[3]->templateIndex, 6);
}

TEST_F(EditorWindow, TurnsMoveThroughThePagesAndPastTheLastAddAPage)
{
    ASSERT_NE(Open(trip_), nullptr);
    CAlbum& album = *AlbumEditor.album;

    OnPageTurnDone(true);  // the cover opened
    EXPECT_EQ(AlbumEditor.currentPage, 1);
    EXPECT_FALSE(AlbumEditor.coverMode);
    EXPECT_EQ(AlbumEditor.targetSlot, 0);
    EXPECT_EQ(album.currentPage, album.pages[1].get());
    EXPECT_TRUE(AlbumEditor.slots[0].hasPhoto) << "page 1 holds blue photos";
    EXPECT_NE(AlbumEditor.spreadTurn->shownLeft.image.get(), nullptr);
    EXPECT_NE(AlbumEditor.spreadTurn->nextRight.image.get(), nullptr);

    OnPageTurnDone(false);  // let go half-way
    EXPECT_EQ(AlbumEditor.currentPage, 1);

    OnPageTurnDone(true);
    EXPECT_EQ(AlbumEditor.currentPage, 2);
    EXPECT_FALSE(AlbumEditor.modified);

    AlbumEditor.lastPageStyle = 6;
    OnPageTurnDone(true);  // past the last page
    EXPECT_EQ(AlbumEditor.currentPage, 3);
    ASSERT_EQ(album.GetPageCount(), 4);
    EXPECT_EQ(album.pages[3]->templateIndex, 6);
    EXPECT_TRUE(AlbumEditor.modified);
    EXPECT_FALSE(AlbumEditor.slots[0].hasPhoto) << "the new page is empty";
    // The page list labels the new page with its number once, as it does every page.
    const CThumbItem* added = PageListItem(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ThumbLabelText(added->text, added->index), LoadText(TextPage) + L"3");

    // Back from page 1: the closed book again (the input sets cover mode for that turn).
    AlbumEditor.currentPage = 1;
    album.SelectPage(1);
    AlbumEditor.coverMode = true;
    AlbumEditor.turnBackward = true;
    OnPageTurnDone(true);
    EXPECT_EQ(AlbumEditor.currentPage, 0);
    EXPECT_TRUE(AlbumEditor.coverMode);
    EXPECT_FALSE(AlbumEditor.turnBackward);
    EXPECT_EQ(AlbumEditor.targetSlot, 4);
    EXPECT_EQ(SetupPageTurnImages(0), AlbumEditor.coverTurn.get());
    EXPECT_NE(AlbumEditor.coverTurn->nextLeft.image.get(), nullptr) << "the open cover's left half";
}

// A long album's page list is filled from the message loop after the first screenful: once the
// loop has run, every item shows its page as the list fits a fresh picture of it.
TEST_F(EditorWindow, EveryPageListItemShowsItsPage)
{
    ASSERT_NE(Open(SaveAlbum(L"Long.album", L"Long", 7)), nullptr);
    CAlbum& album = *AlbumEditor.album;
    ASSERT_EQ(album.GetPageCount(), 8);
    ASSERT_NE(AlbumEditor.pageList.get(), nullptr);
    for (int i = 0; i < album.GetPageCount(); ++i) {
        const CThumbItem* item = PageListItem(i);
        ASSERT_NE(item, nullptr) << "page " << i;
        const BitmapPtr page = album.RenderPageAt(i);
        const CThumbList& list = *AlbumEditor.pageList;
        const BitmapPtr fresh = ScaleBitmap(list.thumbWidth, page.get(), list.thumbHeight, PlaceFit, true, nullptr);
        ASSERT_NE(fresh, nullptr) << "page " << i;
        const RECT size = GetBitmapRect(fresh.get());
        const RECT shown = GetBitmapRect(item->thumbnail.get());
        ASSERT_TRUE(EqualRect(&size, &shown)) << "page " << i;
        int differing = 0;
        for (int y = 0; y < size.bottom; y += 3)
            for (int x = 0; x < size.right; x += 3)
                differing += PixelAt(fresh.get(), x, y) != PixelAt(item->thumbnail.get(), x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "page " << i;
    }
}

TEST_F(EditorWindow, ANewAlbumsFileFollowsItsTitleSafely)
{
    ASSERT_NE(Open(L""), nullptr);
    CAlbum& album = *AlbumEditor.album;
    EXPECT_FALSE(AlbumEditor.hasFile);
    EXPECT_EQ(album.thumbnailWidth, 137);
    EXPECT_EQ(album.thumbnailHeight, 113);
    const std::wstring untitled = LoadText(TextUntitled);
    EXPECT_EQ(Narrow(AlbumEditor.title), Narrow(untitled));
    const size_t slash = album.path.find_last_of(L'\\');
    const std::wstring folder = album.path.substr(0, slash + 1);
    EXPECT_EQ(Narrow(album.path.substr(slash + 1)), Narrow(untitled + L".album"));

    SetWindowTextW(AlbumEditor.titleField, L"..\\Desktop\\CON");
    Pump();
    EXPECT_EQ(Narrow(AlbumEditor.title), "..\\Desktop\\CON");
    EXPECT_EQ(Narrow(album.path), Narrow(folder + L".._Desktop_CON.album"));
    EXPECT_TRUE(AlbumEditor.modified);
    EXPECT_EQ(Narrow(album.pages[0]->right->slots[1].caption), "..\\Desktop\\CON");

    // A title too long for a path is told and leaves the path as it was.
    const std::wstring before = album.path;
    const BoxAnswer answer = Answering(MessageBoxThirdButton, [] {
        SetWindowTextW(AlbumEditor.titleField, std::wstring(AlbumCaptionLimit, L'n').c_str());
        Pump();
    });
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(Narrow(answer.text), Narrow(LoadText(TextNameTooLong)));
    EXPECT_EQ(Narrow(album.path), Narrow(before));
}

// Letters beyond ASCII typed into the title, one character message each as the keyboard sends
// them, are the title's, the cover's caption's and the file's name's.
TEST_F(EditorWindow, AccentedLettersTypedIntoTheTitleAreKept)
{
    ASSERT_NE(Open(L""), nullptr);
    CAlbum& album = *AlbumEditor.album;
    const HWND field = AlbumEditor.titleField;
    ASSERT_NE(field, nullptr);
    SetWindowTextW(field, L"");
    Pump();
    const std::wstring typed = L"\u00C9t\u00E9 \u00E0 Kite's Bay \u00DF\u0153\u20AC";
    for (const wchar_t c : typed)
        PostMessageW(field, WM_CHAR, c, 1);
    Pump();
    wchar_t shown[64] = L"";
    GetWindowTextW(field, shown, 64);
    EXPECT_EQ(std::wstring(shown), typed);
    EXPECT_EQ(AlbumEditor.title, typed);
    EXPECT_EQ(album.pages[0]->right->slots[1].caption, typed);
    EXPECT_EQ(album.path.substr(album.path.find_last_of(L'\\') + 1), typed + L".album");
}

// Album files the editor cannot open, tapped with no editor and with one running hidden behind
// the screen the user is on (its album changed, so that a save question would show): each is
// told once and changes nothing. No editor opens or shows, the running one keeps its album and
// its page, the screen stays, and no work folder is made or left.
TEST_F(EditorWindow, AnAlbumThatCannotBeOpenedIsToldOnceAndChangesNothing)
{
    const std::string trip = ReadBytes(trip_);
    ASSERT_GT(trip.size(), 100u);
    std::string otherMagic = trip;
    otherMagic[0] = 't';
    const std::vector<std::string> blank{Slot(), Slot(), Slot(), Slot()};
    const struct {
        const char* what;
        const wchar_t* name;
        std::string bytes;
    } files[] = {
        {"only the magic", L"Magic.album", "TAVO_ALBUM"},
        {"empty", L"Empty.album", ""},
        {"cut in its pages", L"Cut.album", trip.substr(0, trip.size() / 2)},
        {"a preview far past the end", L"Hostile.album", "TAVO_ALBUM" + I32(3) + I32(0x7FFFFFF0) + "short"},
        {"no cover first", L"Coverless.album", Album({Page(1, {Side(1, blank), Side(2, blank)})})},
        {"another magic", L"Other.album", otherMagic},
    };
    std::vector<std::pair<const char*, std::wstring>> refused;
    for (const auto& file : files) {
        refused.emplace_back(file.what, folder_.path() + L"\\" + file.name);
        ASSERT_TRUE(WriteBytes(refused.back().second, file.bytes)) << file.what;
    }
    refused.emplace_back("a folder named as an album", folder_.path() + L"\\Folder.album");
    ASSERT_TRUE(TempFolder::MakeFolder(refused.back().second));
    refused.emplace_back("no such file", folder_.path() + L"\\Gone.album");

    // With nothing open, this program has no folder under the work root (they are removed when
    // empty), so that one made by a refusal shows.
    RemoveDirectoryW(ProcessWorkFolder().c_str());
    RemoveDirectoryW(WorkRoot().c_str());
    const std::wstring unreadable = LoadText(TextAlbumUnreadable);
    const int screen = CurrentScreen;
    for (const bool running : {false, true}) {
        HWND editor = nullptr;
        if (running) {
            editor = Open(trip_);
            ASSERT_NE(editor, nullptr);
            ShowWindow(editor, SW_HIDE);
            AlbumEditor.modified = true;
        }
        const CAlbum* const album = AlbumEditor.album.get();
        for (const auto& [what, path] : refused) {
            SCOPED_TRACE(testing::Message() << what << (running ? ", editor running" : ", no editor"));
            const std::vector<std::wstring> folders = WorkFolders();
            HWND opened = editor;
            const std::vector<std::wstring> boxes = BoxesShownBy([&, path = path] { opened = Open(path); });
            EXPECT_EQ(opened, nullptr);
            ASSERT_EQ(boxes.size(), 1u) << "one message, not a save question";
            EXPECT_EQ(Narrow(boxes[0]), Narrow(unreadable));
            EXPECT_EQ(CurrentScreen, screen);
            EXPECT_EQ(WorkFolders(), folders) << "no work folder made or left";
            EXPECT_EQ(AlbumEditor.window, editor);
            EXPECT_EQ(AlbumEditor.album.get(), album);
            if (!running)
                continue;
            EXPECT_FALSE(IsWindowVisible(editor)) << "the editor stays behind the screen";
            EXPECT_EQ(Narrow(AlbumEditor.album->path), Narrow(trip_));
            EXPECT_EQ(Narrow(AlbumEditor.title), "Trip");
            EXPECT_TRUE(AlbumEditor.modified);
            EXPECT_EQ(AlbumEditor.currentPage, 0);
        }
    }
}

// The album tab of a screen that shows a folder, with no album chosen, passes the folder: a new
// album opens, without a message.
TEST_F(EditorWindow, AFolderOpensANewAlbum)
{
    HWND editor = nullptr;
    const std::vector<std::wstring> boxes = BoxesShownBy([&] { editor = Open(folder_.path() + L"\\"); }, false);
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(AlbumEditor.hasFile);
    EXPECT_EQ(Narrow(AlbumEditor.title), Narrow(LoadText(TextUntitled)));
}

TEST_F(EditorWindow, AnotherAlbumReplacesAChangedOneOnlyWhenTheUserSaysSo)
{
    const std::wstring other = SaveAlbum(L"Other.album", L"Other", 1);
    ASSERT_NE(Open(trip_), nullptr);

    // The same file spelt otherwise is the album already open.
    std::wstring upper = trip_;
    CharUpperW(upper.data());
    CAlbum* const open = AlbumEditor.album.get();
    AlbumEditor.modified = true;
    BoxAnswer answer = Answering(MessageBoxThirdButton, [&] { Open(upper); }, false);
    EXPECT_FALSE(answer.shown);
    EXPECT_EQ(AlbumEditor.album.get(), open);

    answer = Answering(MessageBoxThirdButton, [&] { Open(other); });  // cancel
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(Narrow(answer.text), Narrow(LoadText(TextSaveChanges)));
    EXPECT_EQ(Narrow(AlbumEditor.album->path), Narrow(trip_));
    EXPECT_TRUE(AlbumEditor.modified);

    answer = Answering(MessageBoxSecondButton, [&] { Open(other); });  // let the changes go
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(Narrow(AlbumEditor.album->path), Narrow(other));
    EXPECT_EQ(Narrow(AlbumEditor.title), "Other");
    EXPECT_FALSE(AlbumEditor.modified);
    EXPECT_EQ(AlbumEditor.currentPage, 0);

    // An unchanged album is replaced without a question.
    answer = Answering(MessageBoxThirdButton, [&] { Open(trip_); }, false);
    EXPECT_FALSE(answer.shown);
    EXPECT_EQ(Narrow(AlbumEditor.album->path), Narrow(trip_));

    // A changed album that never had a file of its own: "save" keeps it open for Save as.
    ReopenAlbumInEditor(std::wstring());
    ASSERT_FALSE(AlbumEditor.hasFile);
    const std::wstring untitled = AlbumEditor.album->path;
    AlbumEditor.modified = true;
    answer = Answering(MessageBoxFirstButton, [&] { Open(other); });
    EXPECT_TRUE(answer.shown);
    EXPECT_EQ(Narrow(AlbumEditor.album->path), Narrow(untitled));
}

}  // namespace
