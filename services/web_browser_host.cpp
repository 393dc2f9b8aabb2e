/*
 * Hosts the WebBrowser control in a given window and works its page through the HTML object model.
 * Embed makes the site, the control and the event sink in that order; UnEmbed takes them apart
 * with the sink first and the site last, because site and sink count no references. Navigate only
 * starts a load: the outcome comes later through the sink's Invoke, which posts a page code to the
 * notify window. The form and link operations fetch the current document afresh through
 * DocumentOf, so no page object is kept between calls.
 */
#include "services/web_browser_host.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>

#include <new>

#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"
#include "services/service_errors.h"
#include "services/service_text.h"

namespace {

// One static instance can serve several hosts at once because it has no state, and its constant
// reference counts mean that no Release can delete it.
CWBStorage SharedStorage;

// A BSTR that frees itself; a secret's copy is wiped before it goes.
class Bstr {
public:
    // A null text gives a null BSTR, which text() reads as an empty string.
    explicit Bstr(const wchar_t* text, bool secret = false) : text_(SysAllocString(text)), secret_(secret) {}
    Bstr() = default;
    ~Bstr()
    {
        // The wipe must come before the free, while the memory is still ours. The length is in
        // bytes without the terminator: 8 characters give 16.
        if (text_ && secret_)
            SecureZeroMemory(text_, SysStringByteLen(text_));
        SysFreeString(text_);
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }
    // For out-parameters: the old string is freed first so that it does not leak, and the null
    // left behind makes a failed call read as empty.
    BSTR* put()
    {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    // The stored length is used rather than a search for the terminator, so characters after an
    // embedded null are kept.
    std::wstring text() const { return text_ ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
    bool secret_ = false;
};

// A VT_I4 owns no memory, so callers may pass the result as a temporary and never clear it.
VARIANT IntVariant(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The URL slot of NavigateComplete2 and DocumentComplete: a by-reference VARIANT holding a
// BSTR; none for anything else.
bool UrlOf(const VARIANT& slot, std::wstring& url)
{
    // All three tests are needed before bstrVal is read: the outer type makes pvarVal the valid
    // union member, and the inner type does the same for bstrVal.
    if (slot.vt != (VT_BYREF | VT_VARIANT) || !slot.pvarVal || slot.pvarVal->vt != VT_BSTR)
        return false;
    const BSTR text = slot.pvarVal->bstrVal;
    url = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    return true;
}

// Event arguments arrive in reverse order: for an event declared as (frame, URL), rgvarg[0] is the
// URL and rgvarg[1] the frame. The pointer is borrowed without a reference, so it is good for
// comparing only.
const IDispatch* FrameOf(const DISPPARAMS& params)
{
    if (params.cArgs < 2 || !params.rgvarg || params.rgvarg[1].vt != VT_DISPATCH)
        return nullptr;
    return params.rgvarg[1].pdispVal;
}

template <typename T>
HRESULT Query(IUnknown* from, REFIID iid, ComPtr<T>& out)
{
    const HRESULT hr = from->QueryInterface(iid, out.put_void());
    // A success that brings no object is turned into a failure, so callers may use out after
    // testing the result alone.
    if (SUCCEEDED(hr) && !out)
        return E_NOINTERFACE;
    return hr;
}

// The page's document as IHTMLDocument2; E_POINTER when there is no control or no document.
HRESULT DocumentOf(IOleObject* control, ComPtr<IHTMLDocument2>& document)
{
    if (!control)
        return E_POINTER;
    ComPtr<IWebBrowser2> browser;
    HRESULT hr = Query(control, IID_IWebBrowser2, browser);
    if (FAILED(hr))
        return hr;
    ComPtr<IDispatch> page;
    hr = browser->get_Document(page.put());
    if (FAILED(hr))
        return hr;
    // The control can succeed here with a null document, as before the first page has loaded;
    // without this test the next query would go through a null pointer.
    if (!page)
        return E_POINTER;
    // A loaded document that is not HTML fails here, and its error goes to the caller as it is.
    return Query(page.get(), IID_IHTMLDocument2, document);
}

// The form at position among the page's forms: S_OK with the form, S_FALSE when there is none.
HRESULT FormAt(IHTMLDocument2* document, long position, ComPtr<IHTMLFormElement>& form)
{
    ComPtr<IHTMLElementCollection> forms;
    HRESULT hr = document->get_forms(forms.put());
    if (FAILED(hr))
        return hr;
    if (!forms)
        return S_FALSE;
    ComPtr<IDispatch> item;
    // An integer in the first argument is taken as a zero-based index. With two forms on the page,
    // positions 0 and 1 give a form, and position 2 gives no item and so S_FALSE.
    hr = forms->item(IntVariant(position), IntVariant(position), item.put());
    if (FAILED(hr))
        return hr;
    if (!item)
        return S_FALSE;
    return Query(item.get(), IID_IHTMLFormElement, form);
}

// Gives a log-in field its text the way typing does: an input's value (its inner text is not
// what a form sends), else the element's "value" attribute.
HRESULT FillField(IHTMLElement* field, const Bstr& text)
{
    ComPtr<IHTMLInputElement> input;
    // Only a failed query falls through to the attribute; once the field is known to be an input,
    // a failing put_value is the final result.
    if (SUCCEEDED(Query(field, IID_IHTMLInputElement, input)))
        return input->put_value(text.get());
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text.get();  // borrowed: not cleared
    const Bstr name(L"value");
    return field->setAttribute(name.get(), value, 0);
}

// Every way of not finding the field ends in the one code LoginFormMissingError, including an
// absent table entry, which is refused before the page is asked.
HRESULT FieldById(IHTMLDocument3* document, const std::wstring& id, ComPtr<IHTMLElement>& field)
{
    if (id.empty())
        return static_cast<HRESULT>(LoginFormMissingError);
    const Bstr name(id.c_str());
    const HRESULT hr = document->getElementById(name.get(), field.put());
    return FAILED(hr) || !field ? static_cast<HRESULT>(LoginFormMissingError) : S_OK;
}

}  // namespace

// --- CWBStorage: a storage that stores nothing ---

HRESULT CWBStorage::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

// The storage methods that should hand out an object null the caller's pointer before they refuse,
// so no stale pointer can be taken for a stream or storage.
HRESULT CWBStorage::CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBStorage::OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBStorage::CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBStorage::OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

// Operations that return no object report success without doing anything, so a control that saves
// its state can carry on although nothing is kept.
HRESULT CWBStorage::CopyTo(DWORD, const IID*, SNB, IStorage*) { return S_OK; }
HRESULT CWBStorage::MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) { return S_OK; }
HRESULT CWBStorage::Commit(DWORD) { return S_OK; }
HRESULT CWBStorage::Revert() { return S_OK; }

HRESULT CWBStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBStorage::DestroyElement(const OLECHAR*) { return S_OK; }
HRESULT CWBStorage::RenameElement(const OLECHAR*, const OLECHAR*) { return S_OK; }
HRESULT CWBStorage::SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) { return S_OK; }
HRESULT CWBStorage::SetClass(REFCLSID) { return S_OK; }
HRESULT CWBStorage::SetStateBits(DWORD, DWORD) { return S_OK; }
HRESULT CWBStorage::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }

// --- CWBClientSite ---

HRESULT CWBClientSite::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Several bases bring their own IUnknown, so one of them must be picked: IUnknown always
    // answers with the IOleClientSite pointer, which keeps the object's COM identity stable. No
    // AddRef is needed, as the count is constant.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        *out = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceSite))
        *out = static_cast<IOleInPlaceSite*>(this);
    else
        *out = nullptr;
    return *out ? S_OK : E_NOINTERFACE;
}

HRESULT CWBClientSite::GetMoniker(DWORD, DWORD, IMoniker** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBClientSite::GetContainer(IOleContainer** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CWBClientSite::GetWindow(HWND* out)
{
    if (!out)
        return E_POINTER;
    *out = host_;
    return S_OK;
}

HRESULT CWBClientSite::GetBorder(LPRECT border)
{
    // The whole host window: the control asks for no tools around it.
    if (border)
        GetClientRect(host_, border);
    return S_OK;
}

HRESULT CWBClientSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                        LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    if (frame)
        *frame = static_cast<IOleInPlaceFrame*>(this);
    // A null document window tells the control that the frame window is also its document window.
    if (document)
        *document = nullptr;
    RECT client{};
    GetClientRect(host_, &client);
    if (position)
        *position = client;
    // Position and clip are the same rectangle, so the control fills the host's client area and
    // nothing of it is cut off.
    if (clip)
        *clip = client;
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = host_;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

// --- CWBEvents2 ---

CWBEvents2::~CWBEvents2()
{
    // A sink the control still held would be called after it is gone.
    Unadvise();
}

HRESULT CWBEvents2::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // IUnknown too: COM asks every object for it, and a connection point may compare identities.
    if (IsEqualIID(iid, DIID_DWebBrowserEvents2) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IUnknown)) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Zero means no type information, in line with the refusals of GetTypeInfo and GetIDsOfNames
// below. The control needs none of them: it calls Invoke with the fixed ids of DWebBrowserEvents2.
HRESULT CWBEvents2::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CWBEvents2::GetTypeInfo(UINT, LCID, ITypeInfo** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CWBEvents2::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT CWBEvents2::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    if (!params)
        return E_INVALIDARG;
    // The control calls in from its own code: nothing may escape back into it.
    return GuardedCall(L"CWBEvents2::Invoke", S_OK, [&] {
        const DISPPARAMS& p = *params;
        const VARIANT* args = p.cArgs > 0 ? p.rgvarg : nullptr;
        switch (id) {
        case DISPID_PROGRESSCHANGE:
            // The arguments are reversed here too: the maximum is in slot 0 and the progress in
            // slot 1. Each type is tested before lVal is read.
            if (args && args[0].vt == VT_I4)
                TraceFormat(L"******ProgressMax = %d******\r\n", args[0].lVal);
            if (args && p.cArgs >= 2 && args[1].vt == VT_I4)
                TraceFormat(L"******Progress = %d******\r\n", args[1].lVal);
            break;
        case DISPID_NAVIGATECOMPLETE2: {
            std::wstring url;
            if (args && UrlOf(args[0], url))
                TraceFormat(L"******DISPID_NAVIGATECOMPLETE2:%s******\r\n", TraceableUrl(url).c_str());
            const IDispatch* frame = FrameOf(p);
            // Only the first frame since the last note is kept, since the top-level page completes
            // its navigation before its inner frames do. Later inner frames must not replace it,
            // or the page's own completion would not be recognised.
            if (frame && !topFrame_)
                topFrame_ = frame;
            break;
        }
        case DISPID_DOCUMENTCOMPLETE:
            OnDocumentComplete(p);
            break;
        default:
            break;
        }
        return S_OK;
    });
}

void CWBEvents2::OnDocumentComplete(const DISPPARAMS& params)
{
    // Stays the code when the event carries no readable URL, so a top-level page is still
    // reported, as failed.
    int code = PageFailed;
    std::wstring url;
    if (params.cArgs > 0 && params.rgvarg && UrlOf(params.rgvarg[0], url)) {
        TraceFormat(L"******DOCUMENTCOMPLETE:%s******\r\n", TraceableUrl(url).c_str());
        // Worked out for inner frames too: their pages count as retries.
        code = PageCodeOf(patterns_, mode_, state_, url);
    }
    const IDispatch* frame = FrameOf(params);
    // Inner frames finish before the page that holds them. For a page with one inner frame, the
    // frame's completion differs from topFrame_ and returns here; the page's own completion
    // matches and posts the single note.
    if (!frame || !topFrame_ || frame != topFrame_ || mode_ == SignInMode::None)
        return;
    // Cleared so that the next navigation can set its own top frame; a second completion without a
    // new NavigateComplete2 then posts nothing.
    topFrame_ = nullptr;
    // Posted, not sent: the client acts on the note after this event has returned, so it may
    // navigate or call UnEmbed without deleting the sink under its own running call.
    if (notify_)
        PostMessageW(notify_, ServiceNoteMessage, NotePageOrResult, code);
}

// Call it once per connection, with Unadvise before another: a second call would overwrite the
// cookie that the first connection needs to be ended.
void CWBEvents2::Advise(IUnknown* control)
{
    if (!control)
        return;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    if (FAILED(Query(control, IID_IConnectionPointContainer, container)) ||
        FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.put())) || !point) {
        TraceFormat(L"The browser's events cannot be connected\r\n");
        return;
    }
    DWORD cookie = 0;
    if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) {
        TraceFormat(L"The browser's events cannot be connected\r\n");
        return;
    }
    // Stored only after the connection succeeded, so Unadvise does nothing on a sink that was
    // never connected.
    connection_ = point;
    cookie_ = cookie;
}

void CWBEvents2::Unadvise()
{
    if (!connection_)
        return;
    if (FAILED(connection_->Unadvise(cookie_)))
        TraceFormat(L"The browser's events cannot be disconnected\r\n");
    // Forgotten even when disconnecting failed, so the call from UnEmbed and the later one from
    // the destructor do not try the same cookie twice.
    connection_.reset();
    cookie_ = 0;
}

// --- LeavePage's order ---

HRESULT LeavePageSteps(const PagePatternTable* patterns, const std::function<HRESULT(long)>& submitForm,
                       const std::function<HRESULT(const std::wstring&)>& clickLink)
{
    const HRESULT submitted = submitForm(0);
    // 1 is SubmitForm's word for no such form and the only result that leads on to the links.
    // Other success codes become S_OK, and a failure, such as no document, ends the attempt.
    if (submitted != 1)
        return FAILED(submitted) ? submitted : S_OK;
    if (!patterns)
        return S_OK;
    HRESULT last = S_OK;
    // With flag 1 absent, flag 2's click failing and flag 3's click returning 0, the result is 0;
    // if flag 3 fails as well, its error is returned.
    for (const std::wstring* flag : {&patterns->LoginedFlag1, &patterns->LoginedFlag2, &patterns->LoginedFlag3}) {
        if (flag->empty())
            continue;
        last = clickLink(*flag);
        if (last >= 0)
            return last;
    }
    return last;
}

// --- CWebBrowserHost ---

int CWebBrowserHost::Embed(HWND host, HWND notify)
{
    // A repeated Embed starts from nothing: the old sink, control and site go before the new site
    // is made.
    UnEmbed();
    site_.reset(new (std::nothrow) CWBClientSite(host));
    if (!site_)
        return -2;
    // The site must exist already, because the control is given it at creation and may call it
    // from then on.
    if (FAILED(OleCreate(controlClass_, IID_IOleObject, OLERENDER_DRAW, nullptr, site_.get(), &SharedStorage,
                         control_.put_void())) ||
        !control_)
        return -2;
    control_->SetHostNames(L"My Host Name", nullptr);
    RECT client{};
    GetClientRect(host, &client);
    // Showing the object activates it in place, during which it asks the site for the window and
    // rectangles. From here on a failure undoes everything through UnEmbed.
    if (FAILED(OleSetContainedObject(control_.get(), TRUE)) ||
        FAILED(control_->DoVerb(OLEIVERB_SHOW, nullptr, site_.get(), -1, host, &client))) {
        UnEmbed();
        return -3;
    }
    ComPtr<IWebBrowser2> browser;
    if (FAILED(Query(control_.get(), IID_IWebBrowser2, browser))) {
        UnEmbed();
        return -3;
    }
    browser->put_Left(0);
    browser->put_Top(0);
    // A client rectangle starts at 0,0, so right and bottom are the width and height: for an 800
    // by 600 client area they are 800 and 600.
    browser->put_Width(client.right);
    browser->put_Height(client.bottom);
    sink_.reset(new (std::nothrow) CWBEvents2);
    if (!sink_) {
        UnEmbed();
        return -3;
    }
    // The new sink knows nothing yet, so the table and mode kept by the host are handed on.
    // SetPagePatterns and SetMode may therefore be called before Embed, and their values survive a
    // new Embed.
    sink_->Advise(control_.get());
    sink_->SetNotifyWindow(notify);
    sink_->SetPagePatterns(patterns_);
    sink_->SetMode(mode_);
    return 0;
}

void CWebBrowserHost::SetPagePatterns(const PagePatternTable* patterns)
{
    patterns_ = patterns;
    if (sink_)
        sink_->SetPagePatterns(patterns);
}

void CWebBrowserHost::SetMode(SignInMode mode)
{
    mode_ = mode;
    if (sink_)
        sink_->SetMode(mode);
}

// Unlike the table and the mode, the window is not kept by the host: without a sink the call has
// no effect, and Embed brings its own window.
void CWebBrowserHost::SetNotifyWindow(HWND notify)
{
    if (sink_)
        sink_->SetNotifyWindow(notify);
}

int CWebBrowserHost::Navigate(const std::wstring& url)
{
    if (!control_)
        return -5;
    ComPtr<IWebBrowser2> browser;
    if (FAILED(Query(control_.get(), IID_IWebBrowser2, browser)))
        return -5;
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    if (!target.bstrVal)
        return -6;
    // An empty variant stands for each optional argument left out: flags, target frame, post data
    // and headers.
    VARIANT none;
    VariantInit(&none);
    // The page arrives later, as the sink's events; what Navigate2 says is not the page's fate.
    browser->Navigate2(&target, &none, &none, &none, &none);
    // An input argument stays the caller's, so the URL copy is freed here.
    VariantClear(&target);
    return 1;
}

HRESULT CWebBrowserHost::FillLoginForm(const wchar_t* user, const wchar_t* password)
{
    if (!user || !password)
        return E_POINTER;
    ComPtr<IHTMLDocument2> document;
    HRESULT hr = DocumentOf(control_.get(), document);
    if (FAILED(hr))
        return hr;
    // The password goes only to the service's own log-in page, never to a page that merely
    // carries the pattern somewhere in its address.
    Bstr address;
    // An address that cannot be read counts as a wrong page. This test stands before any field is
    // looked up or filled.
    if (FAILED(document->get_URL(address.put())) || !IsLoginPageUrl(patterns_, address.text()))
        return static_cast<HRESULT>(LoginFormMissingError);
    ComPtr<IHTMLDocument3> fields;
    hr = Query(document.get(), IID_IHTMLDocument3, fields);
    if (FAILED(hr))
        return hr;
    ComPtr<IHTMLElement> userField;
    ComPtr<IHTMLElement> passwordField;
    if (FAILED(FieldById(fields.get(), patterns_->Username, userField)) ||
        FAILED(FieldById(fields.get(), patterns_->Password, passwordField)))
        return static_cast<HRESULT>(LoginFormMissingError);
    // Both fields and the form are found before the first one is filled, so a page that lacks any
    // of them is left untouched.
    ComPtr<IHTMLFormElement> form;
    hr = FormAt(document.get(), static_cast<long>(patterns_->LoginIndex), form);
    if (hr != S_OK)
        return static_cast<HRESULT>(LoginFormMissingError);
    hr = FillField(userField.get(), Bstr(user));
    if (FAILED(hr))
        return hr;
    // The temporary copy lives until the end of this statement and is wiped as it goes.
    hr = FillField(passwordField.get(), Bstr(password, true));
    if (FAILED(hr))
        return hr;
    hr = form->submit();
    // Every success of submit is reported as 1, the interface's value for a submitted log-in; a
    // failure keeps its own code.
    return SUCCEEDED(hr) ? 1 : hr;
}

HRESULT CWebBrowserHost::SubmitForm(long position)
{
    ComPtr<IHTMLDocument2> document;
    HRESULT hr = DocumentOf(control_.get(), document);
    if (FAILED(hr))
        return hr;
    ComPtr<IHTMLFormElement> form;
    hr = FormAt(document.get(), position, form);
    if (FAILED(hr))
        return hr;
    // A missing form is an answer, not an error: CheckForm and LeavePageSteps both rely on this 1.
    if (hr == S_FALSE)
        return 1;
    return form->submit();
}

HRESULT CWebBrowserHost::CheckForm(bool noSubmit)
{
    // When submitting is wanted, SubmitForm does both the check and the submit, and its 1 for a
    // missing form is also this method's. Without a table, the first form is meant.
    if (!noSubmit)
        return SubmitForm(patterns_ ? static_cast<long>(patterns_->AuthIndex) : 0);
    ComPtr<IHTMLDocument2> document;
    HRESULT hr = DocumentOf(control_.get(), document);
    if (FAILED(hr))
        return hr;
    ComPtr<IHTMLFormElement> form;
    hr = FormAt(document.get(), patterns_ ? static_cast<long>(patterns_->AuthIndex) : 0, form);
    if (FAILED(hr))
        return hr;
    return hr == S_FALSE ? 1 : S_OK;
}

HRESULT CWebBrowserHost::ClickPatternLink()
{
    static const std::wstring none;
    // Without a table the fragment is empty, which PatternIn matches nowhere, so no link is
    // clicked.
    return ClickLink(patterns_ ? patterns_->LoginoutRef.c_str() : none.c_str());
}

HRESULT CWebBrowserHost::ClickLink(const wchar_t* fragment)
{
    if (!fragment)
        return E_INVALIDARG;
    ComPtr<IHTMLDocument2> document;
    HRESULT hr = DocumentOf(control_.get(), document);
    // Outside the two services' modes nothing is clicked, and the successful document lookup is
    // the result.
    if (FAILED(hr) || (mode_ != SignInMode::Flickr && mode_ != SignInMode::Facebook))
        return hr;
    ComPtr<IHTMLElementCollection> links;
    hr = document->get_links(links.put());
    if (FAILED(hr) || !links)
        return hr;
    long count = 0;
    hr = links->get_length(&count);
    if (FAILED(hr))
        return hr;
    for (long i = 0; i < count; ++i) {
        ComPtr<IDispatch> item;
        hr = links->item(IntVariant(i), IntVariant(i), item.put());
        if (FAILED(hr))
            return hr;
        // Image-map areas are links too; only anchors count.
        ComPtr<IHTMLAnchorElement> anchor;
        if (!item || FAILED(Query(item.get(), IID_IHTMLAnchorElement, anchor)))
            continue;
        Bstr href;
        hr = anchor->get_href(href.put());
        if (FAILED(hr))
            return hr;
        // A case-sensitive substring test: the fragment "signout" matches "/account/signout?x=1"
        // but not "/account/SignOut".
        if (!PatternIn(href.text(), fragment))
            continue;
        ComPtr<IHTMLElement> element;
        hr = Query(item.get(), IID_IHTMLElement, element);
        // The first match ends the search, even when its click fails; later links with the same
        // fragment are not tried.
        return FAILED(hr) ? hr : element->click();
    }
    // No matching link is not an error, so a caller cannot tell this result from a click that
    // returned S_OK.
    return S_OK;
}

HRESULT CWebBrowserHost::LeavePage()
{
    return LeavePageSteps(
        patterns_, [this](long position) { return SubmitForm(position); },
        [this](const std::wstring& fragment) { return ClickLink(fragment.c_str()); });
}

void CWebBrowserHost::UnEmbed()
{
    // The sink is disconnected while the control is still there to be told; deleting it first
    // would leave the control with a dangling pointer.
    if (sink_) {
        sink_->Unadvise();
        sink_.reset();
    }
    if (control_) {
        control_->Close(OLECLOSE_NOSAVE);
        // The site goes next: the control must not keep it.
        control_->SetClientSite(nullptr);
        control_.reset();
    }
    // Last, since the control may call its site while it closes. This also removes a site left
    // without a control when OleCreate failed.
    site_.reset();
}
