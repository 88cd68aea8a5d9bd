#pragma once
// The theme bitmap reader: a BMP file (file header, information header of 40, 52, 56, 108
// or 124 bytes, masks, colour table, pixels from the offset the file header gives) becomes
// an image. Only the bytes read from the file are ever looked at: a header that asks for
// more colour entries or pixels than the file holds is refused, and so is a picture beyond
// kMaxSide on either side or a file beyond kMaxFileBytes.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace BmpReader {

constexpr int32_t kMaxSide = 8192;
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The whole file's bytes; a null image when they are refused.
QImage Decode(const QByteArray& file);
// Reads the file at path (a local file name); a null image when it is no regular file or
// cannot be read whole.
QImage Load(const QString& path);

} // namespace BmpReader
