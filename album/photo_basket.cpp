#include "album/photo_basket.h"

CPtrListCtrl* PhotoBasket = nullptr;

void LoadPhotoBasket() {}
void SavePhotoBasket() {}
void PrunePhotoBasket() {}
void DeletePathList(CPtrListCtrl*) {}
