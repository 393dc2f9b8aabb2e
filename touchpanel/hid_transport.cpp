/*
 * Implements the HID interfaces over SetupAPI and hid.dll. OpenInterface turns an index into a
 * device path through InterfacePath, opens that path for overlapped access and hands the file and
 * an event to a SystemHidDevice, which owns both from then on. The capability queries fetch the
 * preparsed data on each call and free it on return. ReadReport uses the device's single event for
 * its read, so two reads must not run on one device at once.
 */
#include "touchpanel/hid_transport.h"

#include <setupapi.h>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

extern "C" {
#include <hidsdi.h>
}

#include "foundation/win_handles.h"

namespace {

struct DestroyDeviceInfoListRelease {
    void operator()(HDEVINFO set) const { ::SetupDiDestroyDeviceInfoList(set); }
};
struct FreePreparsedDataRelease {
    void operator()(PHIDP_PREPARSED_DATA data) const { ::HidD_FreePreparsedData(data); }
};
using UniqueDeviceInfoSet = UniqueWinHandle<HDEVINFO, nullptr, DestroyDeviceInfoListRelease>;
using UniquePreparsedData = UniqueWinHandle<PHIDP_PREPARSED_DATA, nullptr, FreePreparsedDataRelease>;

class SystemHidDevice final : public HidDevice {
public:
    SystemHidDevice(UniqueFile file, UniqueHandle readDone)
        : file_(std::move(file)), readDone_(std::move(readDone)) {}

    bool GetAttributes(uint16_t& vendorId, uint16_t& productId) override
    {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!::HidD_GetAttributes(file_.get(), &attributes))
            return false;
        vendorId = attributes.VendorID;
        productId = attributes.ProductID;
        return true;
    }

    bool GetInputReportLength(uint16_t& length) override
    {
        UniquePreparsedData preparsed;
        HIDP_CAPS caps{};
        if (!ReadCaps(preparsed, caps))
            return false;
        length = caps.InputReportByteLength;
        return true;
    }

    bool GetTouchReportId(uint8_t& reportId) override
    {
        struct Usage {
            USAGE page;
            USAGE usage;
        };
        static constexpr Usage TouchUsages[] = {
            {0x0D, 0x54},  // digitizer: contact count
            {0x01, 0x30},  // generic desktop: X
        };
        UniquePreparsedData preparsed;
        HIDP_CAPS caps{};
        // Without input value capabilities the vector would be empty and there would be nothing to
        // search.
        if (!ReadCaps(preparsed, caps) || caps.NumberInputValueCaps == 0)
            return false;
        std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
        for (const Usage& touch : TouchUsages) {
            // Set again for each usage, since the call replaces count with the number of entries
            // it found.
            USHORT count = static_cast<USHORT>(values.size());
            // Link collection 0 leaves the search open to all collections, so a usage nested in a
            // contact's own collection is found too. When several entries match, the first one's
            // report id is taken.
            if (::HidP_GetSpecificValueCaps(HidP_Input, touch.page, 0, touch.usage, values.data(), &count,
                                            preparsed.get()) == HIDP_STATUS_SUCCESS &&
                count > 0) {
                reportId = values[0].ReportID;
                return true;
            }
        }
        return false;
    }

    bool SetFeature(const uint8_t* report, size_t length) override
    {
        // HidD_SetFeature takes a non-const buffer, so the report is copied first. A report over
        // 64 bytes is refused before the copy; the touch mode report has 9.
        uint8_t buffer[64];
        if (length > sizeof buffer)
            return false;
        std::copy(report, report + length, buffer);
        return ::HidD_SetFeature(file_.get(), buffer, static_cast<ULONG>(length)) != FALSE;
    }

    HidReadResult ReadReport(uint8_t* buffer, size_t capacity, size_t& received, HANDLE stop) override
    {
        received = 0;
        OVERLAPPED overlapped{};
        overlapped.hEvent = readDone_.get();
        ::ResetEvent(readDone_.get());
        // A read that completes at once returns TRUE and skips the wait. ERROR_IO_PENDING means it
        // is still running; after another error there is nothing to wait for or cancel.
        if (!::ReadFile(file_.get(), buffer, static_cast<DWORD>(capacity), nullptr, &overlapped)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return HidReadResult::Failed;
            // readDone_ comes first because the wait returns the lowest signalled index: when a
            // report and a stop arrive together, the report is returned. A failed wait takes the
            // cancel path as well, so the read never outlives this call's OVERLAPPED.
            const HANDLE waits[] = {readDone_.get(), stop};
            if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                // This thread issued the read, so CancelIo reaches it; wait until the
                // buffer and the OVERLAPPED record are no longer the driver's.
                DWORD ignored = 0;
                ::CancelIo(file_.get());
                ::GetOverlappedResult(file_.get(), &overlapped, &ignored, TRUE);
                return HidReadResult::Stopped;
            }
        }
        DWORD bytes = 0;
        // The read has completed by now, so this does not wait; it collects the byte count or the
        // read's failure.
        if (!::GetOverlappedResult(file_.get(), &overlapped, &bytes, FALSE))
            return HidReadResult::Failed;
        received = bytes;
        return HidReadResult::Report;
    }

private:
    // The caller owns preparsed because GetTouchReportId still needs it for the value search after
    // the caps are read.
    bool ReadCaps(UniquePreparsedData& preparsed, HIDP_CAPS& caps) const
    {
        return ::HidD_GetPreparsedData(file_.get(), preparsed.put()) &&
               ::HidP_GetCaps(preparsed.get(), &caps) == HIDP_STATUS_SUCCESS;
    }

    UniqueFile file_;
    UniqueHandle readDone_;  // event of the one pending read
};

// The device path of the index-th present HID interface; empty with `end` set when the
// list has ended, empty alone when this interface cannot be named.
std::wstring InterfacePath(const GUID& hidClass, DWORD index, bool& end)
{
    end = false;
    // The list is built anew on each call, so the index counts the interfaces present at that
    // moment.
    UniqueDeviceInfoSet set;
    const HDEVINFO raw = ::SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // Failure is INVALID_HANDLE_VALUE here, while UniqueDeviceInfoSet is declared with nullptr, so
    // the raw value is checked before the owner takes it.
    if (raw == INVALID_HANDLE_VALUE) {
        end = true;
        return {};
    }
    set.reset(raw);
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    if (!::SetupDiEnumDeviceInterfaces(set.get(), nullptr, &hidClass, index, &interfaceData)) {
        end = true;
        return {};
    }
    // The first call passes no buffer and is expected to fail; it serves to store the needed size.
    // If it stores nothing, size stays 0 and the check below rejects the interface.
    DWORD size = 0;
    ::SetupDiGetDeviceInterfaceDetailW(set.get(), &interfaceData, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return {};
    std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[size]);
    if (!storage)
        return {};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
    // The size of the fixed part, padding included (8 on x64), not of the whole buffer.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(set.get(), &interfaceData, detail, size, nullptr, nullptr))
        return {};
    // The path is copied into the returned string before storage is freed.
    return detail->DevicePath;
}

class SetupApiHidTransport final : public HidTransport {
public:
    HidOpenResult OpenInterface(DWORD index, std::unique_ptr<HidDevice>& device) override
    {
        GUID hidClass;
        ::HidD_GetHidGuid(&hidClass);
        bool end = false;
        const std::wstring path = InterfacePath(hidClass, index, end);
        if (end)
            return HidOpenResult::NoMore;
        if (path.empty())
            return HidOpenResult::Skipped;
        // Overlapped, so that a pending read can be waited for together with a stop event.
        UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        // Manual reset, so the event stays signalled after a wait until the next ReadReport resets
        // it.
        UniqueHandle readDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!file || !readDone)
            return HidOpenResult::Skipped;
        // A failed allocation leaves device null and counts as Skipped, so the search can go on
        // with the next index.
        device.reset(new (std::nothrow) SystemHidDevice(std::move(file), std::move(readDone)));
        return device ? HidOpenResult::Opened : HidOpenResult::Skipped;
    }
};

}  // namespace

HidTransport& SystemHidTransport()
{
    static SetupApiHidTransport transport;
    return transport;
}
