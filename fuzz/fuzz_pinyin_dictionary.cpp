// The pinyin lookup on any dictionary bytes: the outputs stay zero-terminated inside their
// buffers.
#include "FuzzSupport.h"
#include "PinyinDictionary.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes are the character looked up, the rest the dictionary; the
    // dictionary is copied so that a read beyond it is seen.
    if (size < 2)
        return 0;
    const char text[3] = {static_cast<char>(data[0]), static_cast<char>(data[1]), 0};
    std::vector<char> dictionary(data + 2, data + size);
    // Filled with a byte no field holds: a field written must end inside its buffer.
    char pinyin[20];
    char tone[10];
    std::memset(pinyin, '\xFF', sizeof pinyin);
    std::memset(tone, '\xFF', sizeof tone);
    PinyinDictionary::LookUp(dictionary.data(), dictionary.size(), text, pinyin, sizeof pinyin,
                             tone, sizeof tone);
    auto untouchedOrEnded = [](const char* buffer, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (buffer[i] != '\xFF')
                return std::memchr(buffer, 0, n) != nullptr;
        return true;
    };
    FUZZ_CHECK(untouchedOrEnded(pinyin, sizeof pinyin));
    FUZZ_CHECK(untouchedOrEnded(tone, sizeof tone));
    return 0;
}
