// The hidden sign-in browser as the program has it: the WebBrowser control (the Internet Explorer
// browser object) hosted as a COM object in a window of the accounts dialog, with the three small
// objects its container must give it: the client site (CWBClientSite), the storage (CWBStorage)
// and the event sink (CWBEvents2), which turns every finished top-level page into the page note.
//
// Everything here runs on the GUI thread that made the control (it is apartment-threaded; its
// events arrive through that thread's message loop). The site, storage and sink count no
// references: the host alone makes and deletes them, and the control lets go of them when the
// host closes it.
//
// Under Wine the control's HTML engine (mshtml) needs Wine's Gecko, which our machines do not
// have; loading it would raise Wine's engine installer, a dialog that hangs an unattended run.
// tools/winenv.sh therefore runs everything with WINEDLLOVERRIDES="mscoree,mshtml=": the control
// is made and embedded, and a navigation ends without a document and without that dialog.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/win_handles.h"
#include "services/page_patterns.h"
#include "services/sign_in_browser.h"

// The storage the control is made with. It keeps nothing, so one instance serves every host.
class CWBStorage : public IStorage {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                           IStream** out) override;
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                                         IStream** out) override;
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                            IStorage** out) override;
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                                          DWORD reserved, IStorage** out) override;
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD count, const IID* exclude, SNB names, IStorage* destination) override;
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* name, IStorage* destination, const OLECHAR* newName,
                                            DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                           IEnumSTATSTG** out) override;
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* name) override;
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override;
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                              const FILETIME* modified) override;
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override;
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* out, DWORD flags) override;
};

// The control's client site, in-place site and frame, all in the host window.
class CWBClientSite : public IOleClientSite, public IOleInPlaceFrame, public IOleInPlaceSite {
public:
    explicit CWBClientSite(HWND host) : host_(host) {}
    virtual ~CWBClientSite() = default;

    // IUnknown: the client site and the in-place site; the frame only through GetWindowContext.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return S_OK; }

    // IOleWindow (of the frame and of the in-place site)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceUIWindow, IOleInPlaceFrame: nothing to negotiate in a hidden window.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_OK; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

private:
    HWND host_;
};

// The control's DWebBrowserEvents2 sink: recognises each finished top-level page by its URL
// (PageCodeOf) and posts the page note (ServiceNoteMessage, NotePageOrResult, code) to the notify
// window. Traces carry page addresses without their queries (TraceableUrl).
class CWBEvents2 : public IDispatch {
public:
    CWBEvents2() = default;
    virtual ~CWBEvents2();
    CWBEvents2(const CWBEvents2&) = delete;
    CWBEvents2& operator=(const CWBEvents2&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* out) override;
    // E_INVALIDARG without parameters; S_OK otherwise, whatever the event carried.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    // Connects to the control's DWebBrowserEvents2 connection point; a failure is only traced
    // (the sign-in then hears no pages). A null control does nothing.
    void Advise(IUnknown* control);
    void Unadvise();
    void SetNotifyWindow(HWND notify) { notify_ = notify; }
    void SetPagePatterns(const PagePatternTable* patterns) { patterns_ = patterns; }
    void SetMode(SignInMode mode) { mode_ = mode; }
    const PageSinkState& state() const { return state_; }

private:
    void OnDocumentComplete(const DISPPARAMS& params);

    ComPtr<IConnectionPoint> connection_;
    DWORD cookie_ = 0;
    HWND notify_ = nullptr;
    // The frame of the first NavigateComplete2 since the last note: compared, never called.
    const IDispatch* topFrame_ = nullptr;
    SignInMode mode_ = SignInMode::None;
    PageSinkState state_;
    const PagePatternTable* patterns_ = nullptr;
};

// LeavePage's order, over the host's own steps: form 0 is submitted when there is one; else the
// first link of a signed-in page (LoginedFlag1, 2, 3, the absent ones skipped) whose click does
// not fail in COM. 0 when form 0 was submitted; a failing result of the submit as it is; else
// the first click result of 0 or more, or the last failing one (0 when all three are absent).
HRESULT LeavePageSteps(const PagePatternTable* patterns, const std::function<HRESULT(long)>& submitForm,
                       const std::function<HRESULT(const std::wstring&)>& clickLink);

// The host of one sign-in's control. Results as SignInBrowser says; every operation that reaches
// into the page returns E_POINTER when no control is held or no document is loaded.
class CWebBrowserHost : public SignInBrowser {
public:
    // control: the class made by Embed, the WebBrowser unless a test asks for another.
    explicit CWebBrowserHost(const CLSID& control = CLSID_WebBrowser) : controlClass_(control) {}
    // The owner calls UnEmbed first; this only makes sure nothing is left.
    ~CWebBrowserHost() override { UnEmbed(); }
    CWebBrowserHost(const CWebBrowserHost&) = delete;
    CWebBrowserHost& operator=(const CWebBrowserHost&) = delete;

    int Embed(HWND host, HWND notify) override;
    void SetPagePatterns(const PagePatternTable* patterns) override;
    void SetMode(SignInMode mode) override;
    void SetNotifyWindow(HWND notify);
    // 1 asked for; -5 no control or no IWebBrowser2; -6 the URL could not be copied.
    int Navigate(const std::wstring& url) override;
    // Fills and submits only on the log-in host's own page (IsLoginPageUrl); on any other page,
    // as when a field or the form is missing, 0x88000080 and nothing is typed.
    HRESULT FillLoginForm(const wchar_t* user, const wchar_t* password) override;
    HRESULT SubmitForm(long position) override;
    HRESULT CheckForm(bool noSubmit) override;
    HRESULT ClickPatternLink() override;
    HRESULT ClickLink(const wchar_t* fragment) override;
    HRESULT LeavePage() override;
    void UnEmbed() override;

    bool embedded() const { return static_cast<bool>(control_); }

private:
    CLSID controlClass_;
    ComPtr<IOleObject> control_;
    std::unique_ptr<CWBEvents2> sink_;
    std::unique_ptr<CWBClientSite> site_;
    const PagePatternTable* patterns_ = nullptr;
    SignInMode mode_ = SignInMode::None;
};
