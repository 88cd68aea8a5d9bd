#pragma once
// The pinyin dictionary indexed by character, so that a lookup is one hash probe. It answers
// exactly as PinyinDictionary::LookUp's scan of the same data: the first line of a character
// within the format's limits wins; a line without its three commas ends the scan, so every
// character after it is not found and its lookup fails.
#include "PinyinDictionary.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

class PinyinIndex {
public:
    // Indexes data, which must outlive the index (it points into it).
    PinyinIndex(const char* data, size_t size);

    // As PinyinDictionary::LookUp on the indexed data.
    bool LookUp(const char* text, char* pinyin, size_t pinyinSize, char* tone, size_t toneSize) const;

    // The index of the compiled-in dictionary; null when the program has none.
    static std::unique_ptr<PinyinIndex> OfResource();

    // The index of the compiled-in dictionary, made by the first get(): a thread can make it
    // ahead of the first lookup, which then waits for the rest of it. Thread-safe.
    class Lazy {
    public:
        const PinyinIndex* get() const;

    private:
        mutable std::once_flag m_once;
        mutable std::unique_ptr<PinyinIndex> m_index;
    };

private:
    std::unordered_map<std::string_view, PinyinDictionary::Line> m_lines; // by character
    bool m_endsEarly = false; // a malformed line ended the scan
};
