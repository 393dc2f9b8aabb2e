// The online services' application keys, read through the service settings
// (services/service_settings.h) and grouped as the enciphered key store keeps them: one value
// "flag" under HKCU per service, holding that service's strings in a fixed order. The Flickr
// and Facebook clients read them from there; the program's start writes them, enciphered with
// the key store (services/key_store.h) under the settings' pass phrase. Nothing secret is
// built in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "services/service_settings.h"

struct ServiceKey {
    const wchar_t* subKey;             // under HKCU, where the service client reads "flag"
    std::vector<std::wstring> strings;  // in the store's order
};

// The keys of every service whose key settings are all set; a service with one missing or
// malformed is left out, so its client finds no keys and reports that when it is used.
std::vector<ServiceKey> ConfiguredServiceKeys(const ServiceSettings& settings);

// Writes every configured service's "flag" value under root (HKEY_CURRENT_USER for the
// program), enciphered under the settings' KeyStorePassPhrase, and deletes the value of a
// service that is not configured, so that no keys of an earlier start outlive their settings.
// Without a pass phrase no value is left. Returns how many values it wrote.
size_t WriteServiceKeys(const ServiceSettings& settings, HKEY root);
