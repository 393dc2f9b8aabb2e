// The selection tray on screen: its thumbnail loader made, started and stopped beside the page
// loader, asked again whenever the tray's window moves, and the thumbnails it finishes made into
// textures on the GUI thread within the frame's budget for cards. The tray's rules are in
// selection_tray.h; the loader threads in tray_loader.h. GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <functional>
#include <string>
#include <vector>

#include "scene/scene_item.h"
#include "scene/tray_loader.h"

// Makes the program's tray loader, suspended (the one before is stopped first). Without a ring
// the loader posts MessageTrayImagesLoaded to the 3-D window; tests give their own builder and
// ring. False when no thread can be made.
bool CreateTrayLoader(ThumbBuilder build = BuildTrayThumb, std::function<void()> ring = nullptr);
// Lets the suspended loader run and asks it for what the tray wants.
void StartTrayLoader();
// Ends the loader threads and forgets the thumbnails waiting for a texture.
void StopTrayLoader();
// Drops the thumbnails far from the tray's window and asks the loader for those the window
// lacks; what it was asked before never arrives. Called whenever the tray's window moves or
// items come and go.
void StartTrayLoad();
// MessageTrayImagesLoaded: takes the loader's finished thumbnails; they wait for the frames.
void OnTrayImagesLoaded();
// Each frame: makes waiting thumbnails into their items' textures, those whose items are still
// in the tray's load window, while the frame's budget for cards (MayMakeAnotherCard) lasts,
// counting the spentMs the page's cards already took; at least one. A photo found gone leaves
// the tray with every other photo whose file went too (TakeTrayResult), their list entries turn
// white again and the loader is asked anew. True while more wait.
bool MakeWaitingThumbs(double spentMs = 0.0);
// The thumbnails taken from the loader that still wait for a texture.
int WaitingThumbCount();
// The device is about to be reset: the thumbnails (dynamic textures) go; StartTrayLoad after
// the reset makes them again.
void ReleaseTrayThumbs();

// The tray arrows of the rotate and picker screens: one slot back or forward, then the loader
// is asked for the new window. Click handlers: 1.
int OnTrayScrollBack();
int OnTrayScrollForward();

// The tray's items on screen. Each photo of the tray has a thumbnail item (a copy of
// TrayThumbTemplate showing its thumbnail) and a delete-mark item (a copy of the screen's delete
// icon), kept here beside the tray by the photo's id, never by the loader. The screens set up
// TrayThumbTemplate (card quad, material, callbacks) and name their delete icon when they are
// activated; DragCopyItem carries a photo card from the page towards the tray.
extern CSceneItem TrayThumbTemplate;
extern CSceneItem DragCopyItem;
// The screen's delete icon, copied for every photo the tray takes; null leaves the marks out.
void SetTrayDeleteTemplate(const CSceneItem* deleteIcon);

// How an item goes from one slot to another (slots counted from the first visible one, so
// negative before the window): it slides when it is drawn (slots -1 ... visibleSlots) on either
// side of the move, and jumps when it is out of sight all the way.
enum class TrayMove { Stay, Slide, Jump };
TrayMove TrayMoveFor(int fromSlot, int toSlot, int visibleSlots);
// Where a removed photo's items fall to from their keys: the thumbnail 100 lower and turned an
// eighth of a turn, the delete mark straight off the bottom of the screen.
SceneTransform TrayThumbFallKey(SceneTransform from);
SceneTransform TrayDeleteFallKey(SceneTransform from);

// Brings the items in line with the tray after any change to it: new photos are placed at once
// in their slot, photos whose slot changed slide or jump (TrayMoveFor), photos marked removing
// start to fall, and the items of photos that left the tray go.
void SyncTrayItems();
// The items of the photo, or null (tests and the screens' hit tests).
const CSceneItem* TrayThumbItem(unsigned id);
const CSceneItem* TrayDeleteItem(unsigned id);
// Draws the items from the slot before the window to the slot after it, the later ones first;
// a photo whose fall has ended leaves the tray (its list entry turns white, the others close the
// gap and the loader is asked anew). True when nothing was drawn.
bool DrawSelectionTray(float seconds);
// True while any thumbnail is on its way to another key.
bool TrayIsAnimating();
// The screens: the photo DragCopyItem carries, dropped at the screen point (its list entry
// turns grey), and the removal of the photo under a point (-1 when there is none).
int DropDragCopyOnTray(int x, int y);
int RemoveFromTrayAt(int x, int y);
// Empties the tray and its items; every list entry turns white again. The same while the device
// is lost: a screen left meanwhile must not hand its photos to the next screen that shows the
// tray. What a lost device takes is the thumbnails alone (ReleaseTrayThumbs, through the hooks).
void ClearSelectionTray();
// The tray's photos in tray order, those on their way out left out.
std::vector<std::wstring> TrayPhotoPaths();

// Puts the tray loader beside the page loader in SceneHooks (made, started, stopped, its
// results taken and made into textures, its thumbnails let go before a device reset and asked
// for again after it). Call after InstallBrowseHooks.
void InstallTrayHooks();
