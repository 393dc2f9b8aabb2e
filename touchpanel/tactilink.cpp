#include "touchpanel/tactilink.h"

#include <atomic>
#include <memory>
#include <new>
#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/win_handles.h"
#include "touchpanel/callback_slots.h"
#include "touchpanel/panel_search.h"
#include "touchpanel/report_reader.h"
#include "touchpanel/report_repack.h"

namespace {

constexpr int TestResult = 16;

// What the library keeps between calls, from the process attach to the detach.
struct LibraryState {
    // Serialises StartDevice, SetTouchMode and the unload. Never taken on the reader
    // thread, which those calls wait for.
    CriticalSection control;
    // The open panel and its layout. Changed only under `control` and only while no
    // reader runs, so the reader and its callbacks may use them without the lock.
    std::unique_ptr<HidDevice> panel;
    ReportVariant variant = ReportVariant::Long;
    uint16_t inputReportLength = 0;
    uint8_t touchReportId = 0;
    std::atomic<bool> panelOpen{false};  // read by SetCallBack on any thread
    CallbackSlots callbacks;
    ReportReader reader;  // last, so that it stops before the rest goes
};

LibraryState* State = nullptr;
int AttachCount = 0;
HidTransport* TransportOverride = nullptr;

HidTransport& Transport() { return TransportOverride ? *TransportOverride : SystemHidTransport(); }

void ClosePanel(LibraryState& state)
{
    state.reader.Stop();
    state.panelOpen = false;
    state.panel.reset();
}

bool OpenPanel(LibraryState& state)
{
    for (const ReportVariant variant : {ReportVariant::Long, ReportVariant::Short}) {
        FoundPanel found = FindTouchPanel(Transport(), ReportLength(variant));
        if (found.device) {
            state.panel = std::move(found.device);
            state.variant = variant;
            state.inputReportLength = found.inputReportLength;
            state.touchReportId = found.touchReportId;
            return true;
        }
    }
    return false;
}

// A panel without a reader would stay silent, so it is closed when no thread starts.
bool StartReader(LibraryState& state)
{
    if (state.reader.Start(*state.panel, state.variant, state.inputReportLength, state.touchReportId, state.callbacks))
        return true;
    ClosePanel(state);
    return false;
}

bool SendFeatureReport(HidDevice* panel, const TouchModeReport& report)
{
    if (!panel) {
        ::OutputDebugStringW(L"HidD_SetFeature: Fail");
        return false;
    }
    ::OutputDebugStringW(L"HidD_SetFeature");
    return panel->SetFeature(report.data(), report.size());
}

// `pauseReader`: end the reader's pending read before sending and start a new reader
// after; not needed (nor possible) on the reader thread itself.
int SendTouchMode(LibraryState& state, uint8_t mode, bool pauseReader)
{
    if (!state.panel || !TouchModeSupported(mode, state.variant))
        return 0;
    if (pauseReader)
        state.reader.Stop();
    const bool sent = SendFeatureReport(state.panel.get(), MakeTouchModeReport(mode));
    if (pauseReader)
        StartReader(state);
    return sent ? 1 : 0;
}

}  // namespace

int WINAPI SetTouchMode(BYTE mode)
{
    return GuardedCall(L"SetTouchMode", 0, [mode] {
        LibraryState* state = State;
        if (!state)
            return 0;
        if (state->reader.OnReaderThread())
            return SendTouchMode(*state, mode, false);
        CriticalSectionLock lock(state->control);
        return SendTouchMode(*state, mode, true);
    });
}

int WINAPI SetCallBack(TouchReportCallback callback)
{
    LibraryState* state = State;
    if (!state || !state->panelOpen)
        return 0;
    return state->callbacks.Add(callback);
}

int __cdecl Test() { return TestResult; }

int __cdecl StartDevice()
{
    return GuardedCall(L"StartDevice", 0, [] {
        LibraryState* state = State;
        if (!state)
            return 0;
        // A callback asking again: the panel is open and its reports are being read.
        if (state->reader.OnReaderThread())
            return 1;
        CriticalSectionLock lock(state->control);
        ClosePanel(*state);
        if (!OpenPanel(*state) || !StartReader(*state))
            return 0;
        state->panelOpen = true;
        return 1;
    });
}

void AttachTactilink()
{
    ++AttachCount;
    if (!State)
        State = new (std::nothrow) LibraryState;
}

void DetachTactilink(bool processEnding)
{
    if (AttachCount > 0 && --AttachCount > 0)
        return;
    if (processEnding)
        return;
    LibraryState* state = std::exchange(State, nullptr);
    if (!state)
        return;
    {
        CriticalSectionLock lock(state->control);
        ClosePanel(*state);
    }
    delete state;
}

void UseHidTransport(HidTransport* transport) { TransportOverride = transport; }

bool TactilinkReaderRunning()
{
    const LibraryState* state = State;
    return state && state->reader.Running();
}
