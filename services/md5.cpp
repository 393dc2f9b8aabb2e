/*
 * Computes MD5 digests, piece by piece through a context or in one call through Md5Hex. Md5Init
 * comes first, then the Md5Update calls in message order, then one Md5Final, which sends the
 * padding and length through Md5Update too. Between calls the context carries the chaining words,
 * the bit count and the bytes of an unfinished block. It needs Md5Init again before another
 * message.
 */
#include "services/md5.h"

#include <cstring>

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the shift table stays within 4 to
// 23.
constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Per step: the message word, the shift and the sine constant of RFC 1321, by round.
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr uint32_t Constants[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

uint32_t LoadLittleEndian(const uint8_t* p)
{
    // Each byte is widened before its shift; promoted to int instead, a high top byte would shift
    // into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLittleEndian(uint32_t value, uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void Md5Init(Md5Context& context)
{
    context = Md5Context{};
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
}

void Md5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = LoadLittleEndian(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Each round reads all sixteen words in its own order: steps 16 and 17 take words 1 and 6,
    // from 81 % 16 and 86 % 16.
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t mix = 0;
        int word = 0;
        switch (round) {
        case 0: mix = (b & c) | (~b & d); word = step; break;
        case 1: mix = (d & b) | (~d & c); word = (5 * step + 1) % 16; break;
        case 2: mix = b ^ c ^ d; word = (3 * step + 5) % 16; break;
        default: mix = c ^ (b | ~d); word = (7 * step) % 16; break;
        }
        const uint32_t rotated = RotateLeft(a + mix + Constants[step] + words[word], Shifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    // Adding to the old state, modulo 2^32, chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Update(Md5Context& context, const void* bytes, size_t length)
{
    const auto* input = static_cast<const uint8_t*>(bytes);
    // The pending byte count comes from the message length: after 70 bytes, 560 bits, it is 70 &
    // 63 = 6.
    size_t used = (context.bitCount[0] >> 3) & 63;
    // Summed in 64 bits so that a carry out of the low word reaches the high one.
    const uint64_t bits = (uint64_t(context.bitCount[1]) << 32 | context.bitCount[0]) + uint64_t(length) * 8;
    context.bitCount[0] = static_cast<uint32_t>(bits);
    context.bitCount[1] = static_cast<uint32_t>(bits >> 32);
    // With a length of 0 the input pointer is never read, so an empty view may carry a null one.
    while (length > 0) {
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(context.block + used, input, take);
        used += take;
        input += take;
        length -= take;
        if (used == 64) {
            Md5Transform(context.state, context.block);
            used = 0;
        }
    }
}

void Md5Final(Md5Context& context)
{
    // Saved before padding, because Md5Update would count the padding as message bits.
    uint8_t lengthBytes[8];
    StoreLittleEndian(context.bitCount[0], lengthBytes);
    StoreLittleEndian(context.bitCount[1], lengthBytes + 4);
    const size_t used = (context.bitCount[0] >> 3) & 63;
    // Fills up to 8 bytes short of a block end: 3 pending bytes take 53 of padding, while 56 take
    // 64 and spill into another block.
    const size_t padding = used < 56 ? 56 - used : 120 - used;
    static const uint8_t Padding[64] = {0x80};
    Md5Update(context, Padding, padding);
    Md5Update(context, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(context.state[i], context.digest + 4 * i);
}

std::string Md5Hex(std::string_view bytes)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes.data(), bytes.size());
    Md5Final(context);
    static const char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : context.digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}
