// The hidden browser a web sign-in (Flickr, Facebook) drives one page at a time, and the page
// patterns by which it knows the service's pages, fields, forms and links.
//
// SignInBrowser is what the clients see: the hosted WebBrowser control (CWebBrowserHost) in the
// program, a scripted browser in the tests. Every call is on the GUI thread. Each finished page
// reaches the client as the page note (NotePageOrResult, page code) posted to its notify window.
#pragma once

#include <windows.h>

#include <string>

// One service's page patterns. An empty string is an absent entry: it occurs in no URL and no
// link address (PatternIn).
struct PagePatternTable {
    std::wstring Username;           // element id of the user-name field
    std::wstring Password;           // element id of the password field
    std::wstring LoginoutRef;        // fragment of the log-out link's address
    std::wstring LoginFlag;          // fragment of the log-in page's URL
    std::wstring ReLoginFlag;        // Facebook: the secure log-in page
    std::wstring LoginRedirectFlag;  // Flickr: the log-in verification page
    std::wstring LoginRedirectKey;   // Flickr: the link to follow on the verification page
    std::wstring LoginedFlag1;       // signed-in pages
    std::wstring LoginedFlag2;
    std::wstring LoginedFlag3;       // Facebook
    std::wstring LoginOutFlag;       // logged-out pages
    std::wstring LoginOutFlag2;      // Facebook
    std::wstring ReplicaAgreeFlag;   // Flickr: the account agreement page
    std::wstring GrantExtPermFlag;   // Facebook: the extended-permission page
    std::wstring LoginErrFlag;       // Facebook: the log-in error page
    DWORD LoginIndex = 0;            // form positions among the page's forms
    DWORD AuthIndex = 0;
    DWORD ReplicaAgreeIndex = 0;     // Flickr
    DWORD GrantExtPermIndex = 0;     // Facebook
};

// True when entry occurs in text as a case-sensitive substring; an absent entry occurs nowhere.
inline bool PatternIn(const std::wstring& text, const std::wstring& entry) {
    return !entry.empty() && text.find(entry) != std::wstring::npos;
}

// Which service's pages the browser expects.
enum class SignInMode : int { None = 0, Flickr = 1, Facebook = 2 };

class SignInBrowser {
public:
    virtual ~SignInBrowser() = default;
    // 0 done; -2 the control could not be made; -3 it could not be set up (nothing is left).
    virtual int Embed(HWND host, HWND notify) = 0;
    // The client's table, not owned; it outlives the browser.
    virtual void SetPagePatterns(const PagePatternTable* patterns) = 0;
    virtual void SetMode(SignInMode mode) = 0;
    // 1 the navigation was asked for; negative when it could not be.
    virtual int Navigate(const std::wstring& url) = 0;
    // 1 the log-in form was filled and submitted; 0x88000080 a field or the form is missing, or
    // the page is not the log-in host's own (IsLoginPageUrl): then nothing is typed.
    virtual HRESULT FillLoginForm(const wchar_t* user, const wchar_t* password) = 0;
    // 0 the form at position was submitted; 1 there is none.
    virtual HRESULT SubmitForm(long position) = 0;
    // The form at the table's AuthIndex: 0 present (submitted unless noSubmit); 1 missing.
    virtual HRESULT CheckForm(bool noSubmit) = 0;
    // Clicks the first link whose address holds the table's LoginoutRef, or the fragment.
    virtual HRESULT ClickPatternLink() = 0;
    virtual HRESULT ClickLink(const wchar_t* fragment) = 0;
    // Moves on from a page nobody recognised: its first form, else a signed-in page's link.
    virtual HRESULT LeavePage() = 0;
    // Lets go of everything Embed made; a second call does nothing.
    virtual void UnEmbed() = 0;
};
