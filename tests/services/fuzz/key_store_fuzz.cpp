// libFuzzer harness of the enciphered key store's reader, built natively with clang and the
// address and undefined-behaviour sanitizers. The first byte picks how many strings to ask for
// (1 to 4) and what the rest is: a stored value as it would lie in the registry, or a plain form,
// enciphered here first so that the reader's checks meet text and not only noise. For any input
// the reader never reads outside the value, and whatever it accepts is exactly what the writer
// makes of the strings it returned: a value it reads is never a damaged one read in part.
#include <cstdint>
#include <vector>

#include "services/aes.h"
#include "services/key_store.h"
#include "services/md5.h"
#include "tests/album/fuzz/fuzz_checks.h"

namespace {
const char Phrase[] = "fuzz phrase";
const char Harness[] = "key store fuzz";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t count = (data[0] & 3) + 1;
    const bool plainForm = (data[0] & 4) != 0;
    std::vector<uint8_t> value(data + 1, data + size);
    if (plainForm) {
        value.resize((value.size() + AesBlockBytes - 1) / AesBlockBytes * AesBlockBytes, 0);
        const std::string key = Md5Hex(Phrase);
        CAesCipher cipher;
        FuzzCheck(cipher.SetEncryptKey(reinterpret_cast<const uint8_t*>(key.data()), key.size()), Harness,
                  "the store's key does not expand");
        if (!value.empty())
            cipher.Encrypt(value.data(), value.data(), value.size());
    }
    // An exact copy, so that a read past the value is a read past the allocation.
    const std::vector<uint8_t> stored(value);
    const auto strings = UnpackCipheredStrings(stored.empty() ? nullptr : stored.data(), stored.size(), count, Phrase);
    if (!strings)
        return 0;
    FuzzCheck(strings->size() == count, Harness, "a value read with another number of strings");
    const auto written = PackCipheredStrings(*strings, Phrase);
    FuzzCheck(written.has_value(), Harness, "strings read that the writer refuses");
    FuzzCheck(*written == stored, Harness, "a value read that the writer would not make of its strings");
    return 0;
}
