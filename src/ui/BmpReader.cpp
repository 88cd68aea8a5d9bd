#include "BmpReader.h"

#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace BmpReader {

namespace {

constexpr int kFileHeader = 14;
constexpr uint32_t kBitFields = 3;
// The information header versions read: 40 (the classic one), 52 and 56 (with the masks
// inside), 108 and 124 (colour space fields, which are not needed for the picture).
constexpr uint32_t kHeaderSizes[] = {40, 52, 56, 108, 124};
constexpr uint32_t kClassicHeader = 40;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
        | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One channel of a bit-fields mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m)
    {
        if (!mask)
            return;
        while (!((mask >> shift) & 1u))
            ++shift;
        max = mask >> shift;
    }
    int operator()(uint32_t v) const
    {
        if (!max)
            return 0;
        return static_cast<int>(((v & mask) >> shift) * 255u / max);
    }
};

} // namespace

QImage Decode(const QByteArray& file)
{
    if (file.size() < kFileHeader || file.size() > kMaxFileBytes)
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    if (U16(bytes) != 0x4D42)
        return {};
    const uint64_t pixelOffset = U32(bytes + 10);
    // The buffer after the file header; every offset below is into it.
    const uint8_t* buf = bytes + kFileHeader;
    const uint64_t size = static_cast<uint64_t>(file.size() - kFileHeader);
    if (size < 4)
        return {};
    const uint32_t headerSize = U32(buf);
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerSize) == std::end(kHeaderSizes)
        || headerSize > size)
        return {};

    const int32_t width = static_cast<int32_t>(U32(buf + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(buf + 8));
    const uint16_t bitCount = U16(buf + 14);
    const uint32_t compression = U32(buf + 16);
    const uint32_t colorsUsed = U32(buf + 32);

    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24
        && bitCount != 32)
        return {};
    const bool bitFields = compression == kBitFields;
    if (compression != 0 && !(bitFields && (bitCount == 16 || bitCount == 32)))
        return {};

    // The classic header is followed by the three masks; the later ones hold them. The
    // colour table (colours-used entries, or 2^bits when that is 0) comes next, and the
    // pixels lie where the file header says, after all of it.
    const uint64_t masksAt = kClassicHeader;
    const uint64_t tableAt = headerSize + (bitFields && headerSize == kClassicHeader ? 12 : 0);
    const uint64_t entries = bitCount <= 8 ? (colorsUsed ? colorsUsed : (1u << bitCount)) : 0;
    if (pixelOffset < kFileHeader)
        return {};
    const uint64_t pixelsAt = pixelOffset - kFileHeader;
    if (tableAt + 4 * entries > pixelsAt || pixelsAt > size)
        return {};
    const uint64_t stride = ((uint64_t(width) * bitCount + 31) / 32) * 4;
    if (stride * uint64_t(height) > size - pixelsAt)
        return {};

    std::vector<QRgb> table;
    if (bitCount <= 8) {
        // Entries beyond 2^bits can never be named by a pixel.
        table.resize(std::min<uint64_t>(entries, 1u << bitCount));
        for (uint64_t i = 0; i < table.size(); ++i) {
            const uint8_t* e = buf + tableAt + 4 * i;
            table[i] = qRgb(e[2], e[1], e[0]);
        }
    }
    const bool masks = bitFields;
    const Channel red(masks ? U32(buf + masksAt) : (bitCount == 16 ? 0x7C00u : 0xFF0000u));
    const Channel green(masks ? U32(buf + masksAt + 4) : (bitCount == 16 ? 0x03E0u : 0xFF00u));
    const Channel blue(masks ? U32(buf + masksAt + 8) : (bitCount == 16 ? 0x001Fu : 0xFFu));

    QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const uint8_t* pixels = buf + pixelsAt;
    auto colour = [&table](uint32_t index) { return index < table.size() ? table[index] : qRgb(0, 0, 0); };
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = pixels + stride * uint64_t(row);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(topDown ? row : height - 1 - row)));
        switch (bitCount) {
        case 1:
            for (int32_t x = 0; x < width; ++x)
                dst[x] = colour((src[x >> 3] >> (7 - (x & 7))) & 1u);
            break;
        case 4:
            for (int32_t x = 0; x < width; ++x)
                dst[x] = colour((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x)
                dst[x] = colour(src[x]);
            break;
        case 16:
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t v = U16(src + 2 * x);
                dst[x] = qRgb(red(v), green(v), blue(v));
            }
            break;
        case 24:
            for (int32_t x = 0; x < width; ++x)
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t v = U32(src + 4 * x);
                dst[x] = qRgb(red(v), green(v), blue(v));
            }
            break;
        }
    }
    return image;
}

QImage Load(const QString& path)
{
    QFile f;
    if (!RegularFile::Open(f, path))
        return {};
    const QByteArray header = f.read(kFileHeader);
    if (header.size() < kFileHeader || U16(reinterpret_cast<const uint8_t*>(header.constData())) != 0x4D42)
        return {};
    const qint64 length = f.size();
    if (length < kFileHeader || length > kMaxFileBytes)
        return {};
    // The rest of the file, read whole: a shorter read is refused.
    const QByteArray rest = f.read(length - kFileHeader);
    if (rest.size() != length - kFileHeader)
        return {};
    return Decode(header + rest);
}

} // namespace BmpReader
