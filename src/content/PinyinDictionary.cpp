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

bool Walk(const char* data, size_t size, const std::function<bool(const Line&)>& visit)
{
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
        const Line fields{std::string_view(line, c1 - line), std::string_view(c1 + 1, c2 - (c1 + 1)),
                          std::string_view(c2 + 1, c3 - (c2 + 1))};
        if (length <= kMaxLine && fields.character.size() <= kMaxCharacter
            && fields.pinyin.size() <= kMaxPinyin && fields.tone.size() <= kMaxTone
            && !visit(fields))
            return true;
        line = lf + 1;
    }
    return true;
}

void CopyField(std::string_view field, char* to, size_t toSize)
{
    if (toSize == 0)
        return;
    const size_t n = field.size() < toSize - 1 ? field.size() : toSize - 1;
    std::memcpy(to, field.data(), n);
    to[n] = '\0';
}

bool LookUp(const char* data, size_t size, const char* text, char* pinyin, size_t pinyinSize,
            char* tone, size_t toneSize)
{
    const std::string_view wanted(text);
    return Walk(data, size, [&](const Line& line) {
        if (line.character != wanted)
            return true;
        CopyField(line.pinyin, pinyin, pinyinSize);
        CopyField(line.tone, tone, toneSize);
        return false;
    });
}

} // namespace PinyinDictionary
