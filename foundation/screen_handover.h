// The slots through which the screens, the main window's commands and the album editor hand
// each other a path, a screen to return to or what the next screen is for. Every screen may
// read and write them, by design: they carry a request from one screen to the next.
// GUI thread only.
#pragma once

#include <string>

#include "foundation/gdiplus_handles.h"

// Where the viewer came from. A return from save-as, the upload picker or the album editor puts
// the viewer back as it was left; the others open the selected photo.
enum class ViewerCameFrom : int {
    Browse = 0,
    Slideshow = 3,
    AlbumBook = 4,
    SaveAs = 5,
    UploadPicker = 7,
    AlbumEditor = 9,
};

// Where the browse screen is come back to from, when that matters to it.
enum class BrowseCameFrom : int {
    Other = 0,
    UploadPicker = 7,
};

// Where the album book was started from.
enum class AlbumBookCameFrom : int {
    Browse = 0,
    Viewer = 2,
    AlbumEditor = 12,
};

// What the save-as screen saves.
enum class SaveAsContent : int {
    None = 0,
    ViewerPhoto = 2,
    AlbumFile = 9,
    JpegExport = 10,
    PdfExport = 11,
};

struct ScreenHandover {
    // The one path slot through which the main window, the album editor, the album browser,
    // the save-as screen and the viewer's print hand a file or folder to each other.
    std::wstring EditorPath;
    // The screens the album editor and the upload picker go back to.
    int EditorReturnScreen = 0;
    int PickerReturnScreen = 0;
    // Set by the upload picker when it goes back to the browse screen.
    BrowseCameFrom BrowseReturnCode = BrowseCameFrom::Other;
    // What the save-as screen saves, the name it offers, and the picture it saves (the viewer's
    // edited photo) or shows as its preview (an export's first page); the screen lets go of the
    // picture when it saves, goes back or hands the target over.
    SaveAsContent SaveAsKind = SaveAsContent::None;
    std::wstring SaveAsName;
    BitmapPtr SaveAsPhoto;
    // The viewer's photo whose edited copy SaveAsPhoto is; its file name is the name offered.
    std::wstring SaveAsSourcePath;
    // What the viewer did to that photo: its quarter turns (clockwise degrees), and whether other
    // edits changed its pixels (a JPEG turned and nothing else is turned again losslessly).
    int SaveAsDegrees = 0;
    bool SaveAsPixelsChanged = true;
    ViewerCameFrom ViewerReturnCode = ViewerCameFrom::Browse;
    AlbumBookCameFrom AlbumBookReturnCode = AlbumBookCameFrom::Browse;
    // Where the slideshow returns to: the browse screen or the viewer.
    int SlideshowReturnScreen = 0;
};
extern ScreenHandover Handover;
