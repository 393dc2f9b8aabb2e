// The stored upload accounts: one numbered subkey per account under the current user's
// "SOFTWARE\PixelSendivo\Account", with its service "type" and the protected "Record" (user
// name, password), and the service's own protected "token" or "session".
//
// Protected values are a data-protection blob over the plain form: each string as UTF-16LE
// followed by one NUL character. New values are protected for the current user only; values
// protected machine-wide by earlier versions still read. Every function reports failure by its
// result; none shows anything. Each call opens and closes its own keys, so any thread may call.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// Service types of an account ("type").
enum class ServiceType : int { Storage = 0, Flickr = 1, Facebook = 2, Picasa = 3 };

// One account as the upload dialogs carry it.
struct UploadAccount {
    int type = 0;            // a ServiceType value
    int number = -1;         // the number of its subkey; -1 while not stored
    std::wstring userName;
    std::wstring password;
};

// HKCU path of the accounts' key.
extern const wchar_t* const AccountRootKey;
// The upload dialogs load at most this many accounts.
constexpr size_t MaxLoadedAccounts = 50;

// The plain form of the strings; the strings hold no NUL characters.
std::vector<BYTE> PackProtectedStrings(const std::vector<std::wstring>& strings);
// The first count strings of a plain form; none when it holds fewer or has an odd length.
std::optional<std::vector<std::wstring>> UnpackProtectedStrings(const BYTE* data, size_t size, size_t count);
// The number a new account gets from the names of the existing subkeys: the largest (read the
// way _wtoi reads, a name that is not a number counting as 0) plus 1, 0 when there are none;
// -1 when the largest leaves no number above it.
int NextAccountNumber(const std::vector<std::wstring>& subKeyNames);

// Protects the strings and writes them as the REG_BINARY value, creating the key when needed.
bool WriteProtectedStrings(const std::vector<std::wstring>& strings, HKEY root, const std::wstring& subKey,
                           const wchar_t* valueName);
// Reads count strings of a protected value into out, which must be empty on entry; false when
// the key or value is missing, cannot be unprotected or holds fewer strings.
bool ReadProtectedStrings(std::vector<std::wstring>& out, size_t count, HKEY root, const std::wstring& subKey,
                          const wchar_t* valueName);
// Writes one REG_BINARY value, creating the key when needed.
bool WriteRegBinary(HKEY root, const std::wstring& subKey, const wchar_t* valueName, const BYTE* data, size_t size);
// One REG_BINARY value whole; none when the key or value is missing or of another type.
std::optional<std::vector<BYTE>> ReadRegBinary(HKEY root, const std::wstring& subKey, const wchar_t* valueName);
// Writes one REG_DWORD, creating the key when needed; E_FAIL only when the key can be neither
// opened nor created.
HRESULT WriteRegDword(HKEY root, const std::wstring& subKey, const wchar_t* valueName, DWORD value);

// The accounts' store under one key of the current user (AccountRootKey for the program;
// tests use a key of their own).
class AccountStore {
public:
    explicit AccountStore(std::wstring rootKey = AccountRootKey) : root_(std::move(rootKey)) {}

    // The subkey path of account number n.
    std::wstring AccountKey(int number) const;
    // The number for a new account; -1 when the key cannot be opened or read.
    int NewAccountIndex() const;
    // Writes "type" and "Record"; takes a new number first when the account has none and writes it
    // back into the record. False when either value could not be written.
    bool SaveAccount(UploadAccount& account) const;
    // The stored accounts, at most MaxLoadedAccounts, in the key's order. An account whose name is
    // not a number, whose "type" is not a service or whose "Record" cannot be read is skipped.
    std::vector<UploadAccount> LoadAccounts() const;
    // Deletes account n with its values.
    bool DeleteAccount(int number) const;

private:
    std::wstring root_;
};
