/*
 * These tests drive the browser host's parts directly, without a live control or a loaded page.
 * Events are built as COM argument lists and passed to the sink, which codes their URLs through
 * the pattern table and posts the codes to a message-only window, where the tests read them back
 * on the same thread. The sink gets its window, patterns and mode before the first event, and
 * remembers state from one event to the next. The other tests check the order of the steps that
 * leave a page, the answers the site and storage give to the control, and the results of a host
 * that has no control.
 */
#include <gtest/gtest.h>
#include <exdispid.h>

#include <string>
#include <vector>

#include "foundation/program_messages.h"
#include "foundation/win_handles.h"
#include "services/web_browser_host.h"

namespace {

// The names under .example are reserved and belong to no real site. The URLs in the rows must use
// these same hosts, because the pattern tables are built from them.
const PagePatternHosts TestHosts{L"login.yahoo.example", L"yahoo.example", L"www.flickr.example",
                                 L"www.facebook.example", L"facebook.example", L"login.facebook.example"};

UniqueWindow MessageWindow()
{
    // A message-only window is never shown and receives no broadcasts, so its queue is a quiet
    // place to collect posted notes.
    return UniqueWindow(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

// The page notes waiting for the window, in order.
std::vector<LPARAM> TakeNotes(HWND window)
{
    std::vector<LPARAM> codes;
    MSG msg;
    // The filter takes this one message and removes it, so the next row starts with an empty
    // queue. No waiting is needed: the sink posts from this thread, and a note is already queued
    // when Invoke returns.
    while (PeekMessageW(&msg, window, ServiceNoteMessage, ServiceNoteMessage, PM_REMOVE)) {
        EXPECT_EQ(NotePageOrResult, msg.wParam);
        codes.push_back(msg.lParam);
    }
    return codes;
}

// One event as the control raises it: the arguments in reverse order, the URL by reference.
struct Event {
    // ByReference wraps the string in a second VARIANT. PlainBstr carries the same text directly,
    // which the sink must treat as no URL.
    enum Url { NoUrl, ByReference, PlainBstr } url;
    // NotADispatch passes the same pointer as Top under another type tag, so only a check of the
    // tag can tell them apart. NoFrame leaves the argument out altogether.
    enum Frame { NoFrame, Top, Inner, NotADispatch } frame;
    DISPID id;
    const wchar_t* address;
};

// Builds the argument list for one event and returns what the sink answers. The string and both
// frame pointers are only lent for the length of the call: the string is freed right after Invoke,
// so the sink may not keep its address.
HRESULT Fire(CWBEvents2& sink, const Event& event, IDispatch* top, IDispatch* inner)
{
    BSTR address = SysAllocString(event.address ? event.address : L"");
    VARIANT urlValue;
    VariantInit(&urlValue);
    urlValue.vt = VT_BSTR;
    urlValue.bstrVal = address;
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    // Automation passes arguments last first. The events are declared as frame, then URL, so the
    // URL sits at index 0 and the frame at index 1.
    if (event.url == Event::ByReference) {
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &urlValue;
    } else if (event.url == Event::PlainBstr) {
        // This copies the VARIANT but not the string, so both share one BSTR. It is freed once at
        // the end, and the arguments must not be cleared as well.
        args[0] = urlValue;
    } else {
        args[0].vt = VT_I4;
    }
    UINT count = 1;
    if (event.frame != Event::NoFrame) {
        count = 2;
        args[1].vt = event.frame == Event::NotADispatch ? VT_UNKNOWN : VT_DISPATCH;
        args[1].pdispVal = event.frame == Event::Inner ? inner : top;
    }
    DISPPARAMS params{args, nullptr, count, 0};
    const HRESULT hr = sink.Invoke(event.id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    SysFreeString(address);
    return hr;
}

// A note needs two events from the same frame: a completed navigation, which makes the sink
// remember the frame, and then that frame's completed document. While a frame is remembered, a
// completed document from another frame adds one to the retry counter instead. In the row with no
// dispatch interface, two such documents come before the login page's own, giving a count of 2 and
// the single note 1.
TEST(BrowserEventSink, PostsTheTopFramesPageCodeOnce)
{
    constexpr DISPID Nav = DISPID_NAVIGATECOMPLETE2;
    constexpr DISPID Doc = DISPID_DOCUMENTCOMPLETE;
    const wchar_t* login = L"https://login.yahoo.example/config/login?api_key=K";
    const wchar_t* unknown = L"http://elsewhere.example/";
    const wchar_t* loggedOut = L"http://www.flickr.example/logout";
    struct Row {
        const char* name;
        SignInMode mode;
        std::vector<Event> events;
        std::vector<LPARAM> notes;
        // Stays 0 when a document completes while no frame is remembered, as after a note has been
        // posted.
        int retries;
    };
    const Row rows[] = {
        {"a top-level page", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Nav, login}, {Event::ByReference, Event::Top, Doc, login}}, {1}, 0},
        {"an inner frame counts a retry but posts nothing", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Nav, unknown},
          {Event::ByReference, Event::Inner, Nav, unknown},
          {Event::ByReference, Event::Inner, Doc, unknown},
          {Event::ByReference, Event::Top, Doc, loggedOut}},
         {4}, 1},
        {"a page without its navigation posts nothing", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Doc, login}}, {}, 0},
        {"each note forgets the top frame", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Nav, login},
          {Event::ByReference, Event::Top, Doc, login},
          {Event::ByReference, Event::Top, Doc, loggedOut},
          {Event::ByReference, Event::Top, Nav, loggedOut},
          {Event::ByReference, Event::Top, Doc, loggedOut}},
         {1, 4}, 0},
        {"no URL gives 5", SignInMode::Flickr,
         {{Event::NoUrl, Event::Top, Nav, nullptr}, {Event::NoUrl, Event::Top, Doc, nullptr}}, {5}, 0},
        {"a URL not passed by reference is no URL", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Nav, login}, {Event::PlainBstr, Event::Top, Doc, login}}, {5}, 0},
        {"a frame that is no dispatch interface posts nothing", SignInMode::Flickr,
         {{Event::ByReference, Event::Top, Nav, login},
          {Event::ByReference, Event::NotADispatch, Doc, unknown},
          {Event::ByReference, Event::NoFrame, Doc, unknown},
          {Event::ByReference, Event::Top, Doc, login}},
         {1}, 2},
        {"no mode posts nothing", SignInMode::None,
         {{Event::ByReference, Event::Top, Nav, login}, {Event::ByReference, Event::Top, Doc, login}}, {}, 0},
        {"Facebook's chain", SignInMode::Facebook,
         {{Event::ByReference, Event::Top, Nav, L"http://www.facebook.example/login.php?api_key=K"},
          {Event::ByReference, Event::Top, Doc, L"http://www.facebook.example/login.php?api_key=K"},
          {Event::ByReference, Event::Top, Nav, L"http://www.facebook.example/login.php?api_key=K"},
          {Event::ByReference, Event::Top, Doc, L"http://www.facebook.example/login.php?api_key=K"}},
         {1, 6}, 0},
    };
    const UniqueWindow notify = MessageWindow();
    ASSERT_TRUE(notify);
    CWBEvents2 top;  // frames are only compared: any dispatch interfaces serve
    CWBEvents2 inner;
    for (const Row& row : rows) {
        const PagePatternTable table = DefaultPagePatterns(row.mode, TestHosts);
        // Each row needs a new sink because codes depend on earlier pages: in Facebook's chain the
        // same address gives 1 the first time and 6 the second. The window is shared, so its notes
        // must be taken after every row, even where none are expected.
        CWBEvents2 sink;
        sink.SetNotifyWindow(notify.get());
        sink.SetPagePatterns(&table);
        sink.SetMode(row.mode);
        // The sink answers S_OK for events it ignores too; only the notes and the counter show
        // what it did with them.
        for (const Event& event : row.events)
            EXPECT_EQ(S_OK, Fire(sink, event, &top, &inner)) << row.name;
        EXPECT_EQ(row.notes, TakeNotes(notify.get())) << row.name;
        EXPECT_EQ(row.retries, sink.state().retryCounter) << row.name;
    }
}

TEST(BrowserEventSink, ComContract)
{
    CWBEvents2 sink;
    // A missing argument structure is an error, while a structure with no arguments, tried below,
    // is accepted and ignored.
    EXPECT_EQ(E_INVALIDARG, sink.Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr,
                                        nullptr, nullptr));
    VARIANT progress[2];
    VariantInit(&progress[0]);
    VariantInit(&progress[1]);
    progress[0].vt = progress[1].vt = VT_I4;
    DISPPARAMS params{progress, nullptr, 2, 0};
    EXPECT_EQ(S_OK, sink.Invoke(DISPID_PROGRESSCHANGE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    // The array pointer is null here, so the sink must look at the count before it reads an
    // argument.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, sink.Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    EXPECT_EQ(S_OK, sink.Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));

    const struct {
        const IID* iid;
        HRESULT hr;
    } rows[] = {{&DIID_DWebBrowserEvents2, S_OK}, {&IID_IDispatch, S_OK}, {&IID_IUnknown, S_OK},
                {&IID_IConnectionPoint, E_NOINTERFACE}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The pointer starts as a non-null value to prove that a refused query really clears it,
        // as COM requires.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(rows[i].hr, sink.QueryInterface(*rows[i].iid, &out)) << "row " << i;
        EXPECT_EQ(rows[i].hr == S_OK ? static_cast<void*>(static_cast<IDispatch*>(&sink)) : nullptr, out) << "row " << i;
    }
    // Starts at 5 so that the expected 0, meaning no type information, must have been written by
    // the call.
    UINT count = 5;
    EXPECT_EQ(S_OK, sink.GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    // Nothing to connect to: a sink without a control stays unconnected and lets go quietly.
    sink.Advise(nullptr);
    sink.Unadvise();
}

// A submit result of 1 means there is no such form, and only then are the links tried. Any other
// result, success or failure, is final. Links are clicked in table order until one succeeds; if
// none does, the last failure is returned.
TEST(BrowserHostLeavePage, FormZeroFirstThenSignedInLinksUntilOneClickWorks)
{
    struct Row {
        const char* name;
        bool flags[3];               // which LoginedFlag entries are present
        HRESULT submit;              // SubmitForm(0)
        std::vector<HRESULT> click;  // results of the clicks in their order
        HRESULT result;
        std::vector<std::wstring> clicked;
    };
    const Row rows[] = {
        {"form 0 is submitted", {true, true, true}, S_OK, {}, S_OK, {}},
        {"form 0 fails to submit", {true, true, true}, E_ACCESSDENIED, {}, E_ACCESSDENIED, {}},
        {"no form: the first link's click", {true, true, true}, 1, {S_OK}, S_OK, {L"one"}},
        {"a failing click tries the next", {true, true, true}, 1, {E_FAIL, S_OK}, S_OK, {L"one", L"two"}},
        {"all clicks fail: the last failure", {true, true, true}, 1, {E_FAIL, E_NOINTERFACE, E_POINTER}, E_POINTER,
         {L"one", L"two", L"three"}},
        {"absent entries are skipped", {false, true, false}, 1, {E_FAIL}, E_FAIL, {L"two"}},
        {"no entries: nothing to do", {false, false, false}, 1, {}, S_OK, {}},
    };
    for (const Row& row : rows) {
        PagePatternTable table;
        table.LoginedFlag1 = row.flags[0] ? L"one" : L"";
        table.LoginedFlag2 = row.flags[1] ? L"two" : L"";
        table.LoginedFlag3 = row.flags[2] ? L"three" : L"";
        std::vector<long> submitted;
        std::vector<std::wstring> clicked;
        // The submit and click actions are passed in as functions, so the order of the steps can
        // be tested with scripted results.
        const HRESULT result = LeavePageSteps(
            &table,
            [&](long position) {
                submitted.push_back(position);
                return row.submit;
            },
            [&](const std::wstring& fragment) {
                clicked.push_back(fragment);
                // The fragment is already in the list, so the first click reads result 0. With
                // E_FAIL and S_OK scripted, "one" fails, "two" succeeds and "three" is never
                // tried. A click beyond the script returns E_UNEXPECTED and also shows in the
                // list.
                return clicked.size() <= row.click.size() ? row.click[clicked.size() - 1] : E_UNEXPECTED;
            });
        EXPECT_EQ(row.result, result) << row.name;
        // Form 0 is tried exactly once in every row, including those that go on to the links.
        EXPECT_EQ(std::vector<long>{0}, submitted) << row.name;
        EXPECT_EQ(row.clicked, clicked) << row.name;
    }
}

TEST(BrowserHostSite, AnswersTheControlAboutTheHostWindow)
{
    const UniqueWindow host(CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 320, 200, nullptr, nullptr,
                                            nullptr, nullptr));
    ASSERT_TRUE(host);
    CWBClientSite site(host.get());
    const struct {
        const IID* iid;
        // With several base interfaces, one object has several addresses, so each row casts to the
        // exact base expected. IUnknown must be the one reached through IOleClientSite.
        void* expected;
    } rows[] = {
        {&IID_IUnknown, static_cast<IOleClientSite*>(&site)},
        {&IID_IOleClientSite, static_cast<IOleClientSite*>(&site)},
        {&IID_IOleInPlaceSite, static_cast<IOleInPlaceSite*>(&site)},
        {&IID_IOleInPlaceFrame, nullptr},
        {&IID_IOleContainer, nullptr},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(rows[i].expected ? S_OK : E_NOINTERFACE, site.QueryInterface(*rows[i].iid, &out)) << "row " << i;
        EXPECT_EQ(rows[i].expected, out) << "row " << i;
    }
    // The frame is not offered through QueryInterface, as the table above shows; the control gets
    // it only from GetWindowContext. A null document window tells it that the frame window serves
    // as both.
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position{}, clip{};
    // The fields are filled with wrong values first, so the checks below pass only if the site
    // overwrites them. The size is set by the caller, as OLE asks.
    OLEINPLACEFRAMEINFO info{sizeof info, TRUE, nullptr, reinterpret_cast<HACCEL>(1), 9};
    ASSERT_EQ(S_OK, site.GetWindowContext(&frame, &document, &position, &clip, &info));
    EXPECT_EQ(static_cast<IOleInPlaceFrame*>(&site), frame);
    EXPECT_EQ(nullptr, document);
    // A popup without a border has a client area as large as the window, hence 320 by 200 for both
    // rectangles.
    EXPECT_EQ(320, position.right);
    EXPECT_EQ(200, clip.bottom);
    EXPECT_EQ(host.get(), info.hwndFrame);
    EXPECT_FALSE(info.fMDIApp);
    EXPECT_EQ(0u, info.cAccelEntries);
    HWND window = nullptr;
    // GetWindow comes from IOleWindow, which the site and the frame interface both inherit; the
    // cast settles which one is asked.
    EXPECT_EQ(S_OK, static_cast<IOleInPlaceSite&>(site).GetWindow(&window));
    EXPECT_EQ(host.get(), window);
    IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
    EXPECT_EQ(E_NOTIMPL, site.GetMoniker(0, 0, &moniker));
    EXPECT_EQ(nullptr, moniker);

    CWBStorage storage;
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(E_NOTIMPL, storage.OpenStream(L"x", nullptr, 0, 0, &stream));
    EXPECT_EQ(nullptr, stream);
    void* any = reinterpret_cast<void*>(1);
    // The storage refuses a query even for IStorage, but Commit succeeds although nothing is
    // stored.
    EXPECT_EQ(E_NOINTERFACE, storage.QueryInterface(IID_IStorage, &any));
    EXPECT_EQ(nullptr, any);
    EXPECT_EQ(S_OK, storage.Commit(0));
}

// Every operation of a host without a control fails, and nothing is called through a null
// pointer; a control that cannot be made leaves the host so.
TEST(BrowserHostWithoutControl, EveryOperationFailsCleanly)
{
    const PagePatternTable table = DefaultPagePatterns(SignInMode::Facebook, TestHosts);
    // A class nobody registered: the control cannot be made.
    const CLSID missing = {0x6d1c2a51, 0x0b77, 0x4c43, {0x9a, 0x1e, 0x5e, 0x44, 0x2f, 0x80, 0x13, 0x07}};
    const UniqueWindow host(CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 320, 200, nullptr, nullptr,
                                            nullptr, nullptr));
    ASSERT_TRUE(host);
    // The first pass uses a host that was never embedded, the second one whose Embed has failed.
    // Both must give the same results, so a failed attempt may leave nothing half set up.
    for (const bool tried : {false, true}) {
        CWebBrowserHost browser(missing);
        if (tried) {
            EXPECT_EQ(-2, browser.Embed(host.get(), host.get()));
        }
        EXPECT_FALSE(browser.embedded()) << tried;
        browser.SetPagePatterns(&table);
        browser.SetMode(SignInMode::Facebook);
        // Navigate reports its own negative numbers, where the page operations below return
        // HRESULTs.
        EXPECT_EQ(-5, browser.Navigate(L"http://www.facebook.example/login.php")) << tried;
        EXPECT_EQ(E_POINTER, browser.FillLoginForm(nullptr, L"secret")) << tried;
        EXPECT_EQ(E_POINTER, browser.FillLoginForm(L"user", L"secret")) << tried;
        EXPECT_EQ(E_POINTER, browser.SubmitForm(0)) << tried;
        EXPECT_EQ(E_POINTER, browser.CheckForm(true)) << tried;
        // The argument is checked before the control here, so a null fragment gives E_INVALIDARG,
        // while a proper one gets as far as the missing control and gives E_POINTER.
        EXPECT_EQ(E_INVALIDARG, browser.ClickLink(nullptr)) << tried;
        EXPECT_EQ(E_POINTER, browser.ClickLink(L"logout")) << tried;
        EXPECT_EQ(E_POINTER, browser.ClickPatternLink()) << tried;
        EXPECT_EQ(E_POINTER, browser.LeavePage()) << tried;
        // Taking the control out must be harmless when there is none, and when it is done twice.
        browser.UnEmbed();
        browser.UnEmbed();
    }
}

}  // namespace
