// Runs a client's call as a job of a service worker, as the upload session does, and waits for
// its result (a test fails when the job does not end within a minute).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>

#include "services/service_work.h"

inline int CallOnWorker(ServiceWorker& worker, std::function<int()> call)
{
    auto result = std::make_shared<int>(-12345);
    const UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!worker.Post([result, call, event = done.get()](CancelToken&) {
            *result = call();
            SetEvent(event);
        }))
        return -12346;
    EXPECT_EQ(WaitForSingleObject(done.get(), 60000), WAIT_OBJECT_0) << "the job never ended";
    return *result;
}
