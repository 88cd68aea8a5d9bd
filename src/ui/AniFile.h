#pragma once
// Reader of animated cursor files: RIFF form "ACON" with an "anih" header, optional "rate"
// and "seq " chunks and a "LIST" "fram" of "icon" chunks, each a CUR or ICO image.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

struct AniFrame {
    QImage image;
    QPoint hotspot; // from the CUR directory entry; the image centre for an ICO
};

struct AniStep {
    int frame = 0;   // index into AniData::frames
    int jiffies = 1; // how long the step shows, in 1/60 s (at least 1)
};

struct AniData {
    QList<AniFrame> frames;
    QList<AniStep> steps; // the animation: shown in order, then again from the start
    int displayRate = 0;  // the header's default jiffies per step
    bool hasSequence = false;
    bool hasRates = false;
};

namespace AniFile {

// Limits against absurd headers; real cursors have a few dozen frames at most.
constexpr quint32 kMaxFrames = 1024;
constexpr quint32 kMaxSteps = 4096;

// Parses the bytes of an animated cursor file. Never reads outside `bytes`; any
// inconsistency (a chunk running past its container, counts that do not match, a frame
// that does not decode) gives no result, with the reason in *error when asked.
std::optional<AniData> Parse(const QByteArray& bytes, QString* error = nullptr);

// Reads and parses a file.
std::optional<AniData> Read(const QString& path, QString* error = nullptr);

// Whether ICO/CUR data holds a directory whose every image lies inside the data.
bool DirectoryFits(const QByteArray& icoOrCur);

// The hotspot stored in the first directory entry of CUR data, the centre of the image
// for ICO data; nothing when the directory is not well formed.
std::optional<QPoint> HotspotOf(const QByteArray& icoOrCur, QSize imageSize);

} // namespace AniFile
