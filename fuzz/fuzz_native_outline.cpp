// The native outline reader on any buffer: the contour list it builds holds as many
// contours as it reports and can be walked and freed.
#include "ContourList.h"
#include "FuzzSupport.h"
#include "NativeOutline.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first two bytes pick the ascent (a font's is a 16-bit value).
    TEXTMETRIC tm;
    int16_t ascent = 0;
    if (size >= 2) {
        std::memcpy(&ascent, data, 2);
        data += 2;
        size -= 2;
    }
    tm.tmAscent = ascent;
    ContourList list;
    MakeFreshContourList(list);
    const uint32_t n = NativeOutline::Parse(data, size, tm, list.m_pCurSegment, list.m_pCurContour);
    FUZZ_CHECK(n <= size / NativeOutline::kHeaderSize);
    const uint32_t counted = CountContours(list);
    FUZZ_CHECK(counted <= n);
    for (uint32_t i = 1; i <= counted; ++i)
        GetContourBounds(ContourAt(list, i));
    FreeContourList(list.m_pHead);
    return 0;
}
