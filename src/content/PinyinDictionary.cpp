#include "PinyinDictionary.h"

#include <QResource>

#include <cstring>

namespace PinyinDictionary {

namespace {

// Limits of the line format in bytes; a line beyond them never matches.
constexpr size_t kMaxLine = 39; // carriage return included
constexpr size_t kMaxCharacter = 9;
constexpr size_t kMaxPinyin = 19;
constexpr size_t kMaxTone = 4;

void CopyField(const char* from, size_t length, char* to, size_t toSize)
{
    if (toSize == 0)
        return;
    const size_t n = length < toSize - 1 ? length : toSize - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

} // namespace

bool Resource(const char*& data, size_t& size)
{
    static const QResource resource(QStringLiteral(":/txt/151"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return false;
    data = reinterpret_cast<const char*>(resource.data());
    size = static_cast<size_t>(resource.size());
    return data != nullptr;
}

bool LookUp(const char* data, size_t size, const char* text, char* pinyin, size_t pinyinSize,
            char* tone, size_t toneSize)
{
    const size_t textLength = std::strlen(text);
    const char* const end = data + size;
    const char* line = data;
    while (line < end) {
        const char* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lf)
            break; // an unterminated last line is never examined
        const size_t length = lf - line;
        const char* c1 = static_cast<const char*>(std::memchr(line, ',', length));
        if (!c1)
            return false;
        const char* c2 = static_cast<const char*>(std::memchr(c1 + 1, ',', lf - (c1 + 1)));
        if (!c2)
            return false;
        const char* c3 = static_cast<const char*>(std::memchr(c2 + 1, ',', lf - (c2 + 1)));
        if (!c3)
            return false;
        const size_t f1 = c1 - line, f2 = c2 - (c1 + 1), f3 = c3 - (c2 + 1);
        if (length <= kMaxLine && f1 <= kMaxCharacter && f2 <= kMaxPinyin && f3 <= kMaxTone
            && f1 == textLength && std::memcmp(line, text, f1) == 0) {
            CopyField(c1 + 1, f2, pinyin, pinyinSize);
            CopyField(c2 + 1, f3, tone, toneSize);
            return true;
        }
        line = lf + 1;
    }
    return true;
}

} // namespace PinyinDictionary
