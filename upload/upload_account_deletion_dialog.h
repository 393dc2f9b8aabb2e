// The account deletion dialog, opened over the accounts dialog by its delete button: the stored
// accounts as tiles with a delete mark each. A tap on a tile, or a press on its mark, asks the
// session to delete that account (the session confirms it with the user and deletes it); once
// deleted, the tile slides out here and in the accounts dialog, and when the last account has
// gone this dialog closes. Its back and close buttons bring the accounts dialog back.
// GUI thread only.
#pragma once

#include <windows.h>

#include <vector>

#include "services/account_store.h"

// The open deletion dialog's list after the accounts stored now (the accounts dialog reloads
// both): gone accounts slide out, and the dialog closes when none is left. False when no
// deletion dialog is open.
bool ReloadAccountDeletionList(const std::vector<UploadAccount>& stored);
