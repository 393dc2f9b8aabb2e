// The account deletion dialog, opened over the accounts dialog by its delete button: the stored
// accounts as tiles with a delete mark each. A tap on a tile, or a press on its mark, asks the
// session to delete that account (the session confirms it with the user and deletes it); once
// deleted, the tile slides out here and in the accounts dialog, and when the last account has
// gone this dialog closes. Its back and close buttons bring the accounts dialog back.
// GUI thread only.
#pragma once

#include <windows.h>

