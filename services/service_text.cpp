/*
 * Converts, encodes and splits the strings that go to and come from the services, and writes
 * bounded debugger traces. The UTF conversions each call the Windows function twice, once to
 * measure and once to fill. Both URL encoders share EncodeBytes and differ in the bytes they let
 * through, the space and the case of the digits. Apart from the trace, the functions touch nothing
 * but their arguments and results.
 */
#include "services/service_text.h"

#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>

std::optional<std::wstring> Utf8ToWide(std::string_view bytes)
{
    // Windows fails a conversion of zero bytes, which would look like bad input below, so an empty
    // string is answered first.
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    // The null buffer makes this call return only the needed length, and the flag makes it return
    // 0 at the first invalid sequence. As the size is passed explicitly, the length includes no
    // terminator.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), length);
    return text;
}

std::wstring Utf8ToWideLenient(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
    return text;
}

std::string WideToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed measurement gives an empty string, since this function has no other way to report
    // it.
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

namespace {

// ASCII letters and digits and the bytes of `passes` as they are, a space as "+" when asked,
// every other byte as "%" and two of the digits.
std::string EncodeBytes(std::string_view bytes, const char* passes, bool plusForSpace, const char* digits)
{
    std::string encoded;
    // Three output bytes for each input byte is the worst case, so appending never reallocates.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and would index outside
        // digits once shifted.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte != 0 && std::strchr(passes, c))) {
            encoded += c;
        } else if (byte == ' ' && plusForSpace) {
            encoded += '+';
        } else {
            encoded += '%';
            // The high half comes first: "/" is 0x2F, giving digits 2 and 15, so "%2F" or "%2f" by
            // the table passed in.
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

}  // namespace

std::string UrlEncodeForm(std::string_view bytes) { return EncodeBytes(bytes, "", true, "0123456789abcdef"); }

std::string PercentEncode(std::string_view bytes) { return EncodeBytes(bytes, "-._~@", false, "0123456789ABCDEF"); }

std::string XmlEscape(std::string_view utf8)
{
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default:
            // The unsigned comparison lets the bytes of multi-byte UTF-8 characters through.
            // Quotes are not replaced, so the result suits element text rather than attribute
            // values.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                escaped += c;
            break;
        }
    }
    return escaped;
}

std::optional<UrlParts> GetUrlHost(std::string_view url)
{
    const size_t slashes = url.find("//");
    if (slashes == std::string_view::npos)
        return std::nullopt;
    const size_t hostStart = slashes + 2;
    const size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string_view::npos)
        return std::nullopt;
    return UrlParts{std::string(url.substr(hostStart, pathStart - hostStart)), std::string(url.substr(pathStart))};
}

int TraceFormat(const wchar_t* format, ...)
{
    wchar_t buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int written = _vsnwprintf(buffer, std::size(buffer) - 1, format, arguments);
    va_end(arguments);
    // _vsnwprintf returns a negative number when the text is cut and writes no terminator when it
    // exactly fills the 1023 characters allowed. Both cases end up with the terminator in the last
    // element, 1023, which the count above kept free.
    buffer[written < 0 ? std::size(buffer) - 1 : static_cast<size_t>(written)] = L'\0';
    OutputDebugStringW(buffer);
    return 1;
}
