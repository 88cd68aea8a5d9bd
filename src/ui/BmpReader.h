#pragma once
// The theme bitmap reader: a BMP file (file header, 40-byte information header, colour
// table, pixels) becomes an image. Only the bytes read from the file are ever looked at:
// a header that asks for more colour entries or pixels than the file holds is refused.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace BmpReader {

// The whole file's bytes; a null image when they are refused.
QImage Decode(const QByteArray& file);
// Reads the file at path (a local file name); a null image when it cannot be read whole.
QImage Load(const QString& path);

} // namespace BmpReader
