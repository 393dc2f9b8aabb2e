// The MD5 message digest of RFC 1321, for the services' request signatures and the key of
// the enciphered key store. Pure: no Windows headers, no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Md5Context {
    uint32_t state[4];       // the chaining words A, B, C, D
    uint32_t bitCount[2];    // message length in bits, low word first
    uint8_t block[64];       // input waiting for a whole block
    uint8_t digest[16];      // set by Md5Final
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* bytes, size_t length);
void Md5Final(Md5Context& context);
void Md5Transform(uint32_t state[4], const uint8_t block[64]);

// The digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);
