// Resource numbers of the program's dialog templates and icon.
#pragma once

#define DialogMain 1600
#define DialogRenderWindow 1602
#define DialogSkinMessageBox 1628
#define DialogPrint 1604
#define DialogExport 1603
#define IconApp 128

// The upload's service choice and album choice: full screen, painted by the program, no controls.
#define DialogUploadServiceChoice 1614
#define DialogUploadAlbumChoice 1605

// The upload's dialogs: full screen, painted by the program. The accounts dialog holds the
// hidden button that hosts the services' sign-in browser (BrowserHostButtonId).
#define DialogUploadAccounts 1613
#define DialogUploadAccountDeletion 1623

// The upload's pop-ups: full screen, painted by the program, no controls.
#define DialogUploadConnect 1619
#define DialogUploadFail 1620
#define DialogUploadProgress 1621
#define DialogUploadDone 1622
#define DialogUploadDeleteConfirm 1624
// The upload's dialogs with text fields (made at run time in the template's font).
#define DialogUploadLogin 1615
#define DialogUploadNewAlbum 1627

// The album editor and the windows around it.
#define DialogAlbumEditor 1601
#define DialogAlbumTitleBar 1606
#define DialogPageList 1607
#define DialogStylePanel 1608
#define DialogPhotoStrip 1609
#define DialogPhotoEdit 1610
#define DialogDragImage 1611
#define DialogAddButton 1612
#define DialogDeleteButton 1626
