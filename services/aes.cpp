/*
 * Encrypts and decrypts with AES in 16-byte blocks, for keys of 16, 24 or 32 bytes, working on
 * four 32-bit columns through lookup tables. The tables are computed once and shared; a context
 * holds the round keys for one direction, and the block functions read it without changing it. A
 * key must be expanded first, with AesEncryptKey or AesDecryptKey, as the block functions refuse a
 * context of the other direction or without rounds. CAesCipher runs each block on its own, without
 * chaining.
 */
#include "services/aes.h"

#include <cstring>

namespace {

// The S-box and its inverse, the forward and inverse round tables (a column of MixColumns or
// InvMixColumns applied to a substituted byte, one table per byte position) and the round
// constants, from GF(2^8) with the polynomial 0x11B. Words hold a column's bytes low byte first.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t forward[4][256];
    uint32_t inverse[4][256];
    uint8_t roundConstants[10];

    AesTables()
    {
        // Powers and logarithms of the generator 3.
        uint8_t power[256];
        uint8_t logarithm[256] = {};
        unsigned x = 1;
        // The last turn, i = 255, is back at x = 1, so power[255] is 1 and logarithm[1] ends as
        // 255 instead of 0. Both stand for the same power, because exponents of 3 repeat after
        // 255.
        for (int i = 0; i < 256; ++i) {
            power[i] = static_cast<uint8_t>(x);
            logarithm[x] = static_cast<uint8_t>(i);
            x = (x ^ Times2(x)) & 0xFF;
        }
        // Adds logarithms: those of 2 and 3 are 25 and 1, and power[26] is 6. Zero has no
        // logarithm and is answered apart.
        const auto multiply = [&](unsigned a, unsigned b) -> unsigned {
            return a && b ? power[(logarithm[a] + logarithm[b]) % 255] : 0;
        };
        x = 1;
        for (uint8_t& constant : roundConstants) {
            constant = static_cast<uint8_t>(x);
            x = Times2(x);
        }
        // The S-box: the multiplicative inverse, then the affine map with the constant 0x63.
        sbox[0] = 0x63;
        inverseSbox[0x63] = 0;
        for (int i = 1; i < 256; ++i) {
            // The inverse of 3^n is 3^(255 - n). For i = 1 it is 1; the rotations add 2, 4, 8 and
            // 16, giving 0x1F, and the constant turns that into 0x7C.
            const unsigned inverseOf = power[255 - logarithm[i]];
            unsigned value = inverseOf;
            unsigned rotated = inverseOf;
            for (int turn = 0; turn < 4; ++turn) {
                rotated = ((rotated << 1) | (rotated >> 7)) & 0xFF;
                value ^= rotated;
            }
            value ^= 0x63;
            sbox[i] = static_cast<uint8_t>(value);
            inverseSbox[value] = static_cast<uint8_t>(i);
        }
        for (int i = 0; i < 256; ++i) {
            const unsigned s = sbox[i];
            // Substitution and column mixing in one word, holding 2s, s, s and 3s from the low
            // byte up: for i = 0, s is 0x63 and the word 0xA56363C6.
            forward[0][i] = Times2(s) ^ (s << 8) ^ (s << 16) ^ ((Times2(s) ^ s) << 24);
            const unsigned r = inverseSbox[i];
            inverse[0][i] = multiply(0x0E, r) ^ (multiply(0x09, r) << 8) ^ (multiply(0x0D, r) << 16) ^
                            (multiply(0x0B, r) << 24);
            // A byte one row further down mixes into the same column turned by one byte, so the
            // other tables are rotations of the first.
            for (int t = 1; t < 4; ++t) {
                forward[t][i] = RotateLeft8(forward[t - 1][i]);
                inverse[t][i] = RotateLeft8(inverse[t - 1][i]);
            }
        }
    }

    static unsigned Times2(unsigned x) { return ((x << 1) ^ ((x & 0x80) ? 0x1B : 0)) & 0xFF; }
    static uint32_t RotateLeft8(uint32_t word) { return (word << 8) | (word >> 24); }
};

// Built at the first key expansion in the process; a function's static is built once even
// when two threads get there together.
const AesTables& Tables()
{
    static const AesTables tables;
    return tables;
}

uint32_t LoadWord(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreWord(uint32_t word, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint8_t Byte(uint32_t word, int index) { return static_cast<uint8_t>(word >> (8 * index)); }

uint32_t SubWord(const AesTables& tables, uint32_t word)
{
    return uint32_t{tables.sbox[Byte(word, 0)]} | uint32_t{tables.sbox[Byte(word, 1)]} << 8 |
           uint32_t{tables.sbox[Byte(word, 2)]} << 16 | uint32_t{tables.sbox[Byte(word, 3)]} << 24;
}

// FIPS-197's KeyExpansion.
bool ExpandKey(const AesTables& tables, const uint8_t* key, size_t keyBytes, AesContext& context)
{
    context = AesContext{};
    if (!key || (keyBytes != 16 && keyBytes != 24 && keyBytes != 32))
        return false;
    const int keyWords = static_cast<int>(keyBytes / 4);
    // 10, 12 or 14 rounds, which need 44, 52 or 60 words, counting the key mixed in before the
    // first round.
    context.rounds = keyWords + 6;
    uint32_t* words = context.roundKeys;
    for (int i = 0; i < keyWords; ++i)
        words[i] = LoadWord(key + 4 * i);
    for (int i = keyWords; i < 4 * (context.rounds + 1); ++i) {
        uint32_t temp = words[i - 1];
        // The shifts move the first byte to the end, 0x04030201 becoming 0x01040302, and the round
        // constant lands in the new first byte. Only 32-byte keys reach the second branch, an
        // extra substitution halfway through each eight words.
        if (i % keyWords == 0)
            temp = SubWord(tables, (temp >> 8) | (temp << 24)) ^ tables.roundConstants[i / keyWords - 1];
        else if (keyWords > 6 && i % keyWords == 4)
            temp = SubWord(tables, temp);
        words[i] = words[i - keyWords] ^ temp;
    }
    return true;
}

}  // namespace

bool AesEncryptKey(const uint8_t* key, size_t keyBytes, AesContext& context)
{
    if (!ExpandKey(Tables(), key, keyBytes, context))
        return false;
    context.direction = AesDirection::Encrypt;
    return true;
}

bool AesDecryptKey(const uint8_t* key, size_t keyBytes, AesContext& context)
{
    const AesTables& tables = Tables();
    AesContext forward;
    if (!ExpandKey(tables, key, keyBytes, forward)) {
        context = AesContext{};
        return false;
    }
    // The equivalent inverse cipher: the round keys in reverse order, those of the inner rounds
    // through InvMixColumns.
    context = AesContext{};
    const int rounds = forward.rounds;
    for (int round = 0; round <= rounds; ++round) {
        for (int column = 0; column < 4; ++column) {
            // With 10 rounds, round 0 takes words 40 to 43 and round 10 takes words 0 to 3.
            const uint32_t word = forward.roundKeys[4 * (rounds - round) + column];
            uint32_t& out = context.roundKeys[4 * round + column];
            if (round == 0 || round == rounds) {
                out = word;
            } else {
                // The inverse tables have the inverse S-box built in, so each byte goes through
                // the S-box first; the two cancel and InvMixColumns alone is left.
                out = tables.inverse[0][tables.sbox[Byte(word, 0)]] ^ tables.inverse[1][tables.sbox[Byte(word, 1)]] ^
                      tables.inverse[2][tables.sbox[Byte(word, 2)]] ^ tables.inverse[3][tables.sbox[Byte(word, 3)]];
            }
        }
    }
    context.rounds = rounds;
    context.direction = AesDirection::Decrypt;
    return true;
}

namespace {

// The rounds of the cipher (step 1) or of the equivalent inverse cipher (step 3): column i of a
// round reads byte b of column (i + b * step) % 4.
void RunRounds(const uint32_t (&table)[4][256], const uint8_t (&lastBox)[256], int step, const uint8_t in[16],
               uint8_t out[16], const AesContext& context)
{
    const uint32_t* key = context.roundKeys;
    uint32_t state[4];
    for (int i = 0; i < 4; ++i)
        state[i] = LoadWord(in + 4 * i) ^ key[i];
    for (int round = 1; round <= context.rounds; ++round) {
        key += 4;
        uint32_t next[4];
        for (int i = 0; i < 4; ++i) {
            const uint8_t b0 = Byte(state[i], 0);
            // Step 3 is one column back, modulo 4: column 0 reads its bytes from columns 0, 1, 2,
            // 3 when encrypting and from 0, 3, 2, 1 when decrypting.
            const uint8_t b1 = Byte(state[(i + step) % 4], 1);
            const uint8_t b2 = Byte(state[(i + 2 * step) % 4], 2);
            const uint8_t b3 = Byte(state[(i + 3 * step) % 4], 3);
            // The last round has no column mixing, so it uses the bare box instead of the tables,
            // which have the mixing built in.
            if (round < context.rounds) {
                next[i] = key[i] ^ table[0][b0] ^ table[1][b1] ^ table[2][b2] ^ table[3][b3];
            } else {
                next[i] = key[i] ^ (uint32_t{lastBox[b0]} | uint32_t{lastBox[b1]} << 8 |
                                    uint32_t{lastBox[b2]} << 16 | uint32_t{lastBox[b3]} << 24);
            }
        }
        std::memcpy(state, next, sizeof state);
    }
    // The output is first written here, after the input was read whole, so in and out may be the
    // same buffer.
    for (int i = 0; i < 4; ++i)
        StoreWord(state[i], out + 4 * i);
}

}  // namespace

bool AesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context)
{
    if (context.direction != AesDirection::Encrypt || context.rounds == 0 || !in || !out)
        return false;
    const AesTables& tables = Tables();
    RunRounds(tables.forward, tables.sbox, 1, in, out, context);
    return true;
}

bool AesDecryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context)
{
    if (context.direction != AesDirection::Decrypt || context.rounds == 0 || !in || !out)
        return false;
    const AesTables& tables = Tables();
    RunRounds(tables.inverse, tables.inverseSbox, 3, in, out, context);
    return true;
}

namespace {

// Handles whole blocks: of 40 bytes the first 32 are processed and the last 8 neither read nor
// written. A refused block ends the run with false.
template <typename Block>
bool EachBlock(const uint8_t* in, uint8_t* out, size_t length, const AesContext& context, Block block)
{
    if (length == 0 || context.rounds == 0)
        return false;
    for (size_t at = 0; at + AesBlockBytes <= length; at += AesBlockBytes) {
        if (!block(in + at, out + at, context))
            return false;
    }
    return true;
}

}  // namespace

bool CAesCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    return EachBlock(in, out, length, encrypt_, AesEncryptBlock);
}

bool CAesCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t length) const
{
    return EachBlock(in, out, length, decrypt_, AesDecryptBlock);
}
