// The web sign-ins of Flickr and Facebook, page by page: a scripted browser shows the pages of
// each row (by their page codes, one group after each step the client takes in it) and records
// what the client did; the REST calls of the sign-in go to the loopback peer on a service worker.
// Each row ends in the note result the upload dialogs act on: 2 signed in, or a failure value;
// none waits for a page that cannot come.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/program_messages.h"
#include "services/facebook_client.h"
#include "services/flickr_client.h"
#include "services/page_patterns.h"
#include "services/service_peer.h"
#include "services/service_text.h"
#include "services/service_work.h"
#include "services/web_sign_in.h"

namespace {

const FlickrKeys FlickrPeerKeys{"9a0554259914a86fb9e7eb014e4e5d52", "000005fab4534d05"};
const FacebookKeys FacebookPeerKeys{"b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11", "4f1c0e9d8b7a6f5e", "1.0"};
const wchar_t* const User = L"web.tester@example.com";
const wchar_t* const Password = L"web p\u00e4ss";
const wchar_t* const RedirectKey = L"src=flickr&.pd=flickr_ver";

// What the scripted browser shows and answers, and what the client did with it.
struct BrowserScript {
    std::deque<std::vector<LPARAM>> pages;  // the pages shown after each step, in turn
    // Or the pages by their addresses, coded as the browser's event sink codes them.
    std::deque<std::vector<std::wstring>> urls;
    PageSinkState sink;
    SignInMode mode = SignInMode::None;
    const PagePatternTable* patterns = nullptr;
    int embed = 0;
    int navigate = 1;
    HRESULT fill = 1;
    HRESULT check = 0;  // the authorise form: 0 present, 1 missing
    std::function<void(const std::string&)> onStep;  // the row's peer changes at a step
    std::vector<std::string> did;
    int made = 0;
    HWND notify = nullptr;
    std::wstring firstUrl;

    void Step(const std::string& step, bool moved)
    {
        did.push_back(step);
        if (onStep)
            onStep(step);
        if (moved && !urls.empty()) {
            for (const std::wstring& url : urls.front())
                PostMessageW(notify, ServiceNoteMessage, NotePageOrResult, PageCodeOf(patterns, mode, sink, url));
            urls.pop_front();
        }
        if (!moved || pages.empty())
            return;
        for (const LPARAM page : pages.front())
            PostMessageW(notify, ServiceNoteMessage, NotePageOrResult, page);
        pages.pop_front();
    }
};

class ScriptedBrowser : public SignInBrowser {
public:
    explicit ScriptedBrowser(std::shared_ptr<BrowserScript> script) : script_(std::move(script)) {}
    int Embed(HWND host, HWND notify) override
    {
        script_->notify = notify;
        script_->did.push_back("embed");
        return script_->embed;
    }
    void SetPagePatterns(const PagePatternTable* patterns) override { script_->patterns = patterns; }
    void SetMode(SignInMode mode) override
    {
        script_->mode = mode;
        script_->sink = {};  // a new embedding, a new sink
    }
    int Navigate(const std::wstring& url) override
    {
        if (script_->firstUrl.empty())
            script_->firstUrl = url;
        // The address without its query: the page, not the token it carries.
        script_->Step("navigate " + WideToUtf8(url.substr(0, url.find(L'?'))), script_->navigate >= 0);
        return script_->navigate;
    }
    HRESULT FillLoginForm(const wchar_t* user, const wchar_t* password) override
    {
        const bool typed = std::wstring(user) == User && std::wstring(password) == Password;
        script_->Step(typed ? "fill" : "fill with other credentials", script_->fill == 1);
        return script_->fill;
    }
    HRESULT SubmitForm(long position) override
    {
        script_->Step("submit " + std::to_string(position), true);
        return 0;
    }
    HRESULT CheckForm(bool noSubmit) override
    {
        script_->Step(noSubmit ? "look for the authorise form" : "check", script_->check == 0);
        return script_->check;
    }
    HRESULT ClickPatternLink() override
    {
        script_->Step("logout", true);
        return S_OK;
    }
    HRESULT ClickLink(const wchar_t* fragment) override
    {
        script_->Step("click " + WideToUtf8(fragment), true);
        return S_OK;
    }
    HRESULT LeavePage() override
    {
        script_->Step("leave", true);
        return 0;
    }
    void UnEmbed() override { script_->did.push_back("unembed"); }

private:
    std::shared_ptr<BrowserScript> script_;
};

bool Ended(int result) { return result == 2 || (result <= 0 && result != -1); }

// A message-only window that hands every service note to the client, as the upload session's
// window does, and keeps the results.
class SignInWindow {
public:
    SignInWindow()
    {
        static const ATOM registered = [] {
            WNDCLASSEXW description{};
            description.cbSize = sizeof(description);
            description.lpfnWndProc = Procedure;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"PictovaTestSignIn";
            return RegisterClassExW(&description);
        }();
        window_.reset(CreateWindowExW(0, L"PictovaTestSignIn", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
        SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        (void)registered;
    }
    HWND get() const { return window_.get(); }
    void Follow(std::weak_ptr<CBaseWebServer> client) { client_ = std::move(client); }
    const std::vector<int>& results() const { return results_; }
    int last() const { return results_.empty() ? -1 : results_.back(); }

    // Hands the notes over until the sign-in ends (true) or ms pass.
    bool PumpUntilEnded(DWORD ms) { return Pump(ms, [this] { return !results_.empty() && Ended(results_.back()); }); }
    bool Pump(DWORD ms, const std::function<bool()>& done)
    {
        const ULONGLONG deadline = GetTickCount64() + ms;
        while (!done()) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return false;
            // In slices: some conditions are not messages (the peer's log, a client let go of).
            const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 50));
            MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        return true;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<SignInWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != ServiceNoteMessage || !self)
            return DefWindowProcW(window, message, wParam, lParam);
        if (const std::shared_ptr<CBaseWebServer> client = self->client_.lock())
            self->results_.push_back(client->OnNotify(wParam, lParam));
        return 0;
    }
    UniqueWindow window_;
    std::weak_ptr<CBaseWebServer> client_;
    std::vector<int> results_;
};

std::string Joined(const std::vector<std::string>& steps)
{
    std::string text;
    for (const std::string& step : steps)
        text += (text.empty() ? "" : " | ") + step;
    return text;
}

enum class Fault { None, FirstCall, SecondCall };

struct SignInRow {
    const char* what;
    std::deque<std::vector<LPARAM>> pages;
    std::vector<std::string> did;  // after the embedding
    int result;
    bool signInFirst = false;
    Fault fault = Fault::None;
    HRESULT fill = 1;
    HRESULT check = 0;
    int navigate = 1;
};


class WebSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.running()) << "the loopback peer did not start";
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        peer_.SetFacebookPermission(true);
        peer_.SetFault("");
        peer_.TakeLog();
        // The Internet settings the sign-in lowers, as the user had them.
        zone_.zone = root_ + L"\\Zone";
        zone_.settings = root_ + L"\\Settings";
        zone_.record = root_ + L"\\Saved";
        for (const auto& [key, value] : {std::pair{zone_.zone, ZoneMixedContentValue},
                                         std::pair{zone_.settings, RedirectWarningValue}})
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), value, REG_DWORD, &one_, sizeof(one_)),
                      ERROR_SUCCESS);
    }
    void TearDown() override
    {
        peer_.SetFault("");
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    }

    DWORD ZoneValue() const
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        RegGetValueW(HKEY_CURRENT_USER, zone_.zone.c_str(), ZoneMixedContentValue, RRF_RT_REG_DWORD, nullptr, &value,
                     &size);
        return value;
    }

    // The client's web sign-in through script's browsers and the test's worker.
    template <class Client>
    void Equip(const std::shared_ptr<Client>& client, const std::shared_ptr<BrowserScript>& script)
    {
        WebSignInSetup setup;
        setup.browser = [script]() -> std::unique_ptr<SignInBrowser> {
            ++script->made;
            return std::make_unique<ScriptedBrowser>(script);
        };
        setup.run = RunSignInCallsOn(worker_, client);
        setup.zoneKeys = zone_;
        // Every page a row shows is posted before the client looks at it: a second is plenty.
        setup.pageSilenceMs = 1000;
        client->SetWebSignIn(std::move(setup));
    }

    std::shared_ptr<CFlickr> Flickr(PagePatternTable patterns = {}) const
    {
        FlickrSettings settings;
        settings.patterns = std::move(patterns);
        settings.rest = peer_.Http();
        settings.site = ServiceEndpoint{L"flickr.peer.test", INTERNET_DEFAULT_HTTP_PORT, false};
        settings.keys = FlickrPeerKeys;
        settings.timeouts = HttpTimeouts{5000, 5000, 5000};
        if (settings.patterns.LoginRedirectKey.empty())
            settings.patterns.LoginRedirectKey = RedirectKey;
        return std::make_shared<CFlickr>(std::move(settings), AccountStore(accounts_));
    }
    std::shared_ptr<CFaceBook> Facebook(PagePatternTable patterns = {}) const
    {
        FacebookSettings settings;
        settings.patterns = std::move(patterns);
        settings.rest = peer_.Http();
        settings.web = ServiceEndpoint{L"www.facebook.peer.test", INTERNET_DEFAULT_HTTPS_PORT, true};
        settings.keys = FacebookPeerKeys;
        settings.timeouts = HttpTimeouts{5000, 5000, 5000};
        if (settings.patterns.GrantExtPermIndex == 0)
            settings.patterns.GrantExtPermIndex = 1;
        return std::make_shared<CFaceBook>(std::move(settings), AccountStore(accounts_));
    }

    // Attach, the first call's end, SignIn: as the upload session runs a new account's sign-in
    // (signInFirst: SignIn before the first call has ended). The note result it ended with.
    int Run(const std::shared_ptr<CBaseWebServer>& client, SignInWindow& window, bool signInFirst,
            Fault fault, int account, const char* secondCallFault = "status&status=503")
    {
        window.Follow(client);
        if (fault == Fault::FirstCall)
            peer_.SetFault("status&status=503");
        EXPECT_EQ(client->Attach(window.get(), window.get()), 1);
        if (signInFirst) {
            EXPECT_EQ(client->SignIn(User, Password, account), 0);
        } else {
            EXPECT_TRUE(window.Pump(20000, [&window] { return !window.results().empty(); }))
                << "the first call never ended";
        }
        if (fault == Fault::SecondCall)
            peer_.SetFault(secondCallFault);
        if (!signInFirst)
            client->SignIn(User, Password, account);
        EXPECT_TRUE(window.PumpUntilEnded(20000)) << "the sign-in never ended";
        const int result = window.last();
        client->Close();
        return result;
    }

    // Each row's sign-in on a client of make's, through a browser of the row's script; then
    // what the client did, the Internet settings given back, and stored(row, script).
    template <class Make>
    void Play(const std::vector<SignInRow>& rows, Make make, int account,
              const std::function<void(const SignInRow&, const BrowserScript&)>& stored)
    {
        for (const SignInRow& row : rows) {
            RegDeleteTreeW(HKEY_CURRENT_USER, accounts_.c_str());
            auto script = std::make_shared<BrowserScript>();
            script->pages = row.pages;
            script->fill = row.fill;
            script->check = row.check;
            script->navigate = row.navigate;
            const auto client = make();
            Equip(client, script);
            SignInWindow window;
            EXPECT_EQ(Run(client, window, row.signInFirst, row.fault, account), row.result) << row.what;
            std::vector<std::string> did = {"embed"};
            did.insert(did.end(), row.did.begin(), row.did.end());
            did.push_back("unembed");
            EXPECT_EQ(Joined(script->did), Joined(did)) << row.what;
            EXPECT_EQ(ZoneValue(), 1u) << row.what << ": the Internet settings are given back";
            stored(row, *script);
        }
    }

    std::vector<std::wstring> Stored(int account, const wchar_t* value, size_t count) const
    {
        std::vector<std::wstring> strings;
        ReadProtectedStrings(strings, count, HKEY_CURRENT_USER, AccountStore(accounts_).AccountKey(account), value);
        return strings;
    }

    ServicePeer& peer_ = ServicePeer::Get();
    ServiceWorker worker_{L"test web sign-in"};
    const std::wstring root_ = L"Software\\PictovaTests\\WebSignIn" + std::to_wstring(GetCurrentProcessId());
    const std::wstring accounts_ = root_ + L"\\Accounts";
    ZoneWarningKeys zone_;
    const DWORD one_ = 1;
};

TEST_F(WebSignInTest, FlickrPageSequences)
{
    const std::string auth = "navigate http://flickr.peer.test/services/auth/";
    const std::string verify = "click src=flickr&.pd=flickr_ver";
    const std::vector<SignInRow> rows = {
        {"new account", {{1}, {10}, {2}, {3}, {4}}, {auth, "fill", verify, "check", "logout"}, 2},
        {"SignIn before the frob", {{1}, {2}, {3}, {4}}, {auth, "fill", "check", "logout"}, 2, true},
        {"no authorise form: the token at once", {{1}, {2}, {4}}, {auth, "fill", "check", "logout"}, 2, false,
         Fault::None, 1, 1},
        {"password refused", {{1}, {9}}, {auth, "fill"}, WrongCredentialsError},
        {"log-in page again: not typed twice", {{1}, {1}}, {auth, "fill"}, WrongCredentialsError},
        {"log-in form missing", {{1}}, {auth, "fill"}, LoginFormMissingError, false, Fault::None,
         LoginFormMissingError},
        {"pages nobody knew", {{11}, {11}, {11}, {11}, {11}, {11}, {5}},
         {auth, "leave", "leave", "leave", "leave", "leave", "leave"}, 0},
        {"the account's terms are not accepted for its owner", {{1}, {7}}, {auth, "fill"}, OtherServiceError},
        {"logged out without a token", {{4}}, {auth}, OtherServiceError},
        {"frob refused", {}, {}, OtherServiceError, false, Fault::FirstCall},
        {"frob refused after SignIn", {}, {}, OtherServiceError, true, Fault::FirstCall},
        {"token refused", {{1}, {2}, {3}}, {auth, "fill", "check"}, OtherServiceError, false, Fault::SecondCall},
        {"navigation refused", {}, {"navigate http://flickr.peer.test/services/auth/"}, NavigationError, false,
         Fault::None, 1, 0, -5},
        {"no page comes", {}, {auth}, NavigationError},
        {"no page after the log-in", {{1}}, {auth, "fill"}, NavigationError},
        {"navigation refused after SignIn", {}, {"navigate http://flickr.peer.test/services/auth/"},
         NavigationError, true, Fault::None, 1, 0, -5},
    };
    const int account = 7;
    Play(rows, [this] { return Flickr(); }, account, [&](const SignInRow& row, const BrowserScript& script) {
        const std::vector<std::wstring> token = Stored(account, L"token", 2);
        if (row.result == 2) {
            ASSERT_EQ(token.size(), 2u) << row.what;
            EXPECT_EQ(token[0], L"72157-peer-token") << row.what;
            EXPECT_EQ(token[1], L"12037949@N00") << row.what;
            EXPECT_EQ(Stored(account, L"Record", 2), (std::vector<std::wstring>{User, Password})) << row.what;
            // The signed authorisation address of the frob the peer gave.
            const std::string url = WideToUtf8(script.firstUrl);
            EXPECT_NE(url.find("?api_key=9a0554259914a86fb9e7eb014e4e5d52&perms=write&frob=72157-peer-frob&api_sig="),
                      std::string::npos)
                << row.what;
        } else {
            EXPECT_TRUE(token.empty()) << row.what;
        }
    });
}

TEST_F(WebSignInTest, FacebookPageSequences)
{
    const std::string login = "navigate https://www.facebook.peer.test/login.php";
    const std::string authorize = "navigate https://www.facebook.peer.test/authorize.php";
    const std::vector<SignInRow> rows = {
        {"new account", {{1}, {2}, {3}, {4}}, {login, "fill", "check", "logout"}, 2},
        {"SignIn before the token", {{1}, {3}, {4}}, {login, "fill", "logout"}, 2, true},
        {"no authorise form: the session at once", {{1}, {2}, {4}}, {login, "fill", "check", "logout"}, 2, false,
         Fault::None, 1, 1},
        {"older web session: logged out, then over again",
         {{3}, {1, 4}, {1}, {3}, {4}},
         {login, "logout", "unembed", "embed", login, "fill", "logout"}, 2},
        {"password refused", {{1}, {6}}, {login, "fill"}, WrongCredentialsError},
        {"log-in form missing", {{1}}, {login, "fill"}, LoginFormMissingError, false, Fault::None,
         LoginFormMissingError},
        {"pages nobody knew, then an error page", {{11}, {11}, {5}}, {login, "leave", "leave"}, 0},
        {"token refused", {}, {}, OtherServiceError, false, Fault::FirstCall},
        {"token refused after SignIn", {}, {}, OtherServiceError, true, Fault::FirstCall},
        {"session refused", {{1}, {3}}, {login, "fill"}, OtherServiceError, false, Fault::SecondCall},
        {"navigation refused", {}, {login}, NavigationError, false, Fault::None, 1, 0, -5},
        {"no page after the log-in", {{1}}, {login, "fill"}, NavigationError},
        {"logged out without a session", {{4}}, {login}, OtherServiceError},
    };
    const int account = 4;
    Play(rows, [this] { return Facebook(); }, account, [&](const SignInRow& row, const BrowserScript& script) {
        const std::vector<std::wstring> session = Stored(account, L"session", 3);
        if (row.result == 2) {
            EXPECT_EQ(session, (std::vector<std::wstring>{L"2.peer-session_0123-600", L"9fb0c2d4e6a8-secret",
                                                          L"600123456"}))
                << row.what;
            const std::string url = WideToUtf8(script.firstUrl);
            EXPECT_NE(url.find("/login.php?v=1.0&api_key=b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11&auth_token=3e4a1b9c0d2f-"
                               "peer-token"),
                      std::string::npos)
                << row.what;
        } else {
            EXPECT_TRUE(session.empty()) << row.what;
        }
    });
}

// The pages by their addresses, coded by the sink's rules over the default patterns: the way to
// signed in, a refused password, and unknown pages left up to the limit, after which the sign-in
// fails.
TEST_F(WebSignInTest, PagesByTheirAddresses)
{
    PagePatternHosts hosts;
    hosts.yahooLogin = L"login.yahoo.peer.test";
    hosts.yahooDomain = L"yahoo.peer.test";
    hosts.flickrDomain = L"flickr.peer.test";
    hosts.facebookWeb = L"www.facebook.peer.test";
    hosts.facebookDomain = L"facebook.peer.test";
    hosts.facebookSecure = L"secure.facebook.peer.test";
    const std::wstring unknown = L"http://elsewhere.peer.test/page";
    const std::wstring flickrLogin = L"https://login.yahoo.peer.test/config/login?.src=flickr&api_key=k";
    const std::wstring fbLogin = L"https://www.facebook.peer.test/login.php?v=1.0&api_key=k&auth_token=t";
    const struct {
        const char* what;
        SignInMode service;
        std::deque<std::vector<std::wstring>> urls;
        int steps;  // what the client did after the embedding, counted
        int result;
    } rows[] = {
        {"Flickr",
         SignInMode::Flickr,
         {{flickrLogin},
          {L"http://flickr.peer.test/services/auth/?api_key=k&frob=f"},
          {L"http://flickr.peer.test/services/auth/"},
          {L"http://flickr.peer.test/logout/"}},
         4, 2},
        {"Flickr, password refused",
         SignInMode::Flickr,
         {{flickrLogin}, {L"https://login.yahoo.peer.test/config/login?.src=flickr"}},
         2, WrongCredentialsError},
        {"Flickr, unknown pages",
         SignInMode::Flickr,
         {{unknown}, {unknown}, {unknown}, {unknown}, {unknown}, {unknown}, {unknown}},
         7, 0},
        {"Facebook",
         SignInMode::Facebook,
         {{fbLogin},
          {L"http://www.facebook.peer.test/tos.php?api_key=k"},
          {L"http://facebook.peer.test/desktopapp.php?api_key=k"},
          {L"http://facebook.peer.test/index.php?lh=1"}},
         4, 2},
        {"Facebook, password refused", SignInMode::Facebook, {{fbLogin}, {fbLogin}}, 2, WrongCredentialsError},
        {"Facebook, unknown pages",
         SignInMode::Facebook,
         {{unknown}, {unknown}, {unknown}, {unknown}, {unknown}, {unknown}, {unknown}},
         7, 0},
    };
    for (const auto& row : rows) {
        RegDeleteTreeW(HKEY_CURRENT_USER, accounts_.c_str());
        auto script = std::make_shared<BrowserScript>();
        script->urls = row.urls;
        SignInWindow window;
        int result = 0;
        if (row.service == SignInMode::Flickr) {
            const auto client = Flickr(DefaultPagePatterns(SignInMode::Flickr, hosts));
            Equip(client, script);
            result = Run(client, window, false, Fault::None, 2);
        } else {
            const auto client = Facebook(DefaultPagePatterns(SignInMode::Facebook, hosts));
            Equip(client, script);
            result = Run(client, window, false, Fault::None, 2);
        }
        EXPECT_EQ(result, row.result) << row.what << ": " << Joined(script->did);
        // The embedding and its end around the steps.
        EXPECT_EQ(script->did.size(), static_cast<size_t>(row.steps + 2)) << row.what << ": " << Joined(script->did);
    }
}

// The upload permission is asked for once on its page; granted there, the sign-in ends well,
// still missing after it, the sign-in fails rather than promise uploads that cannot be made.
TEST_F(WebSignInTest, FacebookAsksForTheUploadPermissionOnce)
{
    const std::string login = "navigate https://www.facebook.peer.test/login.php";
    const std::string authorize = "navigate https://www.facebook.peer.test/authorize.php";
    for (const bool grant : {true, false}) {
        peer_.SetFacebookPermission(false);
        auto script = std::make_shared<BrowserScript>();
        // The log-in page again (no api_key) on the way to the permission's page, then the
        // permission's page, then it seen a second time.
        script->pages = {{1}, {3}, {4}, {1}, {8}, {3}, {4}};
        script->onStep = [this, grant](const std::string& step) {
            if (step == "submit 1" && grant)
                peer_.SetFacebookPermission(true);
        };
        const auto client = Facebook();
        Equip(client, script);
        SignInWindow window;
        EXPECT_EQ(Run(client, window, false, Fault::None, 4), grant ? 2 : ServicePermissionError) << grant;
        EXPECT_EQ(Joined(script->did), Joined({"embed", login, "fill", "logout", authorize, "fill", "submit 1",
                                               "logout", "unembed"}))
            << grant;
    }
}

// A new account has no number while it signs in: what the sign-in fetched is stored with the
// account when the upload session saves it.
TEST_F(WebSignInTest, NewAccountsKeepWhatTheSignInFetched)
{
    {
        auto script = std::make_shared<BrowserScript>();
        script->pages = {{1}, {2}, {3}, {4}};
        const auto client = Flickr();
        Equip(client, script);
        SignInWindow window;
        ASSERT_EQ(Run(client, window, false, Fault::None, -1), 2);
        UploadAccount account{static_cast<int>(ServiceType::Flickr), -1, User, Password};
        ASSERT_TRUE(client->SaveAccount(account));
        ASSERT_GE(account.number, 0);
        EXPECT_EQ(Stored(account.number, L"token", 2), (std::vector<std::wstring>{L"72157-peer-token", L"12037949@N00"}));
        // The stored token signs the account in without pages.
        const auto again = Flickr();
        EXPECT_EQ(again->Login(&account), S_OK);
    }
    {
        auto script = std::make_shared<BrowserScript>();
        script->pages = {{1}, {3}, {4}};
        const auto client = Facebook();
        Equip(client, script);
        SignInWindow window;
        ASSERT_EQ(Run(client, window, false, Fault::None, -1), 2);
        UploadAccount account{static_cast<int>(ServiceType::Facebook), -1, User, Password};
        ASSERT_TRUE(client->SaveAccount(account));
        EXPECT_EQ(Stored(account.number, L"session", 3).size(), 3u);
        const auto again = Facebook();
        EXPECT_EQ(again->Login(&account), S_OK);
    }
}

// No browser can be made or set up (as under Wine without an HTML engine): Attach says so, and
// SignIn ends the sign-in at once with the failure note instead of waiting for pages.
TEST_F(WebSignInTest, WithoutABrowserTheSignInFailsAtOnce)
{
    for (const int embed : {-2, -3, 1}) {
        auto script = std::make_shared<BrowserScript>();
        script->embed = embed;
        const bool none = embed == 1;  // no browser at all
        for (const bool flickr : {true, false}) {
            std::shared_ptr<CBaseWebServer> client;
            if (flickr) {
                const auto made = Flickr();
                Equip(made, script);
                if (none)
                    made->SetWebSignIn({});
                client = made;
            } else {
                const auto made = Facebook();
                Equip(made, script);
                if (none)
                    made->SetWebSignIn({});
                client = made;
            }
            SignInWindow window;
            window.Follow(client);
            EXPECT_EQ(client->Attach(window.get(), window.get()), none ? E_OUTOFMEMORY : embed) << embed << flickr;
            EXPECT_EQ(client->SignIn(User, Password, 3), E_FAIL) << embed << flickr;
            EXPECT_TRUE(window.PumpUntilEnded(5000)) << embed << flickr;
            EXPECT_EQ(window.last(), NavigationError) << embed << flickr;
            client->Close();
        }
        EXPECT_EQ(Joined(script->did), none ? "" : "embed | unembed | embed | unembed") << embed;
    }
    EXPECT_TRUE(peer_.TakeLog().empty());
}

// Cancel during the sign-in: Close lets go of the browser at once, the call in flight ends
// alone (the client lives until it has), and nothing it brings is taken or stored.
TEST_F(WebSignInTest, CloseMidSignInWaitsForNothing)
{
    auto script = std::make_shared<BrowserScript>();
    script->pages = {{1}, {3}};
    std::shared_ptr<CFlickr> client = Flickr();
    Equip(client, script);
    SignInWindow window;
    window.Follow(client);
    ASSERT_EQ(client->Attach(window.get(), window.get()), 1);
    ASSERT_TRUE(window.Pump(20000, [&window] { return !window.results().empty(); }));
    peer_.SetFault("stall&seconds=2");
    ASSERT_EQ(client->SignIn(User, Password, 9), 0);
    ASSERT_TRUE(window.Pump(20000, [this] { return peer_.WaitForLine("stalling", 0); })) << "no token call";
    const std::weak_ptr<CFlickr> kept = client;
    client->Close();
    client.reset();
    EXPECT_FALSE(kept.expired()) << "the call in flight holds its client";
    EXPECT_EQ(Joined(script->did), Joined({"embed", "navigate http://flickr.peer.test/services/auth/", "fill",
                                           "unembed"}));
    EXPECT_EQ(ZoneValue(), 1u);
    // The call ends alone; its note, if it comes, is nobody's.
    EXPECT_TRUE(window.Pump(20000, [&kept] { return kept.expired(); })) << "the call never let go of its client";
    window.Pump(200, [] { return false; });
    for (const int result : window.results())
        EXPECT_FALSE(Ended(result)) << result;
    EXPECT_TRUE(Stored(9, L"token", 2).empty());
}

}  // namespace
