// No exception may leave a window procedure, a dialog procedure, a thread procedure or a
// function another module calls: the system's frames between it and its caller cannot be
// unwound, so an escaping exception would end the program. Each of them runs its body
// through GuardedCall, which catches everything, writes one line naming the procedure to
// the debugger output and returns the procedure's safe default:
//   window procedure   DefWindowProcW(...)
//   dialog procedure   FALSE (the dialog manager's own handling)
//   thread procedure   its exit code
// Header-only, so that Tactilink.dll, which links no foundation code, uses it too.
#pragma once

#include <windows.h>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace guarded_call_detail {

template <size_t N, typename Char>
void Append(wchar_t (&line)[N], size_t& used, const Char* text) noexcept
{
    for (; text && *text && used + 1 < N; ++text)
        line[used++] = static_cast<unsigned>(*text) < 0x80 ? static_cast<wchar_t>(*text) : L'?';
    line[used] = L'\0';
}

// "Pictova: an exception left <procedure>: <what>" as one line of the debugger output.
inline void ReportEscaped(const wchar_t* procedure, const char* what) noexcept
{
    wchar_t line[256];
    size_t used = 0;
    Append(line, used, L"Pictova: an exception left ");
    Append(line, used, procedure);
    if (what && *what) {
        Append(line, used, L": ");
        Append(line, used, what);
    }
    Append(line, used, L"\n");
    OutputDebugStringW(line);
}

}  // namespace guarded_call_detail

// Runs body(). When it throws, reports the exception under `procedure` and returns
// `fallback` instead: a value of the body's result type, or a function that makes one
// (called after the report, it must not throw).
template <typename Fallback, typename Body>
auto GuardedCall(const wchar_t* procedure, Fallback&& fallback, Body&& body) noexcept -> decltype(body())
{
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& error) {
        guarded_call_detail::ReportEscaped(procedure, error.what());
    } catch (...) {
        guarded_call_detail::ReportEscaped(procedure, nullptr);
    }
    if constexpr (std::is_invocable_v<Fallback&>)
        return fallback();
    else
        return static_cast<decltype(body())>(fallback);
}

// The same for a procedure that returns nothing.
template <typename Body>
void GuardedCall(const wchar_t* procedure, Body&& body) noexcept
{
    GuardedCall(procedure, [] {}, std::forward<Body>(body));
}
