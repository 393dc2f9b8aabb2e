// The text helpers every service client uses: UTF-8 <-> UTF-16, form encoding, XML escaping,
// splitting a URL, and the bounded debugger trace.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 to UTF-16; none when the bytes are not UTF-8 (tokens and credentials must not be guessed).
std::optional<std::wstring> Utf8ToWide(std::string_view bytes);
// UTF-8 to UTF-16 for text that is only shown or sent back: bad bytes become U+FFFD.
std::wstring Utf8ToWideLenient(std::string_view bytes);
std::string WideToUtf8(std::wstring_view text);

// Form encoding: ASCII letters and digits pass, a space becomes "+", every other byte "%xx"
// in lower-case hexadecimal.
std::string UrlEncodeForm(std::string_view bytes);
// Percent encoding for paths and query values: ASCII letters and digits and -._~@ pass, every
// other byte as %XX in upper-case hexadecimal.
std::string PercentEncode(std::string_view bytes);
// &, < and > as entities, and the control characters XML 1.0 cannot hold left out.
std::string XmlEscape(std::string_view utf8);

struct UrlParts {
    std::string host;  // between "//" and the next "/"
    std::string path;  // from that "/" to the end, query included
};
// The host and path of scheme://host/path; none without "//" or without a "/" after the host.
std::optional<UrlParts> GetUrlHost(std::string_view url);

// Formats with the printf rules (wide) and sends the text to the debugger output; text longer
// than the trace's buffer is cut, never written past it. A null %s argument must not be passed.
// Nothing secret goes through here: no token, password or signed URL.
int TraceFormat(const wchar_t* format, ...);
