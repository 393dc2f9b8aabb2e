// What both players of the upload scenarios (upload_scenarios.h) read and set outside the
// session: the loopback peer's log since the row began, the storage tool stand-in's log and
// scenario, and the account store.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "services/account_store.h"
#include "services/service_peer.h"
#include "support/temp_folder.h"

namespace upload_scenarios {

// The peer's request log from the start of a row on.
class RowPeerLog {
public:
    explicit RowPeerLog(ServicePeer& peer) : peer_(peer) {}

    // A new row: what the peer logged before is not the row's, nor what it still answers of the
    // row before (a cancelled upload it was still reading).
    void Begin()
    {
        peer_.Settle();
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
    // The photos the peer stored in the row, one entry ("image=LENGTH:MD5") per upload. A
    // faulted reply stored nothing the client knows of.
    std::vector<std::string> StoredImages()
    {
        std::vector<std::string> images;
        for (const std::string& line : Lines()) {
            const size_t at = line.find(" image=");
            if (line.find(" ok ") != std::string::npos && line.find(" fault=") == std::string::npos &&
                at != std::string::npos)
                images.push_back(line.substr(at));
        }
        return images;
    }

private:
    ServicePeer& peer_;
    std::vector<std::string> log_;
};

// The storage tool's stand-in as a row sets it: its scenario file, read at each of its starts,
// and its log from the start of the row on. Both files live in the folder given.
class RowStorageTool {
public:
    explicit RowStorageTool(const TempFolder& folder)
        : log_(folder.Child(L"tool.log")), scenario_(folder.Child(L"tool scenario.txt"))
    {
    }
    const std::wstring& LogPath() const { return log_; }
    const std::wstring& ScenarioPath() const { return scenario_; }

    // A new row: the tool behaves well, and what it logged before is not the row's.
    bool Begin()
    {
        start_ = TempFolder::ReadFileBytes(log_).size();
        return SetScenario("ok");
    }
    // The tool behaves as the scenario text from its next start on.
    bool SetScenario(const std::string& scenario) const { return TempFolder::MakeFile(scenario_, scenario); }

    std::vector<std::string> Lines() const
    {
        const std::string text = TempFolder::ReadFileBytes(log_);
        std::vector<std::string> lines;
        for (size_t at = std::min(start_, text.size()); at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    bool Logged(const std::string& part) const
    {
        const std::vector<std::string> lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // The photos handed to the tool in the row, one entry ("file N") per hand-over.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const std::string& line : Lines())
            if (line.rfind("file ", 0) == 0)
                files.push_back(line.substr(0, line.find(' ', 5)));
        return files;
    }
    // The process ids of the tools started in the row.
    std::vector<DWORD> Started() const
    {
        std::vector<DWORD> ids;
        for (const std::string& line : Lines())
            if (line.rfind("start ", 0) == 0)
                ids.push_back(static_cast<DWORD>(std::stoul(line.substr(6))));
        return ids;
    }

private:
    std::wstring log_;
    std::wstring scenario_;
    size_t start_ = 0;
};

// The photos sent are count, none of them twice (entries as StoredImages or Files give them).
inline ::testing::AssertionResult SentEachOnce(std::vector<std::string> sent, int count)
{
    if (sent.size() != static_cast<size_t>(count))
        return ::testing::AssertionFailure() << sent.size() << " photos sent, not " << count;
    std::sort(sent.begin(), sent.end());
    if (std::adjacent_find(sent.begin(), sent.end()) != sent.end())
        return ::testing::AssertionFailure() << "a photo went twice";
    return ::testing::AssertionSuccess();
}

// The stored accounts as "user/password" joined by "|".
inline std::wstring StoredAccounts(const AccountStore& store)
{
    std::wstring joined;
    for (const UploadAccount& account : store.LoadAccounts())
        joined += (joined.empty() ? L"" : L"|") + account.userName + L"/" + account.password;
    return joined;
}

// The stored session (or token) an account of the type signs in with, as its web sign-in left
// it and the peer (service_peer.py) accepts it.
inline std::pair<const wchar_t*, std::vector<std::wstring>> GrantedSession(ServiceType type)
{
    switch (type) {
    case ServiceType::Picasa:
        return {L"session", {L"DQAAAHoAAAB-peer-token_0123456789"}};
    case ServiceType::Facebook:
        return {L"session", {L"2.peer-session_0123-600", L"9fb0c2d4e6a8-secret", L"600123456"}};
    case ServiceType::Flickr:
        return {L"token", {L"72157-peer-token", L"12037949@N00"}};
    case ServiceType::Storage:
        break;
    }
    return {nullptr, {}};
}

// An account of the service type stored before the upload, with the session the peer grants
// when asked (a storage account has none).
inline bool SaveRowAccount(const AccountStore& store, int type, const std::wstring& user, const std::wstring& password,
                           bool withSession)
{
    UploadAccount account{type, -1, user, password};
    if (!store.SaveAccount(account))
        return false;
    const auto [value, session] = GrantedSession(static_cast<ServiceType>(type));
    return !withSession || !value ||
           WriteProtectedStrings(session, HKEY_CURRENT_USER, store.AccountKey(account.number), value);
}

}  // namespace upload_scenarios
