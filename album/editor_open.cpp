#include "album/editor_open.h"

#include <algorithm>

#include "album/album_file.h"
#include "album/album_folder.h"
#include "album/editor_book.h"
#include "album/editor_drawing.h"
#include "album/editor_layout.h"
#include "album/editor_state.h"
#include "album/style_panel.h"
#include "foundation/guarded_call.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

// The size of a page's picture in the page list.
constexpr int PageThumbnailWidth = 137;
constexpr int PageThumbnailHeight = 113;

std::unique_ptr<CAlbum> NewEditorAlbum()
{
    auto album = std::make_unique<CAlbum>(InstanceHandle);
    album->rightToLeft = RightToLeft ? 1 : 0;
    album->thumbnailWidth = PageThumbnailWidth;
    album->thumbnailHeight = PageThumbnailHeight;
    return album;
}

// The editor works on page 0 as the cover: a file whose first page is none is not an album
// the editor can show (nor save: the cover preview comes from it).
bool StartsWithCover(const CAlbum& album)
{
    if (album.pages.empty())
        return false;
    const AlbumPage& first = *album.pages.front();
    return first.templateIndex == 0 && first.right && first.right->kind == SideCover;
}

// The file name of the path without its extension.
std::wstring TitleFromPath(const std::wstring& path)
{
    std::wstring name;
    if (!CopyFileNamePart(path, name))
        return {};
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

EditorAlbum Outcome(AlbumOpen outcome)
{
    EditorAlbum read;
    read.outcome = outcome;
    return read;
}

// The album opens (and gets its work folder) only once the whole file has been read and found
// sound.
EditorAlbum OpenAlbumFile(const std::wstring& path)
{
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    if (!album->Open(path) || !StartsWithCover(*album))
        return Outcome(AlbumOpen::Unreadable);
    const int style = std::clamp(album->coverStyle.id, 0, CoverStyleCount - 1);
    if (!album->SetCoverStyle(CoverStyleTable[style]))
        return Outcome(AlbumOpen::Failed);
    album->BuildTemplates();
    EditorAlbum read = Outcome(AlbumOpen::Opened);
    read.title = album->pages.front()->right->slots[1].caption;
    if (read.title.empty())
        read.title = TitleFromPath(path);
    read.album = std::move(album);
    read.hasFile = true;
    return read;
}

// A new album, whose file goes to this program's folder in the work root until it is saved
// under a name.
EditorAlbum CreateNewAlbum()
{
    const std::wstring folder = AlbumProcessFolder();
    if (folder.empty())
        return Outcome(AlbumOpen::Failed);
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    const TitlePath file = AlbumPathForTitle(folder + L"x.album", LoadText(TextUntitled), L"Album");
    album->path = file.path;
    if (!album->SetCoverStyle(CoverStyleTable[0]))
        return Outcome(AlbumOpen::Failed);
    album->BuildTemplates();
    AlbumSide cover;
    cover.kind = SideCover;
    EditorAlbum read = Outcome(AlbumOpen::Opened);
    read.title = TitleFromPath(album->path);
    cover.slots[1].caption = read.title;
    if (!album->CreateNew(album->path, &cover))
        return Outcome(AlbumOpen::Failed);
    read.album = std::move(album);
    return read;
}

// The user is told once the screen they stay on shows (at start-up the browse screen comes up
// first): the message waits for the message loop.
void CALLBACK TellAlbumUnreadable(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    GuardedCall(L"TellAlbumUnreadable", [] {
        // Over the window the user is on: the editor only while it shows.
        const HWND editor = AlbumEditor.window;
        const HWND owner = editor && IsWindowVisible(editor) ? editor : MainWindow;
        ShowSkinMessageBox(LoadText(TextAlbumUnreadable).c_str(), owner, MessageBoxOk);
    });
}

// The album read becomes the editor's, shown on its cover.
void PutAlbumInEditor(EditorAlbum read)
{
    AlbumEditor.album = std::move(read.album);
    AlbumEditor.currentPage = 0;
    AlbumEditor.coverMode = true;
    AlbumEditor.targetSlot = 4;
    AlbumEditor.hasFile = read.hasFile;
    AlbumEditor.title = read.title;
    AlbumEditor.slots = {};
    LayoutPageSlots();
}

}  // namespace

bool NamesAlbumFile(const std::wstring& path)
{
    return !path.empty() && (HasAlbumExtension(path) || IsAlbumFile(path));
}

EditorAlbum ReadAlbumForEditor(const std::wstring& path)
{
    EditorAlbum read = NamesAlbumFile(path) ? OpenAlbumFile(path) : CreateNewAlbum();
    // The editor works on the cover.
    if (read.album && !read.album->SelectPage(0))
        return Outcome(AlbumOpen::Failed);
    return read;
}

AlbumOpen OpenAlbumForEditor(const std::wstring& path)
{
    EditorAlbum read = ReadAlbumForEditor(path);
    const AlbumOpen outcome = read.outcome;
    if (outcome == AlbumOpen::Opened)
        PutAlbumInEditor(std::move(read));
    return outcome;
}

void TellAlbumUnreadableSoon() { SetTimer(nullptr, 0, 0, TellAlbumUnreadable); }

void ReopenAlbumInEditor(EditorAlbum read)
{
    AlbumEditor.lastPageStyle = 1;
    PutAlbumInEditor(std::move(read));
    AlbumEditor.coverMode = true;
    AlbumEditor.turnBackward = false;
    AlbumEditor.modified = false;
    PlaceTitleField();
    SetupPageTurnImages(0);
    FillStylePanel(true);
    RedrawPageArea();
    if (AlbumEditor.window)
        InvalidateRect(AlbumEditor.window, nullptr, FALSE);
    // The page list shows the pages of the album just closed: it is rebuilt before anything
    // can draw them.
    if (AlbumEditor.pageListWindow)
        SendMessageW(AlbumEditor.pageListWindow, MessagePageListRebuild, 0, 0);
}

AlbumOpen ReopenAlbumInEditor(const std::wstring& path)
{
    EditorAlbum read = ReadAlbumForEditor(path);
    const AlbumOpen outcome = read.outcome;
    if (outcome == AlbumOpen::Unreadable)
        TellAlbumUnreadableSoon();
    if (outcome == AlbumOpen::Opened)
        ReopenAlbumInEditor(std::move(read));
    return outcome;
}
