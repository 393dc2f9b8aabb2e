// One blocking HTTP/1.0 exchange with a service on WinINet, and the cancel that stops it.
//
// Every call opens its own root handle, connection and request and closes them all; it has a
// time-out for connecting, sending and receiving, streams its body in pieces of at most 64 KiB
// (files are read piece by piece, never whole), and reads the whole reply (at most
// MaxReplyBytes). A call given a cancel token runs the exchange on a thread of its own and waits
// for it or for the cancel, whichever comes first: a cancelled call returns at once (WinINet
// under Wine does not end a blocked send or read when its handle is closed), while the exchange,
// which owns everything it uses, has its request handle closed, stops its body before the next
// piece and ends alone within its time-outs. A cancelled call reports CancelledStatus, a failed
// one NoReply or the system's error, never success.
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

// The most reply bytes kept; a longer reply counts as unreadable.
constexpr size_t MaxReplyBytes = 16u << 20;
// Body pieces written at a time.
constexpr DWORD BodyPieceBytes = 65536;

// Shared by a client and the requests it runs on any thread: Cancel raises it and ends the
// request that is running; Reset clears it before the next run. All members are thread-safe.
class CancelToken {
public:
    CancelToken() : raisedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    void Cancel();
    void Reset();
    bool IsCancelled() const { return raised_.load(); }
    // Signalled while the token is raised.
    HANDLE RaisedEvent() const { return raisedEvent_.get(); }

private:
    friend class LiveRequest;
    std::atomic<bool> raised_{false};
    UniqueHandle raisedEvent_;
    CriticalSection lock_;
    HINTERNET live_ = nullptr;  // the running request's handle, guarded by lock_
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
