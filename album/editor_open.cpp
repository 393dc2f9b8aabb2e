#include "album/editor_open.h"

#include <algorithm>

#include "album/album_file.h"
#include "album/editor_book.h"
#include "album/editor_drawing.h"
#include "album/editor_layout.h"
#include "album/editor_state.h"
#include "album/style_panel.h"
#include "foundation/album_work_folder.h"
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

// This program's folder in My Pictures\PictovaAlbumTemp\ (made when missing), where a
// never-saved album's file goes; empty when it cannot be made.
std::wstring EditorWorkFolder()
{
    const std::wstring root = AlbumWorkRoot();
    if (root.empty())
        return {};
    const std::wstring own =
        AlbumWorkFolder.empty() ? AlbumWorkFolderFor(root, GetCurrentProcessId()) : AlbumWorkFolder;
    if (!CreateDirectoryW(root.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {};
    SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryW(own.c_str(), nullptr);
    return FolderExists(own) ? own : std::wstring();
}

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

AlbumOpen OpenAlbumFile(const std::wstring& path, std::unique_ptr<CAlbum>& out, std::wstring& title)
{
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    if (!album->Open(path) || !StartsWithCover(*album))
        return AlbumOpen::Unreadable;
    const int style = std::clamp(album->coverStyle.id, 0, CoverStyleCount - 1);
    if (!album->SetCoverStyle(CoverStyleTable[style]))
        return AlbumOpen::Failed;
    album->BuildTemplates();
    album->SelectPage(0);
    title = album->pages.front()->right->slots[1].caption;
    if (title.empty())
        title = TitleFromPath(path);
    out = std::move(album);
    return AlbumOpen::Opened;
}

AlbumOpen CreateNewAlbum(const std::wstring& folder, std::unique_ptr<CAlbum>& out, std::wstring& title)
{
    std::unique_ptr<CAlbum> album = NewEditorAlbum();
    const TitlePath file = AlbumPathForTitle(folder + L"x.album", LoadText(TextUntitled), L"Album");
    album->path = file.path;
    if (!album->SetCoverStyle(CoverStyleTable[0]))
        return AlbumOpen::Failed;
    album->BuildTemplates();
    AlbumSide cover;
    cover.kind = SideCover;
    title = TitleFromPath(album->path);
    cover.slots[1].caption = title;
    if (!album->CreateNew(album->path, &cover))
        return AlbumOpen::Failed;
    out = std::move(album);
    return AlbumOpen::Opened;
}

// The user is told once the screen they stay on shows (at start-up the browse screen comes up
// first): the message waits for the message loop.
void CALLBACK TellAlbumUnreadable(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    GuardedCall(L"TellAlbumUnreadable", [] {
        const HWND owner = AlbumEditor.window ? AlbumEditor.window : MainWindow;
        ShowSkinMessageBox(LoadText(TextAlbumUnreadable).c_str(), owner, MessageBoxOk);
    });
}

}  // namespace

AlbumOpen OpenAlbumForEditor(const std::wstring& path)
{
    const std::wstring folder = EditorWorkFolder();
    if (folder.empty())
        return AlbumOpen::Failed;
    std::unique_ptr<CAlbum> album;
    std::wstring title;
    const AlbumOpen opened =
        path.empty() ? CreateNewAlbum(folder, album, title) : OpenAlbumFile(path, album, title);
    if (opened != AlbumOpen::Opened)
        return opened;
    AlbumEditor.album = std::move(album);
    AlbumEditor.currentPage = 0;
    AlbumEditor.coverMode = true;
    AlbumEditor.targetSlot = 4;
    AlbumEditor.hasFile = !path.empty();
    AlbumEditor.title = title;
    AlbumEditor.slots = {};
    const bool selected = AlbumEditor.album->SelectPage(0) != 0;
    LayoutPageSlots();
    return selected ? AlbumOpen::Opened : AlbumOpen::Failed;
}

void TellAlbumUnreadableSoon() { SetTimer(nullptr, 0, 0, TellAlbumUnreadable); }

void ReopenAlbumInEditor(const std::wstring& path)
{
    AlbumEditor.lastPageStyle = 1;
    const AlbumOpen opened = OpenAlbumForEditor(path);
    if (opened == AlbumOpen::Unreadable)
        TellAlbumUnreadableSoon();
    if (opened != AlbumOpen::Opened)
        return;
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
