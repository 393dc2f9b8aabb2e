// What the native fuzz harnesses share: a check that stops the run with its reason, and the
// reading of the fuzzer's bytes as 32-bit values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ends the run with `what` when the condition does not hold; libFuzzer keeps the input.
inline void FuzzCheck(bool condition, const char* harness, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", harness, what);
        std::abort();
    }
}

// The next four bytes as a value, or 0 once fewer are left.
inline int32_t FuzzTake(const uint8_t*& data, size_t& size)
{
    int32_t value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}
