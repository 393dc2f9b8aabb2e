// The AES block cipher of FIPS-197 (keys of 16, 24 or 32 bytes) and a small wrapper that
// applies it to whole 16-byte blocks one by one (ECB: no chaining, no initialisation vector).
// ECB with the fixed key of the enciphered key store hides the services' application keys from
// a casual look at the registry and nothing more: it must not be used to protect user data.
// Pure: no Windows headers. The cipher tables are built once, on first use, by any thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t AesBlockBytes = 16;

enum class AesDirection : int { None = 0, Encrypt = 1, Decrypt = 2 };

// One expanded key.
struct AesContext {
    uint32_t roundKeys[64] = {};  // 44, 52 or 60 used
    int rounds = 0;               // 10, 12 or 14; 0 while no valid key is set
    AesDirection direction = AesDirection::None;
};

// Expand a key of 16, 24 or 32 bytes for one direction (the decryption schedule is the one the
// equivalent inverse cipher needs). False for any other length; the context then holds no key.
bool AesEncryptKey(const uint8_t* key, size_t keyBytes, AesContext& context);
bool AesDecryptKey(const uint8_t* key, size_t keyBytes, AesContext& context);
// One block; false, with nothing written, when the context holds no key for that direction.
// in and out may be the same block.
bool AesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context);
bool AesDecryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context);

class CAesCipher {
public:
    bool SetEncryptKey(const uint8_t* key, size_t keyBytes) { return AesEncryptKey(key, keyBytes, encrypt_); }
    bool SetDecryptKey(const uint8_t* key, size_t keyBytes) { return AesDecryptKey(key, keyBytes, decrypt_); }
    // length / 16 whole blocks, each on its own; bytes after the last whole block are neither
    // read nor written. False for a length of 0 or when no key is set for the direction.
    bool Encrypt(const uint8_t* in, uint8_t* out, size_t length) const;
    bool Decrypt(const uint8_t* in, uint8_t* out, size_t length) const;

private:
    AesContext encrypt_;
    AesContext decrypt_;
};
