// The loopback photo service (service_peer.py) as the tests use it: started once per test
// program with a test certificate authority that the test prefix's ROOT store trusts, told which
// fault the next request meets, read back through its request log, and stopped at the end.
#pragma once

#include <string>
#include <vector>

#include "services/http_transport.h"
#include "support/temp_folder.h"

class ServicePeer {
public:
    // The one peer of this test program; started at the first call.
    static ServicePeer& Get();
    ~ServicePeer();

    bool running() const { return httpPort_ != 0; }
    ServiceEndpoint Http() const { return {L"127.0.0.1", httpPort_, false}; }
    ServiceEndpoint Https() const { return {L"127.0.0.1", httpsPort_, true}; }
    // A port on which nothing listens.
    ServiceEndpoint Refused() const { return {L"127.0.0.1", refusedPort_, false}; }

    // The next service request meets this fault ("reset", "status&status=503", "stall&seconds=5"...).
    void SetFault(const std::string& fault) const;
    // The signed-in user's albums (names UTF-8, "|" between them); the one at index blank has
    // an empty id.
    void SetAlbums(const std::string& names, int blank = -1) const;
    // Whether the Facebook application holds the upload permission.
    void SetFacebookPermission(bool granted) const;
    // Whether the Facebook sessions and Flickr tokens the peer granted have expired.
    void SetSessionsExpired(bool expired) const;
    // The log lines written since the last call.
    std::vector<std::string> TakeLog();
    // Waits (up to 20 s) until no request an earlier test left behind (a stall, a cancelled
    // upload) is still being answered, then drops the log: what follows is the caller's alone.
    void Settle();
    // Waits up to ms for a log line holding part; the lines stay for the next TakeLog.
    bool WaitForLine(const std::string& part, DWORD ms);

private:
    ServicePeer();
    void Control(const std::string& pathAndQuery) const;

    TempFolder folder_;
    INTERNET_PORT httpPort_ = 0;
    INTERNET_PORT httpsPort_ = 0;
    INTERNET_PORT refusedPort_ = 0;
    size_t logRead_ = 0;
    std::vector<std::string> seen_;  // read by WaitForLine, not yet taken
};
