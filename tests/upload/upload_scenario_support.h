// What both players of the upload scenarios (upload_scenarios.h) read and set outside the
// session: the loopback peer's log since the row began, and the account store.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "services/account_store.h"
#include "services/service_peer.h"

namespace upload_scenarios {

// The peer's request log from the start of a row on.
class RowPeerLog {
public:
    explicit RowPeerLog(ServicePeer& peer) : peer_(peer) {}

    // A new row: what the peer logged before is not the row's.
    void Begin()
    {
        peer_.TakeLog();
        log_.clear();
    }
    const std::vector<std::string>& Lines()
    {
        for (std::string& line : peer_.TakeLog())
            log_.push_back(std::move(line));
        return log_;
    }
    bool Logged(const std::string& part)
    {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The photos the peer stored in the row, one entry ("image=LENGTH:MD5") per upload.
    std::vector<std::string> StoredImages()
    {
        std::vector<std::string> images;
        for (const std::string& line : Lines()) {
            const size_t at = line.find(" image=");
            if (line.find(" 201 ok ") != std::string::npos && at != std::string::npos)
                images.push_back(line.substr(at));
        }
        return images;
    }

private:
    ServicePeer& peer_;
    std::vector<std::string> log_;
};

// The stored accounts as "user/password" joined by "|".
inline std::wstring StoredAccounts(const AccountStore& store)
{
    std::wstring joined;
    for (const UploadAccount& account : store.LoadAccounts())
        joined += (joined.empty() ? L"" : L"|") + account.userName + L"/" + account.password;
    return joined;
}

// A Picasa account stored before the upload, with a session the peer accepts when asked.
inline bool StorePicasaAccount(const AccountStore& store, const std::wstring& user, const std::wstring& password,
                               bool withSession)
{
    UploadAccount account{static_cast<int>(ServiceType::Picasa), -1, user, password};
    if (!store.SaveAccount(account))
        return false;
    return !withSession || WriteProtectedStrings({L"DQAAAHoAAAB-peer-token_0123456789"}, HKEY_CURRENT_USER,
                                                 store.AccountKey(account.number), L"session");
}

}  // namespace upload_scenarios
