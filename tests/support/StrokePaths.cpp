#include "StrokePaths.h"

#include "Gbk.h"
#include "MedianTransform.h"
#include "OutlineSource.h"
#include "Polyline.h"
#include "StrokeMedians.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <random>

namespace StrokePaths {

namespace {

// Uniform in [-1, 1], from the raw generator so that no library's distribution changes it.
double Unit(std::mt19937& rng)
{
    return rng() / double(std::mt19937::max()) * 2 - 1;
}

} // namespace

QPolygonF Follow(const QPolygonF& line, double stepPx)
{
    const int count = std::max(2, int(std::ceil(Polyline::Length(line) / stepPx)) + 1);
    return Polyline::Resample(line, count);
}

QPolygonF Shifted(const QPolygonF& line, QPointF by)
{
    QPolygonF out = Follow(line);
    out.translate(by);
    return out;
}

QPolygonF Reversed(const QPolygonF& line)
{
    QPolygonF out = Follow(line);
    std::reverse(out.begin(), out.end());
    return out;
}

QPolygonF Shortened(const QPolygonF& line, double share)
{
    return Follow(Polyline::Leading(line, share));
}

QPolygonF Shaken(const QPolygonF& line, uint32_t seed, double wobblePx, double tremorPx, double endPx)
{
    std::mt19937 rng(seed);
    // A hand strays less on a short stroke.
    const double scale = std::min(1.0, Polyline::Length(line) / 120);
    wobblePx *= scale;
    endPx *= scale;
    QPolygonF out = Follow(line);
    const int n = int(out.size());
    const double phase = Unit(rng) * M_PI;
    const double waves = 1 + (Unit(rng) + 1); // one to three slow waves along the stroke
    const QPointF startOff(Unit(rng) * endPx, Unit(rng) * endPx);
    const QPointF endOff(Unit(rng) * endPx, Unit(rng) * endPx);
    QPolygonF shaken;
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? double(i) / (n - 1) : 0;
        const QPointF ahead = out[std::min(i + 1, n - 1)] - out[std::max(i - 1, 0)];
        const double len = std::hypot(ahead.x(), ahead.y());
        const QPointF side = len > 0 ? QPointF(-ahead.y() / len, ahead.x() / len) : QPointF();
        const double wobble = wobblePx * std::sin(phase + waves * M_PI * t);
        const QPointF tremor(Unit(rng) * tremorPx, Unit(rng) * tremorPx);
        shaken.append(out[i] + side * wobble + tremor + startOff * (1 - t) + endOff * t);
    }
    return shaken;
}

QList<QPolygonF> BoardMedians(const QByteArray& gbk, QPointF origin)
{
    static StrokeMedians medians;
    static const bool loaded = medians.Load(QStringLiteral(MIRELO_PROGRAM_DIR "/medians.bin"));
    GlyphMetrics tm;
    if (!loaded || !OutlineSource::Shared().Metrics(500, tm))
        return {};
    return MedianTransform::ForCell(tm, medians.CellUnits(), origin).Map(medians.Find(gbk));
}

QByteArray WritingOrder(const QByteArray& gbk)
{
    static const QHash<QString, QByteArray> orders = [] {
        QHash<QString, QByteArray> out;
        QFile tsv(QStringLiteral(MIRELO_BINARY_DIR "/chardata/stroke-order.tsv"));
        if (tsv.open(QIODevice::ReadOnly))
            for (const QByteArray& line : tsv.readAll().split('\n')) {
                const QList<QByteArray> fields = line.trimmed().split('\t');
                if (fields.size() == 2)
                    out.insert(QString::fromUtf8(fields[0]), fields[1]);
            }
        return out;
    }();
    return orders.value(Gbk::ToUnicode(gbk));
}

} // namespace StrokePaths
