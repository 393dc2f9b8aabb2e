/*
 * Has a background worker post one large request to this machine when a test sets a valid port.
 */
#include "app/service_seam.h"

#include <memory>
#include <string>

#include "foundation/test_seams.h"
#include "services/service_work.h"

namespace {

// Kept at file scope so that the worker outlives the function that starts it.
std::unique_ptr<ServiceWorker> SeamWorker;

}  // namespace

void StartSeamServiceUpload()
{
    const std::optional<long> port = TestSeamNumber(L"PICTOVA_TEST_SERVICE_UPLOAD_PORT");
    if (!port || *port <= 0 || *port > 65535)
        return;
    SeamWorker = std::make_unique<ServiceWorker>(L"Seam upload");
    // The port is captured by value because the job can run after this function has returned.
    SeamWorker->Post([port = static_cast<INTERNET_PORT>(*port)](CancelToken& cancel) {
        HttpRequest request;
        request.verb = L"POST";
        request.endpoint = {L"127.0.0.1", port, false};
        request.path = L"/data/feed/api/user/seam/albumid/default";
        request.body.push_back({std::string(8u << 20, 'p'), L""});
        int status = 0;
        HttpRequestXml(request, HttpTimeouts{}, &status, &cancel);
    });
}
