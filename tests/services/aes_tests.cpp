// The block cipher against FIPS-197's example vectors (appendix C) and the ECB examples of
// NIST SP 800-38A (F.1), and the wrapper's handling of keys, lengths and directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "services/aes.h"

namespace {

// Reads two digits as one byte, so "2b7e" gives 0x2b and 0x7e. A single digit left at the end is
// dropped, and the test at + 1 < size() also holds for an empty string, where size() - 1 would
// wrap round.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

struct VectorCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// The tests below pick rows by position: Vectors[2] for its 32-byte key and Vectors[3] for its
// four blocks. Add new rows at the end, or those tests will run on other data.
const VectorCase Vectors[] = {
    {"FIPS-197 C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A F.1.1 ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"SP 800-38A F.1.3 ECB-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"SP 800-38A F.1.5 ECB-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
};

// Both directions, block by block through the contexts and whole through the wrapper, into a
// separate buffer and in place.
TEST(Aes, MatchesTheStandardsExampleVectors)
{
    for (const VectorCase& row : Vectors) {
        const std::vector<uint8_t> key = FromHex(row.key);
        const std::vector<uint8_t> plain = FromHex(row.plain);
        const std::vector<uint8_t> cipher = FromHex(row.cipher);
        // The loop below uses one offset for both texts, so a row with unequal lengths would read
        // past the shorter one.
        ASSERT_EQ(plain.size(), cipher.size()) << row.name;

        // Each direction gets a context of its own, because a context expanded for encryption is
        // refused by AesDecryptBlock, as the next test checks.
        AesContext encrypt;
        AesContext decrypt;
        ASSERT_TRUE(AesEncryptKey(key.data(), key.size(), encrypt)) << row.name;
        ASSERT_TRUE(AesDecryptKey(key.data(), key.size(), decrypt)) << row.name;
        // AES runs 10, 12 or 14 rounds by key length: 16 / 4 + 6 = 10, 24 / 4 + 6 = 12 and 32 / 4
        // + 6 = 14.
        EXPECT_EQ(encrypt.rounds, static_cast<int>(key.size() / 4 + 6)) << row.name;
        std::vector<uint8_t> out(plain.size());
        // In ECB each block stands alone, so the four-block rows can be checked 16 bytes at a
        // time. Both directions write to the same place in out, so each result must be compared
        // before the next call overwrites it.
        for (size_t at = 0; at < plain.size(); at += 16) {
            ASSERT_TRUE(AesEncryptBlock(plain.data() + at, out.data() + at, encrypt)) << row.name;
            EXPECT_EQ(0, memcmp(out.data() + at, cipher.data() + at, 16)) << row.name << ", block at " << at;
            ASSERT_TRUE(AesDecryptBlock(cipher.data() + at, out.data() + at, decrypt)) << row.name;
            EXPECT_EQ(0, memcmp(out.data() + at, plain.data() + at, 16)) << row.name << ", block at " << at;
        }

        // One wrapper object holds the keys of both directions at once; setting the second must
        // not disturb the first.
        CAesCipher aes;
        ASSERT_TRUE(aes.SetEncryptKey(key.data(), key.size()) && aes.SetDecryptKey(key.data(), key.size()))
            << row.name;
        std::vector<uint8_t> inPlace = plain;
        ASSERT_TRUE(aes.Encrypt(inPlace.data(), inPlace.data(), inPlace.size())) << row.name;
        EXPECT_EQ(inPlace, cipher) << row.name;
        // Decrypts what the wrapper itself just produced, again with input and output at the same
        // address. This fails if a block is written before all of its input has been read.
        ASSERT_TRUE(aes.Decrypt(inPlace.data(), inPlace.data(), inPlace.size())) << row.name;
        EXPECT_EQ(inPlace, plain) << row.name;
    }
}

// Only keys of 16, 24 and 32 bytes expand, and a context without a key for the direction
// writes nothing.
TEST(Aes, RefusesOtherKeyLengthsAndContextsWithoutAKey)
{
    // A real key of 32 bytes, so that each refused length up to 31 still points at readable
    // memory.
    const std::vector<uint8_t> key = FromHex(Vectors[2].key);
    const uint8_t block[16] = {1, 2, 3};
    for (size_t length : {size_t{0}, size_t{1}, size_t{15}, size_t{17}, size_t{20}, size_t{31}}) {
        AesContext context;
        // A valid key goes in first, so the refused one has something to clear. If the old
        // schedule stayed in the context, the block calls below would quietly work with the
        // earlier key.
        ASSERT_TRUE(AesEncryptKey(key.data(), 32, context));
        EXPECT_FALSE(AesEncryptKey(key.data(), length, context)) << length << " bytes";
        EXPECT_EQ(context.rounds, 0) << length << " bytes";
        EXPECT_FALSE(AesDecryptKey(key.data(), length, context)) << length << " bytes";
        // The 0xAA is a marker: a refused call that wrote a block all the same would very likely
        // change it.
        uint8_t out[16] = {0xAA};
        EXPECT_FALSE(AesEncryptBlock(block, out, context)) << length << " bytes";
        EXPECT_FALSE(AesDecryptBlock(block, out, context)) << length << " bytes";
        EXPECT_EQ(out[0], 0xAA) << length << " bytes";
    }
    AesContext encrypt;
    ASSERT_TRUE(AesEncryptKey(key.data(), 32, encrypt));
    uint8_t out[16] = {0xAA};
    EXPECT_FALSE(AesDecryptBlock(block, out, encrypt)) << "an encryption key used to decrypt";
    EXPECT_EQ(out[0], 0xAA);
    // A wrapper that was never given a key must report failure in both directions, even though the
    // length of 16 is a whole block.
    CAesCipher noKey;
    EXPECT_FALSE(noKey.Encrypt(block, out, 16));
    EXPECT_FALSE(noKey.Decrypt(block, out, 16));
}

// The wrapper takes whole blocks: of 40 bytes it enciphers two and leaves the last 8 alone.
TEST(Aes, WrapperLeavesATailShorterThanABlock)
{
    const std::vector<uint8_t> key = FromHex(Vectors[3].key);
    const std::vector<uint8_t> plain = FromHex(Vectors[3].plain);
    const std::vector<uint8_t> cipher = FromHex(Vectors[3].cipher);
    CAesCipher aes;
    ASSERT_TRUE(aes.SetEncryptKey(key.data(), key.size()));
    // The fill of 0x5C makes untouched bytes visible. The source holds 64 bytes, so a length of 40
    // ends in the middle of its third block without reading past the buffer.
    std::vector<uint8_t> out(40, 0x5C);
    EXPECT_FALSE(aes.Encrypt(plain.data(), out.data(), 0));
    EXPECT_EQ(out, std::vector<uint8_t>(40, 0x5C)) << "length 0 writes nothing";
    // 40 / 16 leaves two whole blocks, so bytes 0 to 31 are enciphered and 32 to 39 keep their
    // fill. The call still reports success, so a caller has to pad the text itself before the
    // call.
    ASSERT_TRUE(aes.Encrypt(plain.data(), out.data(), 40));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 32, cipher.begin()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 32, out.end()), std::vector<uint8_t>(8, 0x5C));
}

}  // namespace
