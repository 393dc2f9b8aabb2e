// Service work on its worker against the loopback peer: the owner's cancel reaches the exchange
// in flight, which ends within the bound the transport states, and the worker's thread is joined.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include "services/service_peer.h"
#include "services/service_work.h"

namespace {

TEST(ServiceWorker, OwnersCancelReachesTheStalledExchange)
{
    ServicePeer& peer = ServicePeer::Get();
    ASSERT_TRUE(peer.running()) << "the loopback peer did not start";
    peer.TakeLog();
    // The peer waits far longer than the time-outs before it reads a body too large for the
    // connection's buffers.
    peer.SetFault("slowread&seconds=60");
    const HttpTimeouts timeouts{5000, 4000, 4000};
    auto status = std::make_shared<std::atomic<int>>(0);
    ServiceWorker worker(L"test service worker");
    ASSERT_TRUE(worker.Post([status, endpoint = peer.Http(), timeouts](CancelToken& cancel) {
        HttpRequest upload;
        upload.verb = L"POST";
        upload.endpoint = endpoint;
        upload.path = L"/data/feed/api/user/tester@example.com/albumid/default";
        upload.body = {{std::string(8u << 20, 'x'), L""}};
        status->store(HttpExchange(upload, timeouts, &cancel).status);
    }));
    ASSERT_TRUE(peer.WaitForLine("slow-reading", 20000));
    worker.Cancel();
    // The bound the transport states, and a margin for a loaded machine: far below the peer's
    // 60 s, so only a cancel that reached the exchange ends it in time.
    EXPECT_TRUE(worker.Stop(ExchangeEndBoundMs(timeouts) + 10000)) << "the worker's thread was joined";
    EXPECT_EQ(status->load(), CancelledStatus);
}

}  // namespace
