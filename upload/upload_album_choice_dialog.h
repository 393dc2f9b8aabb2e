// The album choice: the full-screen upload dialog on the frame (upload_frame.h) that shows the
// signed-in account's albums as a paged grid of folder pictures with their names, "Default"
// first, three columns by two rows a page, the arrows at the screen's edges turning the pages.
// A tap selects an entry; the upload button sends the entry last tapped (0, "Default", when
// none was) to the session (UploadChoiceCalls.albumChosen); the new-album button, while the
// service allows new albums, opens the new-album dialog over this one; back and close leave
// (UploadChoiceCalls.albumChoiceLeft). The session closes the dialog when it goes on.
//
// Album names are shown whole (backslashes, markup characters and quotes as they are), cut with
// an ellipsis when wider than their label. The rules below are pure, callable without a window;
// OpenAlbumChoiceDialog (upload_dialogs.h) opens the dialog, shown. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

class CThumbList;

// The list's place and grid.
constexpr RECT AlbumListView{0, 120, 1024, 480};
constexpr RECT AlbumFirstCell{37, 120, 275, 300};
constexpr int AlbumColumns = 3;
constexpr int AlbumRows = 2;
// The folder picture in its cell, and the name's label on the picture.
constexpr RECT AlbumPictureInCell{36, 10, 36 + 165, 10 + 160};
constexpr RECT AlbumLabelOnPicture{5, 122, 160, 142};

// The title line's second part by the account's service type; 0 for none.
UINT AlbumChoiceSubtitle(int serviceType);

// The header above the list: the user name followed by "'s Album". A name of more than
// AlbumHeaderNameMax characters is cut there and ends in an ellipsis.
constexpr size_t AlbumHeaderNameMax = 251;
std::wstring AlbumChoiceHeader(const std::wstring& userName);
// The same with the name cut to keep characters of it (and an ellipsis when any were cut).
std::wstring AlbumChoiceHeaderCut(const std::wstring& userName, size_t keep);

// The open album choice's list (its entries, page and selection); null while none is open.
const CThumbList* AlbumChoiceList();
