/*
 * Keeps upload accounts in the registry, one numbered subkey each, with the user name and password
 * encrypted by the Windows data-protection API. Saving packs the strings into bytes, protects them
 * and writes the blob; loading runs the same steps backwards and skips accounts that fail on the
 * way. New numbers come from the names of the subkeys already there, so the registry is the only
 * state shared between calls. The plain buffers handed to and received from the API are zeroed
 * after use.
 */
#include "services/account_store.h"

#include <wincrypt.h>

#include <climits>
#include <cwchar>
#include <cwctype>
#include <algorithm>
#include <memory>

#include "foundation/win_handles.h"

const wchar_t* const AccountRootKey = L"SOFTWARE\\PixelSendivo\\Account";

namespace {

constexpr wchar_t RecordValue[] = L"Record";
constexpr wchar_t TypeValue[] = L"type";
constexpr wchar_t BlobDescription[] = L"3 e";
constexpr DWORD MaxSubKeyName = 256;

struct LocalFreeRelease { void operator()(void* p) const { ::LocalFree(p); } };
using LocalBuffer = std::unique_ptr<BYTE, LocalFreeRelease>;

// What _wtoi makes of a name, without its overflow: leading blanks, a sign, then digits.
long long NameAsNumber(const std::wstring& name)
{
    size_t i = 0;
    while (i < name.size() && std::iswspace(name[i]))
        ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == L'+' || name[i] == L'-'))
        negative = name[i++] == L'-';
    long long value = 0;
    // Stops taking digits once value passes LLONG_MAX / 100, so value * 10 + 9 cannot overflow. A
    // number cut short there is still far beyond INT_MAX, the limit its callers test. Text after
    // the digits is ignored: "-12abc" gives -12.
    for (; i < name.size() && name[i] >= L'0' && name[i] <= L'9' && value <= LLONG_MAX / 100; ++i)
        value = value * 10 + (name[i] - L'0');
    return negative ? -value : value;
}

// Accepts just the spelling std::to_wstring gives, so that the number leads back to the same
// subkey in AccountKey and DeleteAccount: "0" and "12" pass, "007" and "+5" do not. INT_MAX has
// ten digits, and the last test turns away 2147483648 and above.
bool IsAccountNumberName(const std::wstring& name)
{
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == L'0'))
        return false;
    for (wchar_t c : name)
        if (c < L'0' || c > L'9')
            return false;
    return NameAsNumber(name) <= INT_MAX;
}

// The names of the key's subkeys (a name that cannot be read is left out); none when the
// key cannot be asked for their number.
std::optional<std::vector<std::wstring>> SubKeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    DWORD count = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    for (DWORD index = 0; index < count; ++index) {
        wchar_t name[MaxSubKeyName];
        // Set anew for each name, since the call takes the buffer size here and returns the name's
        // length without its NUL.
        DWORD length = MaxSubKeyName;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            names.emplace_back(name, length);
    }
    return names;
}

std::optional<DWORD> ReadDword(HKEY root, const std::wstring& subKey, const wchar_t* valueName)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    UniqueRegKey key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

}  // namespace

// Low byte first: "ab" becomes 61 00 62 00 00 00. An empty string becomes 00 00, so an empty user
// name still holds its place in the record.
std::vector<BYTE> PackProtectedStrings(const std::vector<std::wstring>& strings)
{
    std::vector<BYTE> plain;
    for (const std::wstring& text : strings) {
        for (wchar_t c : text) {
            plain.push_back(static_cast<BYTE>(c & 0xFF));
            plain.push_back(static_cast<BYTE>(c >> 8));
        }
        plain.push_back(0);
        plain.push_back(0);
    }
    return plain;
}

std::optional<std::vector<std::wstring>> UnpackProtectedStrings(const BYTE* data, size_t size, size_t count)
{
    if (size % 2 != 0 || (size > 0 && !data))
        return std::nullopt;
    std::vector<std::wstring> strings;
    std::wstring current;
    // Ends at the last string asked for, so anything stored after it is ignored. Text without a
    // closing NUL never becomes a string, and the count test below then refuses the data.
    for (size_t i = 0; i + 1 < size && strings.size() < count; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (c == 0) {
            strings.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (strings.size() < count)
        return std::nullopt;
    return strings;
}

// Gaps are not filled: "0" and "5" give 6. A lone "-7" would give -6 and is raised to 0, since
// SaveAccount refuses negative numbers.
int NextAccountNumber(const std::vector<std::wstring>& subKeyNames)
{
    if (subKeyNames.empty())
        return 0;
    long long largest = LLONG_MIN;
    for (const std::wstring& name : subKeyNames)
        largest = std::max(largest, NameAsNumber(name));
    if (largest >= INT_MAX)
        return -1;
    return static_cast<int>(std::max(largest + 1, 0LL));
}

bool WriteProtectedStrings(const std::vector<std::wstring>& strings, HKEY root, const std::wstring& subKey,
                           const wchar_t* valueName)
{
    if (!root || !valueName)
        return false;
    std::vector<BYTE> plain = PackProtectedStrings(strings);
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    DATA_BLOB out{};
    const BOOL protectedOk =
        CryptProtectData(&in, BlobDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    // Zeroed before the result is looked at, so that the plain bytes go on failure too.
    SecureZeroMemory(plain.data(), plain.size());
    if (!protectedOk)
        return false;
    const LocalBuffer blob(out.pbData);
    return WriteRegBinary(root, subKey, valueName, out.pbData, out.cbData);
}

bool ReadProtectedStrings(std::vector<std::wstring>& out, size_t count, HKEY root, const std::wstring& subKey,
                          const wchar_t* valueName)
{
    if (!out.empty())
        return false;
    std::optional<std::vector<BYTE>> stored = ReadRegBinary(root, subKey, valueName);
    if (!stored || stored->empty())
        return false;
    DATA_BLOB in{static_cast<DWORD>(stored->size()), stored->data()};
    DATA_BLOB plain{};
    // Unprotecting takes blobs of either scope: the user's, and the machine's of earlier versions.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
        return false;
    // Frees the buffer on every way out. The strings are copied out first, then the buffer is
    // zeroed, and both come before the early return on a short record.
    const LocalBuffer plainBytes(plain.pbData);
    std::optional<std::vector<std::wstring>> strings = UnpackProtectedStrings(plain.pbData, plain.cbData, count);
    SecureZeroMemory(plain.pbData, plain.cbData);
    if (!strings)
        return false;
    out = std::move(*strings);
    return true;
}

bool WriteRegBinary(HKEY root, const std::wstring& subKey, const wchar_t* valueName, const BYTE* data, size_t size)
{
    if (!root || !valueName || size > MAXDWORD)
        return false;
    UniqueRegKey key;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    // RegSetValueEx replaces the old value in one step, so a failed write leaves it as it was.
    return RegSetValueExW(key.get(), valueName, 0, REG_BINARY, data, static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

std::optional<std::vector<BYTE>> ReadRegBinary(HKEY root, const std::wstring& subKey, const wchar_t* valueName)
{
    if (!root || !valueName)
        return std::nullopt;
    UniqueRegKey key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    // Asks twice, first for type and size, then for the bytes. A value that grew in between fails
    // the second call, one that shrank is trimmed by the resize, and the type is tested again
    // because the value may have been replaced.
    DWORD size = 0;
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return std::nullopt;
    std::vector<BYTE> stored(size);
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, stored.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return std::nullopt;
    stored.resize(size);
    return stored;
}

HRESULT WriteRegDword(HKEY root, const std::wstring& subKey, const wchar_t* valueName, DWORD value)
{
    UniqueRegKey key;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return E_FAIL;
    RegSetValueExW(key.get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    return S_OK;
}

std::wstring AccountStore::AccountKey(int number) const { return root_ + L"\\" + std::to_wstring(number); }

// Creates the root key when it is missing, so the first account gets 0. Nothing is reserved: a
// number counts as taken once SaveAccount has made its subkey, and two calls without a save
// between them return the same one.
int AccountStore::NewAccountIndex() const
{
    UniqueRegKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_READ, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return -1;
    const std::optional<std::vector<std::wstring>> names = SubKeyNames(key.get());
    return names ? NextAccountNumber(*names) : -1;
}

bool AccountStore::SaveAccount(UploadAccount& account) const
{
    if (account.number == -1)
        account.number = NewAccountIndex();
    if (account.number < 0)
        return false;
    const std::wstring key = AccountKey(account.number);
    const DWORD type = static_cast<DWORD>(account.type);
    // RegSetKeyValueW creates the subkey when needed. If the record then fails, a new account is
    // left with a type alone, which LoadAccounts skips; account.number stays set, so another try
    // writes to the same subkey.
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), TypeValue, REG_DWORD, &type, sizeof type) ==
               ERROR_SUCCESS &&
           WriteProtectedStrings({account.userName, account.password}, HKEY_CURRENT_USER, key, RecordValue);
}

std::vector<UploadAccount> AccountStore::LoadAccounts() const
{
    std::vector<UploadAccount> accounts;
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return accounts;
    const std::optional<std::vector<std::wstring>> names = SubKeyNames(key.get());
    for (const std::wstring& name : names.value_or(std::vector<std::wstring>{})) {
        if (accounts.size() == MaxLoadedAccounts)
            break;
        if (!IsAccountNumberName(name))
            continue;
        const std::wstring subKey = root_ + L"\\" + name;
        const std::optional<DWORD> type = ReadDword(HKEY_CURRENT_USER, subKey, TypeValue);
        // Fresh for each account, as ReadProtectedStrings refuses a filled vector. When that
        // succeeds there are exactly two strings, so both indexes below exist.
        std::vector<std::wstring> record;
        if (!type || *type > static_cast<DWORD>(ServiceType::Picasa) ||
            !ReadProtectedStrings(record, 2, HKEY_CURRENT_USER, subKey, RecordValue))
            continue;
        accounts.push_back(UploadAccount{static_cast<int>(*type), static_cast<int>(NameAsNumber(name)),
                                         std::move(record[0]), std::move(record[1])});
    }
    return accounts;
}

// A token or session under the same subkey goes too, as RegDeleteTreeW removes the key and all
// below it. A number with no subkey gives false.
bool AccountStore::DeleteAccount(int number) const
{
    UniqueRegKey key;
    if (number < 0 || RegOpenKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS)
        return false;
    return RegDeleteTreeW(key.get(), std::to_wstring(number).c_str()) == ERROR_SUCCESS;
}
