#include "PinyinIndex.h"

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

std::unique_ptr<PinyinIndex> PinyinIndex::OfResource()
{
    const char* data = nullptr;
    size_t size = 0;
    if (!PinyinDictionary::Resource(data, size))
        return nullptr;
    return std::make_unique<PinyinIndex>(data, size);
}

const PinyinIndex* PinyinIndex::Lazy::get() const
{
    std::call_once(m_once, [this] { m_index = OfResource(); });
    return m_index.get();
}
