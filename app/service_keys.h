// The online services' enciphered keys: the program copies them at every start from the
// machine's configuration to where the service clients read them.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// Where the machine's configuration keeps the keys: HKLM "Software\TAVO\Pictova\Services",
// binary values "FB" and "Flk" (written by the installer; nothing secret is built in).
extern const wchar_t* const ServiceKeysConfigKey;

struct ServiceKey {
    const wchar_t* subKey;  // under HKCU, where the service client reads "flag"
    std::vector<BYTE> data;
};

// The keys the configuration holds; none when it holds none.
std::vector<ServiceKey> ConfiguredServiceKeys();
