// The theme bitmap reader on any bytes: never reads outside them, never yields a picture
// beyond its limits.
#include "BmpReader.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage image = BmpReader::Decode(Bytes(data, size));
    if (!image.isNull()) {
        FUZZ_CHECK(image.width() <= BmpReader::kMaxSide && image.height() <= BmpReader::kMaxSide);
        FUZZ_CHECK(size >= 14 + 40);
    }
    return 0;
}
