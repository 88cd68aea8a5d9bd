#pragma once
// The pinyin dictionary compiled into the program: GBK lines "character,pinyin,tone,plain"
// ended by CR LF. A lookup takes the first line whose character matches; the program looks
// characters up through PinyinIndex, which answers as the scan below does.
#include <cstddef>
#include <functional>
#include <string_view>

namespace PinyinDictionary {

// The compiled-in dictionary (resource ":/txt/151"); false when the program has none.
bool Resource(const char*& data, size_t& size);

// The first three fields of a line.
struct Line {
    std::string_view character;
    std::string_view pinyin;
    std::string_view tone;
};

// Walks the lines of data in order and hands each one within the format's limits to visit,
// until visit returns false. A line without a comma, or without its second or third comma,
// ends the walk with false; bytes after the last line feed are never read. Otherwise true.
bool Walk(const char* data, size_t size, const std::function<bool(const Line&)>& visit);

// Copies field into to, zero-terminated, cut to toSize.
void CopyField(std::string_view field, char* to, size_t toSize);

// Looks text (a zero-terminated GBK string) up in data by scanning it. On a match copies
// field 2 into pinyin and field 3 into tone, both zero-terminated (cut to the buffer sizes),
// and returns true. A malformed line before the match ends the search with false; no match
// returns true with the outputs untouched.
bool LookUp(const char* data, size_t size, const char* text, char* pinyin, size_t pinyinSize,
            char* tone, size_t toneSize);

} // namespace PinyinDictionary
