#include "StrokeMedians.h"

#include "RegularFile.h"

#include <QFile>

#include <cstring>

namespace {

constexpr char kMagic[8] = {'M', 'R', 'L', 'O', 'M', 'E', 'D', '1'};
constexpr qsizetype kHeaderSize = 16;
constexpr qsizetype kIndexEntrySize = 8;
// Far above the real file (under 3 MB): a larger file is not ours, and is not read whole.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

uint16_t U16(const QByteArray& d, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}

uint32_t U32(const QByteArray& d, qsizetype at)
{
    return static_cast<uint32_t>(U16(d, at)) | static_cast<uint32_t>(U16(d, at + 2)) << 16;
}

int16_t I16(const QByteArray& d, qsizetype at)
{
    return static_cast<int16_t>(U16(d, at));
}

} // namespace

void StrokeMedians::Fail(const QString& why)
{
    m_data.clear();
    m_count = 0;
    m_cellUnits = 0;
    m_ascentUnits = 0;
    m_error = why;
}

bool StrokeMedians::Load(const QString& path)
{
    Fail(QString());
    QByteArray data;
    const FileError e = RegularFile::ReadAll(path, kMaxFileSize, &data);
    if (e.kind == FileError::Kind::TooLarge) {
        Fail(QStringLiteral("%1: too large for a medians file").arg(path));
        return false;
    }
    if (!e.IsOk()) {
        Fail(QStringLiteral("%1: %2").arg(path, e.kind == FileError::Kind::NotRegular
                                                      ? QStringLiteral("not a regular file")
                                                      : QString::fromLocal8Bit(std::strerror(e.code))));
        return false;
    }
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0) {
        Fail(QStringLiteral("%1: not a medians file").arg(path));
        return false;
    }
    const int cell = U16(data, 8);
    const int ascent = U16(data, 10);
    const uint32_t count = U32(data, 12);
    if (cell == 0 || ascent > cell) {
        Fail(QStringLiteral("%1: bad cell metrics").arg(path));
        return false;
    }
    const qsizetype indexEnd = kHeaderSize + kIndexEntrySize * static_cast<qsizetype>(count);
    if (count == 0 || count > static_cast<uint32_t>((data.size() - kHeaderSize) / kIndexEntrySize)) {
        Fail(QStringLiteral("%1: bad character count").arg(path));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype at = kHeaderSize + kIndexEntrySize * i;
        const uint32_t offset = U32(data, at + 4);
        // Codes and records both ascending: a record ends where the next one begins.
        const bool after = i == 0
            || (U16(data, at) > U16(data, at - kIndexEntrySize) && offset > U32(data, at - 4));
        if (!after || offset < indexEnd || offset >= static_cast<uint32_t>(data.size())) {
            Fail(QStringLiteral("%1: bad index entry %2").arg(path).arg(i));
            return false;
        }
    }
    m_data = std::move(data);
    m_count = count;
    m_cellUnits = cell;
    m_ascentUnits = ascent;
    return true;
}

QList<QPolygon> StrokeMedians::Find(uint16_t gbkCode) const
{
    QList<QPolygon> out;
    // Binary search of the index, whose codes Load found strictly ascending.
    uint32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (U16(m_data, kHeaderSize + kIndexEntrySize * mid) < gbkCode)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= m_count)
        return out;
    const qsizetype entry = kHeaderSize + kIndexEntrySize * lo;
    if (U16(m_data, entry) != gbkCode)
        return out;
    const uint16_t strokes = U16(m_data, entry + 2);
    qsizetype at = U32(m_data, entry + 4);
    const qsizetype end = lo + 1 < m_count ? qsizetype(U32(m_data, entry + kIndexEntrySize + 4)) : m_data.size();
    out.reserve(strokes);
    for (uint16_t s = 0; s < strokes; ++s) {
        if (at >= end)
            return {};
        const int points = static_cast<uint8_t>(m_data[at++]);
        if (points < 2 || end - at < 4 * static_cast<qsizetype>(points))
            return {};
        QPolygon median(points);
        for (int k = 0; k < points; ++k, at += 4)
            median[k] = QPoint(I16(m_data, at), I16(m_data, at + 2));
        out.append(median);
    }
    return out;
}

QList<QPolygon> StrokeMedians::Find(const QByteArray& gbk) const
{
    if (gbk.size() < 2)
        return {};
    return Find(static_cast<uint16_t>(static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1])));
}
