// One blocking HTTP/1.0 exchange with a service on WinINet, and the cancel that stops it.
//
// Every call opens its own root handle, connection and request and closes them all; it has a
// time-out for connecting, sending and receiving, streams its body in pieces of at most 64 KiB
// (files are read piece by piece, never whole), and reads the whole reply (at most
// MaxReplyBytes). The exchange runs on the calling thread (a service worker's, never the GUI
// thread) and gives up once, at the time-out of the step that waits: a reply that comes in time
// is used.
//
// A cancel (any thread) closes the request handle while the request's head is being sent (which
// ends a blocked connect on Windows; WinINet under Wine ends it only at its time-out) and stops
// the body before its next piece; a piece being written is left to arrive or fail, since it may
// complete the request. A request whose body went whole has reached the service, which may act on
// it: its answer is still read (within the receive time-out) and reported, so that a cancel never
// reports as aborted what the service did. So a cancelled call returns within the time-out of the
// step in flight (ExchangeEndBoundMs), and reports CancelledStatus only when the request did not
// reach the service whole; a failed one NoReply or the system's error, never success.
// Nothing the exchange carries (headers, query, body) is traced.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/win_handles.h"
#include "services/service_reply.h"

// Results besides an HTTP status (the service error codes of the base class).
constexpr int NoReply = static_cast<int>(0x88000010);
constexpr int CancelledStatus = 2;

// Where a service lives: configuration, never built in.
struct ServiceEndpoint {
    std::wstring host;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTPS_PORT;
    bool secure = true;
};

struct HttpTimeouts {
    DWORD connectMs = 30000;
    DWORD sendMs = 60000;
    DWORD receiveMs = 60000;
};

// How long after a cancel an exchange may still run: the longest wait of one step (WinINet under
// Wine ends a blocked connect, send or read only at its time-out), with a margin for the
// handles' closing.
constexpr DWORD ExchangeEndMarginMs = 2000;
inline DWORD ExchangeEndBoundMs(const HttpTimeouts& timeouts)
{
    DWORD longest = timeouts.connectMs;
    if (timeouts.sendMs > longest)
        longest = timeouts.sendMs;
    if (timeouts.receiveMs > longest)
        longest = timeouts.receiveMs;
    return longest + ExchangeEndMarginMs;
}

// The most reply bytes kept; a longer reply counts as unreadable.
constexpr size_t MaxReplyBytes = 16u << 20;
// Body pieces written at a time.
constexpr DWORD BodyPieceBytes = 65536;

// Shared by a client and the requests it runs on any thread: Cancel raises it and stops the
// request that is running (see above); Reset clears it. All members are thread-safe.
class CancelToken {
public:
    void Cancel();
    void Reset();
    bool IsCancelled() const { return raised_.load(); }

private:
    friend class LiveRequest;
    std::atomic<bool> raised_{false};
    CriticalSection lock_;
    HINTERNET live_ = nullptr;  // the running request's handle until its head is sent, guarded by lock_
};

// One piece of a request body: bytes, or a whole file read as it is sent.
struct BodyPart {
    std::string bytes;
    std::wstring file;  // when not empty, the part is this file's content
};

struct HttpRequest {
    const wchar_t* verb = L"GET";
    ServiceEndpoint endpoint;
    std::wstring path;      // from the first "/", query included
    std::wstring headers;   // extra header lines, each ending in "\r\n"
    std::vector<BodyPart> body;
};

struct HttpReply {
    int status = NoReply;    // HTTP status, NoReply, CancelledStatus or a system error code
    bool sentWhole = false;  // the request, body included, reached the service
    std::string body;
    bool complete = false;   // the reply was read to its end (within MaxReplyBytes)
};

// The total length of a body; -1 when a file cannot be sized or the total does not fit 32 bits.
int64_t BodyLength(const std::vector<BodyPart>& body);

HttpReply HttpExchange(const HttpRequest& request, const HttpTimeouts& timeouts, CancelToken* cancel);

// The exchange with its reply as a document: none for a failed call, an empty, unreadable or
// error reply, or one that is not XML (traced as "Server response was invalid").
XmlDocPtr HttpRequestXml(const HttpRequest& request, const HttpTimeouts& timeouts, int* statusOut,
                         CancelToken* cancel);
