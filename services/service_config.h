// Where the services live, from the machine's configuration: HKLM
// "Software\TAVO\Pictova\Services" (ServiceKeysConfigKey), written by the installer from
// PictovaServices.reg, which ships with the program. Nothing here is built in, and only an
// administrator can point the clients elsewhere: a same-user process cannot redirect the
// credentials. Tests hand the clients their endpoints directly.
#pragma once

#include <optional>
#include <string>

#include "services/picasa_client.h"

// "https://host[:port]" or "http://host[:port]" as an endpoint; none for anything else.
std::optional<ServiceEndpoint> ParseEndpointUrl(const std::wstring& url);

// Picasa's settings from the string values "PicasaAuth", "PicasaData" (endpoint URLs) and
// "PicasaSource"; none when one is missing or malformed.
std::optional<PicasaSettings> ConfiguredPicasaSettings();
