// curl posting Picasa photo uploads to the tests' loopback peer: the yardstick the program's own
// uploads are set against, on the same bodies in the same run.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>
#include <vector>

// The peer's user and the token its sign-in grants (tests/services/service_peer.py).
extern const wchar_t* const PeerPicasaUser;
extern const wchar_t* const PeerPicasaPassword;

// curl posting each photo, in turn, to the user's default album on 127.0.0.1:port as the
// client's body: the upload frame of its title (the summary the same) around the photo's bytes.
// The host's wall time of the whole run in milliseconds (the host's clock, so that starting a
// clock program is not counted); -1 when a post failed.
double CurlPicasaUploadsMs(INTERNET_PORT port, const std::vector<std::wstring>& photos,
                           const std::vector<std::wstring>& titles);
