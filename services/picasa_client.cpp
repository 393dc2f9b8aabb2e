/*
 * Signs a user in to Picasa, keeps the album list and uploads photos. A typed log-in goes from
 * SignIn to a worker job, whose posted note brings OnNotify to take over the token and store it; a
 * stored log-in goes through Login and RestoreLogin, which read that token back. Either way
 * CurrentSession turns user name and token into the header and path that the album and upload
 * calls send. GetAlbums and CreateAlbum maintain albums_ and target_, and UploadPhoto reads them
 * to choose its album.
 */
#include "services/picasa_client.h"

#include <ctime>
#include <utility>

#include "foundation/guarded_call.h"
#include "services/service_text.h"

namespace {

// Registry value names under one account's key: "Record" holds the user name and password,
// "session" the token.
constexpr wchar_t SessionValue[] = L"session";
constexpr wchar_t RecordValue[] = L"Record";
// The same numbers as SignedInNote and SignInFailedNote in the base class's header.
constexpr LPARAM SignedInCode = 4;
constexpr LPARAM SignInFailedCode = 5;

}  // namespace

// What the sign-in job shares with the client; the job holds its own reference.
struct CPicasa::SignInState {
    std::wstring user;
    std::wstring password;
    PicasaSettings settings;
    HWND notify = nullptr;
    // A manual-reset event, so it stays set once the job ends. SignIn and OnNotify both test it
    // with a zero wait, and an auto-reset event would be used up by the first test.
    UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Written by the job before it sets done and posts its note, read by the client after.
    std::string token;
    int error = 0;
};

CPicasa::CPicasa(PicasaSettings settings, AccountStore store)
    : settings_(std::move(settings)), store_(std::move(store))
{
    // Read from settings_, since the parameter has been moved from by now.
    timeouts_ = settings_.timeouts;
}

CPicasa::~CPicasa() { Close(); }

int CPicasa::Login(const UploadAccount* account)
{
    if (!account)
        return E_POINTER;
    if (account->type != static_cast<int>(ServiceType::Picasa))
        return E_INVALIDARG;
    if (RestoreLogin(*account) != 1)
        return E_FAIL;
    // RestoreLogin does not touch the credentials when a token is already held, so they are
    // checked here as well.
    const Credentials signedIn = credentials();
    return !signedIn.user.empty() && !signedIn.password.empty() && HasToken() ? S_OK : E_FAIL;
}

// Gives 1 when the albums could be listed, -10 for a missing or unreadable stored value, -20 when
// the stored user name or password differs from the account's, and -30 when the listing fails.
// With a token already in hand it goes straight to the listing, which also proves that the service
// still accepts the token.
int CPicasa::RestoreLogin(const UploadAccount& account)
{
    if (!HasToken()) {
        if (account.number == -1)
            return -10;
        const std::wstring key = store_.AccountKey(account.number);
        std::vector<std::wstring> record;
        if (!ReadProtectedStrings(record, 2, HKEY_CURRENT_USER, key, RecordValue))
            return -10;
        if (record[0] != account.userName || record[1] != account.password)
            return -20;
        SetCredentials(record[0].c_str(), record[1].c_str());
        std::vector<std::wstring> session;
        if (!ReadProtectedStrings(session, 1, HKEY_CURRENT_USER, key, SessionValue))
            return -10;
        // The stored value is the bare token. Putting "Auth=" before it lets the reply parser
        // apply the same checks as to a fresh one, so an empty or unprintable value ends as -10.
        const std::optional<std::string> token = ParseClientLoginReply("Auth=" + WideToUtf8(session[0]));
        if (!token)
            return -10;
        const CriticalSectionLock hold(dataLock_);
        token_ = *token;
        accountNumber_ = account.number;
    }
    return GetAlbums() == 1 ? 1 : -30;
}

int CPicasa::Attach(HWND notify, HWND /*host*/)
{
    notify_ = notify;
    return 1;
}

int CPicasa::SignIn(const wchar_t* user, const wchar_t* password, int accountIndex)
{
    {
        // OnNotify stores the token under this account's key when the job succeeds.
        const CriticalSectionLock hold(dataLock_);
        accountNumber_ = accountIndex;
    }
    if (!SetCredentials(user, password)) {
        // Recorded before the note is posted, because OnNotify answers the note with this error.
        error_.store(WrongCredentialsError);
        PostMessageW(notify_, ServiceNoteMessage, NotePageOrResult, SignInFailedCode);
        return E_INVALIDARG;
    }
    // A sign-in still under way refuses the next; a finished one (a failed one the user tries
    // again) makes way for it.
    const bool running = signIn_ && WaitForSingleObject(signIn_->done.get(), 0) != WAIT_OBJECT_0;
    // An error that OnNotify has not yet collected also refuses the attempt; handling the failure
    // note clears it.
    if (error_.load() != 0 || running) {
        PostMessageW(notify_, ServiceNoteMessage, NotePageOrResult, SignInFailedCode);
        return E_FAIL;
    }
    auto state = std::make_shared<SignInState>();
    // The job works on its own copies, so it needs neither the caller's strings nor this object.
    const Credentials typed = credentials();
    state->user = typed.user;
    state->password = typed.password;
    state->settings = settings_;
    state->notify = notify_;
    if (!state->done)
        return E_FAIL;
    const bool posted = signInWorker_.Post([state](CancelToken& cancel) {
        GuardedCall(L"Picasa ClientLogin", [&state, &cancel] {
            HttpRequest request;
            request.verb = L"POST";
            request.endpoint = state->settings.auth;
            request.path = Utf8ToWideLenient(ClientLoginPath);
            request.headers = L"Content-type: application/x-www-form-urlencoded\r\n";
            request.body.push_back(BodyPart{ClientLoginBody(state->user, state->password, state->settings.source), {}});
            const HttpReply reply = HttpExchange(request, state->settings.timeouts, &cancel);
            std::optional<std::string> token;
            // An incomplete reply is not parsed, since its token might be cut short.
            if (reply.status == 200 && reply.complete)
                token = ParseClientLoginReply(reply.body);
            // An empty token marks failure. A 200 reply without a usable token falls through to
            // OtherServiceError.
            if (token)
                state->token = *token;
            else if (reply.status == 403)
                state->error = WrongCredentialsError;
            else if (reply.status == NoReply || reply.status == CancelledStatus)
                state->error = NoConnectionError;
            else
                state->error = OtherServiceError;
        });
        // Whatever happened, the sign-in is over and says so.
        SetEvent(state->done.get());
        // Posted after the event is set: in the other order OnNotify could find the job unfinished
        // and drop the token.
        PostMessageW(state->notify, ServiceNoteMessage, NotePageOrResult,
                     state->token.empty() ? SignInFailedCode : SignedInCode);
    });
    if (!posted)
        return E_FAIL;
    // Kept once the job is accepted. The job may finish before this line, but its note is handled
    // on this same thread, so OnNotify runs after the assignment.
    signIn_ = state;
    return 0;
}

int CPicasa::Close()
{
    // Never waits: the sign-in and any run in flight end alone.
    signInWorker_.Cancel();
    Cancel();
    return 1;
}

// Gives 2 when a token was taken over, the error code for a failure note (0 if none is recorded),
// and -1 for anything else.
int CPicasa::OnNotify(WPARAM kind, LPARAM code)
{
    if (kind != NotePageOrResult)
        return -1;
    // The sign-in job's results, once it has written them.
    const bool finished = signIn_ && WaitForSingleObject(signIn_->done.get(), 0) == WAIT_OBJECT_0;
    if (code == SignedInCode && finished && !signIn_->token.empty()) {
        int account = -1;
        {
            // Token and account number are handled under one lock, and the registry is written
            // after its release.
            const CriticalSectionLock hold(dataLock_);
            token_ = signIn_->token;
            account = accountNumber_;
        }
        // A failed store is just traced: the token already works for this client, so the result is
        // still 2.
        if (account < 0 ||
            !WriteProtectedStrings({Utf8ToWideLenient(signIn_->token)}, HKEY_CURRENT_USER, store_.AccountKey(account),
                                   SessionValue))
            TraceFormat(L"Picasa: store session info failed!\r\n");
        return 2;
    }
    if (code == SignInFailedCode) {
        // Taking the error resets it to 0, which lets the next SignIn pass its check. The job's
        // own error wins over this one and is also reported once.
        int error = error_.exchange(0);
        if (finished && signIn_->error)
            error = std::exchange(signIn_->error, 0);
        return error;
    }
    return -1;
}

bool CPicasa::SaveAccount(UploadAccount& account)
{
    // Login refuses an account of another type, so the type is set before saving.
    account.type = static_cast<int>(ServiceType::Picasa);
    return store_.SaveAccount(account);
}

bool CPicasa::HasToken() const
{
    const CriticalSectionLock hold(dataLock_);
    return !token_.empty();
}

std::vector<CPicasaAlbum> CPicasa::albums() const
{
    const CriticalSectionLock hold(dataLock_);
    return albums_;
}

void CPicasa::SelectAlbum(int index)
{
    // The index is stored unchecked; UploadPhoto tests its range.
    const CriticalSectionLock hold(dataLock_);
    target_ = index;
}

int CPicasa::targetAlbum() const
{
    const CriticalSectionLock hold(dataLock_);
    return target_;
}

CPicasa::Session CPicasa::CurrentSession() const
{
    const Credentials signedIn = credentials();
    const CriticalSectionLock hold(dataLock_);
    // The texts are built even without a user or token and are then not empty, so callers must
    // test the two flags. A user "a b" gives the path "/data/feed/api/user/a%20b".
    return {L"Authorization: GoogleLogin auth=" + Utf8ToWideLenient(token_) + L"\r\n",
            L"/data/feed/api/user/" + Utf8ToWideLenient(EncodePathSegment(signedIn.user)),
            !signedIn.user.empty(), !token_.empty()};
}

int CPicasa::GetAlbums()
{
    const Session session = CurrentSession();
    if (!session.hasUser || !session.hasToken)
        return 0;
    HttpRequest request;
    request.endpoint = settings_.data;
    request.path = session.userPath;
    request.headers = session.authorization;
    int status = 0;
    const std::shared_ptr<CancelToken> run = StartRun();
    const XmlDocPtr feed = HttpRequestXml(request, timeouts_, &status, run.get());
    std::optional<std::vector<CPicasaAlbum>> albums = status == 200 ? ParseAlbumFeed(feed.get()) : std::nullopt;
    if (!albums)
        return 0;
    const CriticalSectionLock hold(dataLock_);
    // Reached after a good parse, so a failed refresh keeps the old list and target. The target is
    // reset because an old index could point at a different album in the new list.
    albums_ = std::move(*albums);
    albumCount_ = static_cast<int>(albums_.size());
    target_ = -1;
    return 1;
}

int CPicasa::CreateAlbum(const wchar_t* title, const wchar_t* summary, const wchar_t* location,
                         const wchar_t* keywords, int access, bool commentsOn)
{
    const Session session = CurrentSession();
    if (!session.hasUser)
        return -6;
    if (!session.hasToken)
        return -4;
    static const wchar_t* const AccessNames[] = {L"private", L"public", L"all"};
    CPicasaAlbum album;
    album.title = title ? title : L"";
    album.summary = summary ? summary : L"";
    album.location = location ? location : L"";
    album.keywords = keywords ? keywords : L"";
    // 1 gives "public"; a value outside 0 to 2, such as 3, gives an empty text.
    album.access = access >= 0 && access < 3 ? AccessNames[access] : L"";
    album.commenting = commentsOn ? L"true" : L"false";
    album.timestamp = MakeTimestamp(static_cast<int64_t>(std::time(nullptr)));
    // Cleared before the exchange, so that after a failure uploads go to the default album and not
    // to the one chosen earlier.
    SelectAlbum(-1);
    int status = 0;
    const std::shared_ptr<CancelToken> run = StartRun();
    const XmlDocPtr reply = PostData(settings_.data, session.userPath,
                                     session.authorization + L"Content-Type: application/atom+xml\r\n",
                                     {{AlbumEntryXml(album), L""}}, &status, run.get());
    SetError(status);
    if (status != 201)
        return status;
    const std::optional<std::wstring> id = ParseCreatedAlbumId(reply.get());
    // The album was created, but without its id no upload could address it, so it is not listed.
    if (!id)
        return -8;
    album.id = *id;
    const CriticalSectionLock hold(dataLock_);
    albums_.push_back(std::move(album));
    albumCount_ = static_cast<int>(albums_.size());
    // The new album is the last entry: with three albums the target is 2.
    target_ = albumCount_ - 1;
    return status;
}

int CPicasa::UploadPhoto(const wchar_t* path, const wchar_t* title, const wchar_t* summary)
{
    if (!ready_.load())
        return CancelledStatus;
    const std::shared_ptr<CancelToken> run = StartRun();
    if (!title)
        return -7;
    std::wstring extension;
    // A null path becomes an empty name and is refused with -3, so path is not null below.
    if (const int refused = PhotoExtension(path ? path : L"", extension))
        return refused;
    const Session session = CurrentSession();
    std::wstring album = L"default";
    {
        const CriticalSectionLock hold(dataLock_);
        // An index out of range, -1 included, leaves "default" as the album.
        if (target_ >= 0 && target_ < static_cast<int>(albums_.size()))
            album = albums_[target_].id;
    }
    const std::wstring summaryText = summary ? summary : L"";
    const PhotoUploadFrame frame = MakeUploadFrame(title, summary ? &summaryText : nullptr, extension);
    std::vector<BodyPart> body{{frame.head, L""}, {"", path}, {frame.tail, L""}};
    // The file must add at least one byte. The tail is 19 bytes, so with a head of 600 the length
    // has to exceed 619.
    const int64_t length = BodyLength(body);
    if (length <= static_cast<int64_t>(frame.head.size() + frame.tail.size()))
        return -1;  // missing, unreadable, empty or too big for one request
    // The boundary named here must match the delimiter lines that MakeUploadFrame writes.
    const std::wstring headers = session.authorization +
                                 L"Content-Type: multipart/related; boundary=\"END_OF_PART\"\r\n" +
                                 L"Content-Length: " + std::to_wstring(length) + L"\r\n" + L"MIME-version: 1.0\r\n";
    int status = 0;
    const XmlDocPtr reply = PostData(settings_.data, session.userPath + L"/albumid/" +
                                     Utf8ToWideLenient(EncodePathSegment(album)),
                                     headers, std::move(body), &status, run.get());
    SetError(status);
    return status;
}
