// The digest against RFC 1321's test suite and the lengths around the last block's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "services/md5.h"

namespace {

struct DigestCase {
    std::string message;
    const char* digest;
};

TEST(Md5, MatchesTheReferenceDigests)
{
    // Padding takes at least one byte and an 8-byte length: 55 + 9 = 64 fills one block, 56 + 9 =
    // 65 needs a second, and 64 bytes leave a final block of padding alone. The last literal is
    // split before the e because \x9fe would be read as one escape.
    const DigestCase cases[] = {
        // RFC 1321, appendix A.5.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // One or two final blocks: the tail fits after 55 bytes, not after 56.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        // UTF-8 text: bytes above 0x7F are taken as they are.
        {"Gr\xc3\xbc\xc3\x9f" "e", "49c5f675b49037b6044b803ac9d1a6d7"},
    };
    // The comparison is exact, so the digits must come in lower case.
    for (const DigestCase& row : cases)
        EXPECT_EQ(Md5Hex(row.message), row.digest) << "message of " << row.message.size() << " bytes";
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole)
{
    std::string bytes;
    // Gives 128 bytes, two whole blocks. An 8-bit counter would wrap to 0 before it reached 0x100.
    for (int i = 0x80; i < 0x100; ++i)
        bytes += static_cast<char>(i);
    // Pieces of 7 cross a block's edge (9 * 7 = 63), 64 falls on the edges, and 100 leaves 36
    // bytes over for the last 28 to complete.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{100}}) {
        // Each size needs its own Md5Init, and the digest is read only after Md5Final.
        Md5Context context;
        Md5Init(context);
        for (size_t at = 0; at < bytes.size(); at += piece)
            Md5Update(context, bytes.data() + at, std::min(piece, bytes.size() - at));
        Md5Final(context);
        const uint8_t expected[16] = {0x16, 0xf4, 0x04, 0x15, 0x6c, 0x05, 0x00, 0xac,
                                      0x48, 0xef, 0xa2, 0xd3, 0xab, 0xc5, 0xfb, 0xcf};
        EXPECT_EQ(0, memcmp(context.digest, expected, 16)) << "pieces of " << piece;
    }
}

}  // namespace
