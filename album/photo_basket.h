// The photo basket: the album editor's list of chosen photo paths, kept for the whole run and
// stored between runs in "FileList.txt" in the user's application data. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/ptr_containers.h"

// The basket's entries are new[] path buffers of 260 characters; made at start-up.
extern CPtrListCtrl* PhotoBasket;

// Appends the existing paths of the basket file to the basket.
void LoadPhotoBasket();
// Writes the basket's existing paths to the basket file.
void SavePhotoBasket();
// Drops entries whose path no longer exists.
void PrunePhotoBasket();
// Frees the basket entry holding the path (the one at `likelyIndex` when it does, else the
// first that does); false when none holds it.
bool RemoveBasketPhoto(const std::wstring& path, int likelyIndex = -1);
// The basket's paths in basket order (copies).
std::vector<std::wstring> PhotoBasketPaths();
// The basket becomes these paths, in this order (the photo picker's OK).
void ReplacePhotoBasket(const std::vector<std::wstring>& paths);
// Frees every new[] string of the list and empties it; nothing for a null list.
void DeletePathList(CPtrListCtrl* list);
// Appends a new[] path buffer of 260 characters holding the path; a buffer that cannot be made
// or stored is left out.
void AppendPathBuffer(CPtrListCtrl* list, const std::wstring& path);
// The list becomes new[] path buffers of these paths, in this order (its old ones freed); nothing
// for a null list.
void FillPathList(CPtrListCtrl* list, const std::vector<std::wstring>& paths);
// Copies of a list's path strings in list order; none for a null list.
std::vector<std::wstring> PathListCopy(CPtrListCtrl* list);
