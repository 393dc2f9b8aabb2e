#include "touchpanel/report_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/guarded_call.h"

namespace {

constexpr DWORD FirstRetryDelay = 10;
constexpr DWORD LongestRetryDelay = 1000;

// When this code lives in a DLL, the reader thread holds its own reference to it and
// drops it with FreeLibraryAndExitThread: the library cannot be unmapped while the thread
// still runs its code, and no one has to wait for the thread under the loader lock.
HMODULE PinOwnModule()
{
    const auto address = reinterpret_cast<LPCWSTR>(&PinOwnModule);
    HMODULE self = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              address, &self) ||
        self == ::GetModuleHandleW(nullptr))
        return nullptr;
    HMODULE pinned = nullptr;
    return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &pinned) ? pinned : nullptr;
}

}  // namespace

DWORD NextRetryDelay(DWORD previous)
{
    return previous == 0 ? FirstRetryDelay : std::min(previous * 2, LongestRetryDelay);
}

ReportReader::ReportReader() : stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

ReportReader::~ReportReader() { Stop(); }

bool ReportReader::Start(HidDevice& device, ReportVariant variant, size_t inputReportLength, uint8_t touchReportId,
                         CallbackSlots& slots)
{
    if (thread_ || !stop_)
        return false;
    buffer_.assign(std::max(inputReportLength, ReportLength(variant)), 0);
    device_ = &device;
    slots_ = &slots;
    variant_ = variant;
    touchReportId_ = touchReportId;
    ::ResetEvent(stop_.get());
    pinnedModule_ = PinOwnModule();
    // Suspended until the id is known, so that a callback on the new thread already
    // counts as on the reader thread.
    DWORD id = 0;
    thread_.reset(::CreateThread(nullptr, 0, &ReportReader::ThreadMain, this, CREATE_SUSPENDED, &id));
    if (!thread_) {
        if (pinnedModule_)
            ::FreeLibrary(std::exchange(pinnedModule_, nullptr));
        return false;
    }
    threadId_.store(id);
    ::ResumeThread(thread_.get());
    return true;
}

void ReportReader::Stop()
{
    if (!thread_)
        return;
    ::SetEvent(stop_.get());
    if (OnReaderThread())
        return;
    ::WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    threadId_.store(0);
    pinnedModule_ = nullptr;  // the thread gave its reference up on its way out
}

bool ReportReader::OnReaderThread() const
{
    const DWORD id = threadId_.load();
    return id != 0 && id == ::GetCurrentThreadId();
}

DWORD WINAPI ReportReader::ThreadMain(void* self)
{
    auto* reader = static_cast<ReportReader*>(self);
    const HMODULE pinned = reader->pinnedModule_;
    // The reader just ends.
    GuardedCall(L"ReportReader::ThreadMain", [reader] { reader->Run(); });
    if (pinned)
        ::FreeLibraryAndExitThread(pinned, 0);
    return 0;
}

void ReportReader::Run()
{
    DWORD retryDelay = 0;
    for (;;) {
        size_t received = 0;
        switch (device_->ReadReport(buffer_.data(), buffer_.size(), received, stop_.get())) {
        case HidReadResult::Stopped:
            return;
        case HidReadResult::Failed:
            retryDelay = NextRetryDelay(retryDelay);
            if (::WaitForSingleObject(stop_.get(), retryDelay) != WAIT_TIMEOUT)
                return;
            break;
        case HidReadResult::Report: {
            retryDelay = 0;
            TouchReport report;
            if (RepackTouchReport(buffer_.data(), std::min(received, buffer_.size()), variant_, touchReportId_, report))
                slots_->Deliver(report);
            break;
        }
        }
        if (::WaitForSingleObject(stop_.get(), 0) != WAIT_TIMEOUT)
            return;
    }
}
