#pragma once
// The pinyin dictionary compiled into the program: GBK lines "character,pinyin,tone,plain"
// ended by CR LF. A lookup scans the lines from the start and takes the first whose
// character matches.
#include <cstddef>

namespace PinyinDictionary {

// The compiled-in dictionary (resource ":/txt/151"); false when the program has none.
bool Resource(const char*& data, size_t& size);

// Looks text (a zero-terminated GBK string) up in data. On a match copies field 2 into
// pinyin and field 3 into tone, both zero-terminated (cut to the buffer sizes), and returns
// true. A line without a comma, or without its second or third comma, ends the search with
// false; bytes after the last line feed are never read; no match returns true with the
// outputs untouched.
bool LookUp(const char* data, size_t size, const char* text, char* pinyin, size_t pinyinSize,
            char* tone, size_t toneSize);

} // namespace PinyinDictionary
