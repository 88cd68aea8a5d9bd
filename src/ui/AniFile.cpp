#include "AniFile.h"

#include "RegularFile.h"

#include <QFile>

#include <algorithm>

namespace {

// Little-endian reads that report failure instead of reading past the end.
bool ReadU32(const QByteArray& b, qsizetype at, quint32* out)
{
    if (at < 0 || at > b.size() - 4)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    *out = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    return true;
}

bool ReadU16(const QByteArray& b, qsizetype at, quint16* out)
{
    if (at < 0 || at > b.size() - 2)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    *out = quint16(p[0] | p[1] << 8);
    return true;
}

bool IdAt(const QByteArray& b, qsizetype at, const char (&id)[5])
{
    return at >= 0 && at <= b.size() - 4 && std::equal(id, id + 4, b.constData() + at);
}

struct Chunk {
    QByteArray id;
    qsizetype data = 0; // offset of the chunk's data
    qsizetype size = 0;
};

// The chunks between [begin, end) of `b`. A chunk whose length runs past `end` fails the
// whole walk; a missing pad byte after the last chunk is tolerated.
bool Walk(const QByteArray& b, qsizetype begin, qsizetype end, QList<Chunk>* out,
          QString* why)
{
    qsizetype pos = begin;
    while (end - pos >= 8) {
        quint32 len = 0;
        ReadU32(b, pos + 4, &len);
        if (len > quint64(end - pos - 8)) {
            *why = QStringLiteral("chunk \"%1\" at %2 runs past its container")
                       .arg(QString::fromLatin1(b.mid(pos, 4)))
                       .arg(pos);
            return false;
        }
        out->append({b.mid(pos, 4), pos + 8, qsizetype(len)});
        pos += 8 + qsizetype(len) + (len & 1);
    }
    return true; // fewer than 8 bytes left over cannot hold a chunk: ignored
}

std::optional<AniData> Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// Longest step accepted, so that jiffies become milliseconds without overflow: an hour.
constexpr quint32 kMaxJiffies = 60 * 60 * 60;

int Jiffies(quint32 j)
{
    return int(std::clamp<quint32>(j, 1, kMaxJiffies));
}

} // namespace

bool AniFile::DirectoryFits(const QByteArray& d)
{
    quint16 reserved = 1, type = 0, count = 0;
    if (!ReadU16(d, 0, &reserved) || !ReadU16(d, 2, &type) || !ReadU16(d, 4, &count) ||
        reserved != 0 || count == 0 || (type != 1 && type != 2))
        return false;
    const qsizetype images = 6 + qsizetype(count) * 16;
    if (images > d.size())
        return false;
    for (quint16 i = 0; i < count; ++i) {
        quint32 size = 0, offset = 0;
        ReadU32(d, 6 + i * 16 + 8, &size);
        ReadU32(d, 6 + i * 16 + 12, &offset);
        if (offset < images || offset > quint64(d.size()) || size > quint64(d.size()) - offset)
            return false;
    }
    return true;
}

std::optional<QPoint> AniFile::HotspotOf(const QByteArray& d, QSize size)
{
    quint16 reserved = 1, type = 0, count = 0, x = 0, y = 0;
    if (!ReadU16(d, 0, &reserved) || !ReadU16(d, 2, &type) || !ReadU16(d, 4, &count) ||
        d.size() < 6 + 16 || reserved != 0 || count == 0 || (type != 1 && type != 2))
        return std::nullopt;
    if (type == 1 || size.isEmpty())
        return QPoint(size.width() / 2, size.height() / 2);
    ReadU16(d, 6 + 4, &x);
    ReadU16(d, 6 + 6, &y);
    return QPoint(std::min<int>(x, size.width() - 1), std::min<int>(y, size.height() - 1));
}

std::optional<AniData> AniFile::Parse(const QByteArray& b, QString* error)
{
    QString why;
    if (b.size() < 12)
        return Fail(error, QStringLiteral("shorter than a RIFF header"));
    if (!IdAt(b, 0, "RIFF"))
        return Fail(error, QStringLiteral("not a RIFF file"));
    if (!IdAt(b, 8, "ACON"))
        return Fail(error, QStringLiteral("RIFF form is not ACON"));
    quint32 riffLen = 0;
    ReadU32(b, 4, &riffLen);
    if (riffLen < 4 || riffLen > quint64(b.size() - 8))
        return Fail(error, QStringLiteral("RIFF length %1 beyond the file").arg(riffLen));
    const qsizetype end = 8 + qsizetype(riffLen);

    QList<Chunk> top;
    if (!Walk(b, 12, end, &top, &why))
        return Fail(error, why);

    const Chunk* anih = nullptr;
    const Chunk* rate = nullptr;
    const Chunk* seq = nullptr;
    QList<Chunk> icons;
    bool haveFrames = false;
    for (const Chunk& c : top) {
        const Chunk** slot = c.id == "anih" ? &anih : c.id == "rate" ? &rate
                           : c.id == "seq " ? &seq : nullptr;
        if (slot) {
            if (*slot)
                return Fail(error, QStringLiteral("two \"%1\" chunks")
                                       .arg(QString::fromLatin1(c.id)));
            *slot = &c;
        } else if (c.id == "LIST" && c.size >= 4 && IdAt(b, c.data, "fram")) {
            if (haveFrames)
                return Fail(error, QStringLiteral("two frame lists"));
            haveFrames = true;
            QList<Chunk> inner;
            if (!Walk(b, c.data + 4, c.data + c.size, &inner, &why))
                return Fail(error, why);
            for (const Chunk& i : inner)
                if (i.id == "icon")
                    icons.append(i);
        }
    }

    if (!anih)
        return Fail(error, QStringLiteral("no anih header"));
    quint32 cbSize = 0, nFrames = 0, nSteps = 0, rateDefault = 0, flags = 0;
    if (anih->size < 36)
        return Fail(error, QStringLiteral("anih header too short"));
    ReadU32(b, anih->data, &cbSize);
    ReadU32(b, anih->data + 4, &nFrames);
    ReadU32(b, anih->data + 8, &nSteps);
    ReadU32(b, anih->data + 28, &rateDefault);
    ReadU32(b, anih->data + 32, &flags);
    if (cbSize < 36 || cbSize > quint64(anih->size))
        return Fail(error, QStringLiteral("anih size field %1").arg(cbSize));
    if (nFrames == 0 || nFrames > kMaxFrames)
        return Fail(error, QStringLiteral("%1 frames").arg(nFrames));
    if (nSteps == 0)
        nSteps = nFrames;
    if (nSteps > kMaxSteps)
        return Fail(error, QStringLiteral("%1 steps").arg(nSteps));
    if (!(flags & 0x1))
        return Fail(error, QStringLiteral("frames are raw bitmaps, not icons"));
    if ((flags & 0x2) && !seq)
        return Fail(error, QStringLiteral("sequence flag set but no seq chunk"));
    if (!seq && nSteps > nFrames)
        return Fail(error, QStringLiteral("more steps than frames and no sequence"));
    if (seq && seq->size < qsizetype(nSteps) * 4)
        return Fail(error, QStringLiteral("seq chunk shorter than %1 steps").arg(nSteps));
    if (rate && rate->size < qsizetype(nSteps) * 4)
        return Fail(error, QStringLiteral("rate chunk shorter than %1 steps").arg(nSteps));
    if (!haveFrames)
        return Fail(error, QStringLiteral("no frame list"));
    if (icons.size() < qsizetype(nFrames))
        return Fail(error, QStringLiteral("header names %1 frames, the list holds %2")
                               .arg(nFrames)
                               .arg(icons.size()));

    AniData out;
    out.displayRate = int(std::min(rateDefault, kMaxJiffies));
    out.hasSequence = seq != nullptr;
    out.hasRates = rate != nullptr;
    for (quint32 i = 0; i < nSteps; ++i) {
        quint32 frame = i, jiffies = rateDefault;
        if (seq)
            ReadU32(b, seq->data + qsizetype(i) * 4, &frame);
        if (rate)
            ReadU32(b, rate->data + qsizetype(i) * 4, &jiffies);
        if (frame >= nFrames)
            return Fail(error, QStringLiteral("step %1 shows frame %2 of %3")
                                   .arg(i)
                                   .arg(frame)
                                   .arg(nFrames));
        out.steps.append({int(frame), Jiffies(jiffies)});
    }
    for (quint32 i = 0; i < nFrames; ++i) {
        const QByteArray data = b.mid(icons[i].data, icons[i].size);
        if (!DirectoryFits(data))
            return Fail(error, QStringLiteral("frame %1 has no valid icon directory").arg(i));
        AniFrame f;
        f.image = QImage::fromData(data, "ICO");
        if (f.image.isNull())
            return Fail(error, QStringLiteral("frame %1 is not an icon").arg(i));
        const std::optional<QPoint> hot = HotspotOf(data, f.image.size());
        if (!hot)
            return Fail(error, QStringLiteral("frame %1 has no icon directory").arg(i));
        f.hotspot = *hot;
        out.frames.append(f);
    }
    return out;
}

std::optional<AniData> AniFile::Read(const QString& path, QString* error)
{
    QFile file;
    if (!RegularFile::Open(file, path))
        return Fail(error, QStringLiteral("not a regular file that can be read"));
    // Cursor files are small; a huge file is not one.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    if (file.size() > kMaxBytes)
        return Fail(error, QStringLiteral("file too large"));
    return Parse(file.readAll(), error);
}
