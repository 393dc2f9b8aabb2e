#include "services/http_transport.h"

#include <utility>

#include "services/service_text.h"

void CancelToken::Cancel()
{
    raised_.store(true);
    CriticalSectionLock hold(lock_);
    if (live_)
        InternetCloseHandle(std::exchange(live_, nullptr));
}

void CancelToken::Reset()
{
    raised_.store(false);
}

// The request handle of a running exchange, lent to its cancel token until the request's head is
// sent: whichever of the two lets it go first closes it, so it is closed exactly once.
class LiveRequest {
public:
    LiveRequest(UniqueInternet& request, CancelToken* cancel) : request_(request), cancel_(cancel)
    {
        if (!cancel_)
            return;
        CriticalSectionLock hold(cancel_->lock_);
        if (!cancel_->IsCancelled())
            cancel_->live_ = request_.get();
    }
    ~LiveRequest() { TakeBack(); }
    // The head is sent: from now on a cancel leaves the handle alone (a piece of the body being
    // written may still arrive whole). False when the token had closed it already.
    bool TakeBack()
    {
        if (!cancel_)
            return true;
        CriticalSectionLock hold(cancel_->lock_);
        const bool lent = cancel_->live_ == request_.get();
        if (lent)
            cancel_->live_ = nullptr;
        else if (cancel_->IsCancelled() && request_)
            request_.release();  // the token closed it
        cancel_ = nullptr;
        return lent;
    }
    LiveRequest(const LiveRequest&) = delete;
    LiveRequest& operator=(const LiveRequest&) = delete;

private:
    UniqueInternet& request_;
    CancelToken* cancel_;
};

namespace {

constexpr wchar_t AgentName[] = L"User-Agent";
constexpr DWORD ReplyPieceBytes = 4095;

bool IsCancelled(const CancelToken* cancel) { return cancel && cancel->IsCancelled(); }

void ApplyTimeouts(HINTERNET handle, const HttpTimeouts& timeouts)
{
    DWORD connect = timeouts.connectMs;
    DWORD send = timeouts.sendMs;
    DWORD receive = timeouts.receiveMs;
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof send);
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
    InternetSetOptionW(handle, INTERNET_OPTION_DATA_SEND_TIMEOUT, &send, sizeof send);
    InternetSetOptionW(handle, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

int64_t FileLength(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// Writes the bytes in pieces, re-reading the cancel before each; 0 when all went, else the
// status the call ends with.
int WriteBytes(HINTERNET request, const char* data, size_t length, const CancelToken* cancel)
{
    size_t written = 0;
    while (written < length) {
        if (IsCancelled(cancel))
            return CancelledStatus;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(length - written, BodyPieceBytes));
        DWORD sent = 0;
        if (!InternetWriteFile(request, data + written, piece, &sent) || sent == 0) {
            const DWORD error = GetLastError();
            if (IsCancelled(cancel))
                return CancelledStatus;
            return error ? static_cast<int>(error) : NoReply;
        }
        written += sent;
    }
    return 0;
}

int WriteFile(HINTERNET request, const std::wstring& path, int64_t expected, const CancelToken* cancel)
{
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return static_cast<int>(ERROR_FILE_NOT_FOUND);
    std::vector<char> piece(BodyPieceBytes);
    int64_t sent = 0;
    while (sent < expected) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min<int64_t>(expected - sent, BodyPieceBytes));
        if (!ReadFile(file.get(), piece.data(), want, &read, nullptr) || read == 0)
            return static_cast<int>(ERROR_HANDLE_EOF);  // the file shrank since it was sized
        if (const int result = WriteBytes(request, piece.data(), read, cancel))
            return result;
        sent += read;
    }
    return 0;
}

int WriteBody(HINTERNET request, const std::vector<BodyPart>& body, const CancelToken* cancel)
{
    for (const BodyPart& part : body) {
        const int result = part.file.empty() ? WriteBytes(request, part.bytes.data(), part.bytes.size(), cancel)
                                             : WriteFile(request, part.file, FileLength(part.file), cancel);
        if (result)
            return result;
    }
    return 0;
}

int QueryStatus(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return 0;
    return static_cast<int>(status);
}

// Reads the reply to its end; false when a read failed or the reply is too long.
bool ReadReply(HINTERNET request, std::string& body)
{
    char piece[ReplyPieceBytes];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, piece, sizeof piece, &read))
            return false;
        if (read == 0)
            return true;
        if (body.size() + read > MaxReplyBytes) {
            body.clear();
            return false;
        }
        body.append(piece, read);
    }
}

}  // namespace

int64_t BodyLength(const std::vector<BodyPart>& body)
{
    int64_t total = 0;
    for (const BodyPart& part : body) {
        const int64_t length = part.file.empty() ? static_cast<int64_t>(part.bytes.size()) : FileLength(part.file);
        if (length < 0)
            return -1;
        total += length;
        if (total > 0xFFFFFFFFll)
            return -1;
    }
    return total;
}

HttpReply HttpExchange(const HttpRequest& request, const HttpTimeouts& timeouts, CancelToken* cancel)
{
    HttpReply reply;
    const int64_t length = BodyLength(request.body);
    if (!request.verb || length < 0)
        return reply;
    if (IsCancelled(cancel)) {
        reply.status = CancelledStatus;
        return reply;
    }
    const UniqueInternet root(InternetOpenW(AgentName, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root)
        return reply;
    ApplyTimeouts(root.get(), timeouts);
    const UniqueInternet connection(InternetConnectW(root.get(), request.endpoint.host.c_str(),
                                                     request.endpoint.port, nullptr, nullptr,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return reply;
    ApplyTimeouts(connection.get(), timeouts);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                        INTERNET_FLAG_NO_UI | (request.endpoint.secure ? INTERNET_FLAG_SECURE : 0);
    UniqueInternet handle(HttpOpenRequestW(connection.get(), request.verb, request.path.c_str(), L"HTTP/1.0",
                                           nullptr, nullptr, flags, 0));
    if (!handle)
        return reply;
    ApplyTimeouts(handle.get(), timeouts);
    LiveRequest live(handle, cancel);
    if (IsCancelled(cancel)) {
        reply.status = CancelledStatus;
        return reply;
    }

    INTERNET_BUFFERSW buffers{};
    buffers.dwStructSize = sizeof buffers;
    buffers.lpcszHeader = request.headers.empty() ? nullptr : request.headers.c_str();
    buffers.dwHeadersLength = static_cast<DWORD>(request.headers.size());
    buffers.dwBufferTotal = static_cast<DWORD>(length);
    if (!HttpSendRequestExW(handle.get(), &buffers, nullptr, 0, 0)) {
        reply.status = IsCancelled(cancel) ? CancelledStatus : NoReply;
        return reply;
    }
    if (!live.TakeBack()) {
        reply.status = CancelledStatus;
        return reply;
    }
    if (const int result = WriteBody(handle.get(), request.body, cancel)) {
        reply.status = result;
        return reply;
    }
    // Whole: the service has the request and may act on it, so its answer counts even after a
    // cancel.
    reply.sentWhole = true;
    // Ending the request waits for the reply's head, up to the receive time-out. Without a head
    // (the time-out, or no status line) the request has given up: a read would only wait out a
    // second time-out for a reply the call no longer reports.
    if (!HttpEndRequestW(handle.get(), nullptr, 0, 0))
        return reply;
    const int status = QueryStatus(handle.get());
    if (status == 0)
        return reply;
    reply.complete = ReadReply(handle.get(), reply.body);
    reply.status = status;
    return reply;
}

XmlDocPtr HttpRequestXml(const HttpRequest& request, const HttpTimeouts& timeouts, int* statusOut,
                         CancelToken* cancel)
{
    HttpReply reply = HttpExchange(request, timeouts, cancel);
    if (statusOut)
        *statusOut = reply.status;
    if (!reply.complete || reply.body.empty())
        return nullptr;
    XmlDocPtr document = ParseServiceReply(reply.body, WideToUtf8(request.endpoint.host));
    if (!document)
        TraceFormat(L"Server response was invalid\r\n");
    return document;
}
