/*
 * Starts a Python photo service on the loopback, steers it over plain HTTP and reads back the
 * requests it logged. The constructor makes and trusts a certificate authority, launches the
 * script, then waits for the file in which it reports its ports; if that fails, the ports stay 0
 * and running() is false. The setters all go through Control. TakeLog and WaitForLine share the
 * offset logRead_ and the buffer seen_, so a line that was searched is still handed out once.
 */
#include "services/service_peer.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <sstream>

#include "services/service_text.h"
#include "support/unix_tool.h"

namespace {

// The text must hold no single quote itself, since that would end the shell word early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The test authority joins the current user's ROOT store of the test prefix (WinINet refuses
// the peer's certificate with 12057 before it).
bool TrustAuthority(const std::string& der)
{
    const HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
    if (!root)
        return false;
    const BOOL added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                        nullptr);
    CertCloseStore(root, 0);
    return added != FALSE;
}

}  // namespace

ServicePeer& ServicePeer::Get()
{
    static ServicePeer peer;
    return peer;
}

ServicePeer::ServicePeer()
{
    const std::string dir = HostPath(folder_.path());
    const std::string scripts = SERVICE_PEER_DIR;
    const UnixToolResult ca = RunUnixTool("sh " + Quoted(scripts + "/make_test_ca.sh") + " " + Quoted(dir), 60000);
    if (!ca.finished || ca.status != 0 || !TrustAuthority(TempFolder::ReadFileBytes(folder_.Child(L"ca.der"))))
        return;
    // The peer ends on its own after ten minutes, whatever happens to this program.
    RunUnixTool("/usr/bin/python3 " + Quoted(scripts + "/service_peer.py") + " --dir " + Quoted(dir) + " --cert " +
                    Quoted(dir + "/peer.pem") + " --key " + Quoted(dir + "/peer.key") +
                    " --lifetime 600 </dev/null >/dev/null 2>&1 &",
                15000);
    // Polls for about 30 seconds, as the script was launched in the background and writes its
    // ports later. A missing file or fewer than three numbers counts as not ready yet.
    for (int attempt = 0; attempt < 300; ++attempt) {
        const std::string ports = TempFolder::ReadFileBytes(folder_.Child(L"ports"));
        unsigned http = 0, https = 0, refused = 0;
        if (std::sscanf(ports.c_str(), "%u %u %u", &http, &https, &refused) == 3) {
            httpPort_ = static_cast<INTERNET_PORT>(http);
            httpsPort_ = static_cast<INTERNET_PORT>(https);
            refusedPort_ = static_cast<INTERNET_PORT>(refused);
            return;
        }
        Sleep(100);
    }
}

ServicePeer::~ServicePeer()
{
    if (running())
        Control("/_peer/stop");
}

void ServicePeer::Control(const std::string& pathAndQuery) const
{
    HttpRequest request;
    request.endpoint = Http();
    request.path = Utf8ToWideLenient(pathAndQuery);
    HttpExchange(request, HttpTimeouts{5000, 5000, 5000}, nullptr);
}

// The fault is left unencoded so that it can carry parameters of its own: "status&status=500"
// becomes name=status&status=500.
void ServicePeer::SetFault(const std::string& fault) const { Control("/_peer/fault?name=" + fault); }

void ServicePeer::SetAlbums(const std::string& names, int blank) const
{
    // Names are encoded because a title may hold "&", which would otherwise start a new query
    // parameter.
    Control("/_peer/albums?names=" + UrlEncodeForm(names) + "&blank=" + std::to_string(blank));
}

void ServicePeer::SetFacebookPermission(bool granted) const
{
    Control(std::string("/_peer/facebook?permission=") + (granted ? "1" : "0"));
}

void ServicePeer::SetSessionsExpired(bool expired) const
{
    Control(std::string("/_peer/sessions?expired=") + (expired ? "1" : "0"));
}

bool ServicePeer::WaitForLine(const std::string& part, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    size_t checked = 0;
    for (;;) {
        std::vector<std::string> lines = TakeLog();
        // TakeLog returns the old seen_ lines first and the new ones after them, so checked stays
        // a valid index: with 3 lines searched and 2 arriving, only indexes 3 and 4 are looked at.
        seen_ = std::move(lines);
        for (; checked < seen_.size(); ++checked) {
            if (seen_[checked].find(part) != std::string::npos)
                return true;
        }
        // Tested after the search, so even a wait of 0 ms reads the log once.
        if (GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
}

void ServicePeer::Settle()
{
    HttpRequest request;
    request.endpoint = Http();
    request.path = L"/_peer/idle";
    const ULONGLONG end = GetTickCount64() + 20000;
    while (HttpExchange(request, HttpTimeouts{5000, 5000, 5000}, nullptr).body.find("busy='0'") == std::string::npos &&
           GetTickCount64() < end)
        Sleep(50);
    TakeLog();
}

std::vector<std::string> ServicePeer::TakeLog()
{
    const std::string log = TempFolder::ReadFileBytes(folder_.Child(L"requests.log"));
    std::vector<std::string> lines = std::move(seen_);
    seen_.clear();
    // substr throws for a start past the end, hence the clamp; a log that reads shorter than
    // before yields no new lines.
    std::istringstream unread(log.substr(std::min(logRead_, log.size())));
    for (std::string line; std::getline(unread, line);)
        lines.push_back(line);
    logRead_ = log.size();
    return lines;
}
