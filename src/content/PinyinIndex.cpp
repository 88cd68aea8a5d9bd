#include "PinyinIndex.h"

#include <memory>

PinyinIndex::PinyinIndex(const char* data, size_t size)
{
    m_lines.reserve(size / 16); // about one character per line of 16 bytes
    m_endsEarly = !PinyinDictionary::Walk(data, size, [this](const PinyinDictionary::Line& line) {
        m_lines.emplace(line.character, line); // the first line of a character stays
        return true;
    });
}

bool PinyinIndex::LookUp(const char* text, char* pinyin, size_t pinyinSize, char* tone,
                         size_t toneSize) const
{
    const auto it = m_lines.find(std::string_view(text));
    if (it == m_lines.end())
        return !m_endsEarly;
    PinyinDictionary::CopyField(it->second.pinyin, pinyin, pinyinSize);
    PinyinDictionary::CopyField(it->second.tone, tone, toneSize);
    return true;
}

const PinyinIndex* PinyinIndex::Resource()
{
    static const std::unique_ptr<PinyinIndex> index = []() -> std::unique_ptr<PinyinIndex> {
        const char* data = nullptr;
        size_t size = 0;
        if (!PinyinDictionary::Resource(data, size))
            return nullptr;
        return std::make_unique<PinyinIndex>(data, size);
    }();
    return index.get();
}
