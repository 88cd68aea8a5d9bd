// The stroke centre lines: the reader refuses damaged files without reading past them, and
// the built file gives, for every GB2312 character, median n inside contour n of the glyph
// at the board's size.
#include "ContourPainter.h"
#include "Gbk.h"
#include "MedianTransform.h"
#include "OutlineSource.h"
#include "Polyline.h"
#include "StrokeMedians.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

struct Char {
    uint16_t code;
    QList<QPolygon> medians;
};

void Put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, uint32_t v)
{
    Put16(out, int(v & 0xFFFF));
    Put16(out, int(v >> 16));
}

// A medians file of the given characters, laid out as the build writes it.
QByteArray MedianFile(const QList<Char>& chars)
{
    QByteArray head("MRLOMED1");
    Put16(head, 1024);
    Put16(head, 900);
    Put32(head, uint32_t(chars.size()));
    QByteArray index, body;
    const int bodyAt = int(head.size() + 8 * chars.size());
    for (const Char& c : chars) {
        Put16(index, c.code);
        Put16(index, int(c.medians.size()));
        Put32(index, uint32_t(bodyAt + body.size()));
        for (const QPolygon& m : c.medians) {
            body.append(char(m.size()));
            for (const QPoint& p : m) {
                Put16(body, p.x());
                Put16(body, p.y());
            }
        }
    }
    return head + index + body;
}

const QList<Char>& Sample()
{
    static const QList<Char> chars = {
        {0xB0A1, {QPolygon({QPoint(1, 2), QPoint(3, 4)}),
                  QPolygon({QPoint(-96, 900), QPoint(1014, -5), QPoint(7, 8)})}},
        {0xCAAE, {QPolygon({QPoint(100, 440), QPoint(930, 480)})}},
    };
    return chars;
}

// The sample file with bytes [at, at + bytes.size()) replaced.
QByteArray Patched(qsizetype at, const QByteArray& bytes)
{
    QByteArray f = MedianFile(Sample());
    f.replace(at, bytes.size(), bytes);
    return f;
}

QByteArray U16(int v)
{
    QByteArray b;
    Put16(b, v);
    return b;
}

QByteArray U32(uint32_t v)
{
    QByteArray b;
    Put32(b, v);
    return b;
}

// Distance of p from the even-odd filled polygon: 0 inside.
double DistanceFromFill(QPointF p, const QPolygonF& fill)
{
    if (fill.containsPoint(p, Qt::OddEvenFill))
        return 0;
    QPolygonF ring = fill;
    ring.append(fill.first());
    return Polyline::DistanceTo(p, ring);
}

} // namespace

class TestStrokeMedians : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("medians.bin"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    void readsWhatWasWritten()
    {
        StrokeMedians m;
        QVERIFY2(m.Load(Write(MedianFile(Sample()))), qPrintable(m.Error()));
        QCOMPARE(m.CharacterCount(), 2);
        QCOMPARE(m.CellUnits(), 1024);
        QCOMPARE(m.AscentUnits(), 900);
        for (const Char& c : Sample())
            QCOMPARE(m.Find(c.code), c.medians);
        QCOMPARE(m.Find(Gbk::FromUtf8("十")), Sample()[1].medians);
        // Codes around, between and beyond the two held.
        for (uint16_t code : {0x0000, 0xB0A0, 0xB0A2, 0xCAAD, 0xCAAF, 0xFFFF})
            QVERIFY(m.Find(code).isEmpty());
        QVERIFY(m.Find(QByteArray("\xCA")).isEmpty());
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = MedianFile(Sample());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << good.left(12);
        QTest::newRow("other magic") << Patched(0, "MRLOMED2");
        QTest::newRow("no characters") << Patched(12, U32(0)).left(16);
        QTest::newRow("count beyond the index") << Patched(12, U32(40));
        QTest::newRow("huge count") << Patched(12, U32(0xFFFFFFFF));
        QTest::newRow("no cell") << Patched(8, U16(0));
        QTest::newRow("ascent above the cell") << Patched(10, U16(2000));
        QTest::newRow("codes out of order") << Patched(16 + 8, U16(0xB0A1));
        QTest::newRow("offset into the header") << Patched(16 + 4, U32(3));
        QTest::newRow("offset beyond the end") << Patched(16 + 8 + 4, U32(uint32_t(good.size())));
        QTest::newRow("records out of order") << Patched(16 + 8 + 4, U32(32));
    }

    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, content);
        StrokeMedians m;
        QVERIFY(m.Load(Write(MedianFile(Sample()))));
        QVERIFY(!m.Load(Write(content)));
        QVERIFY(!m.Error().isEmpty());
        QVERIFY(!m.IsLoaded());
        QCOMPARE(m.CellUnits(), 0);
        QVERIFY(m.Find(0xB0A1).isEmpty());
    }

    void missingFile()
    {
        StrokeMedians m;
        QVERIFY(!m.Load(m_dir.filePath(QStringLiteral("none.bin"))));
        QVERIFY(m.Error().contains(QStringLiteral("none.bin")));
        QVERIFY(m.Find(0xCAAE).isEmpty());
    }

    // A damaged record loses only its own character.
    void damagedRecord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint16_t>("lost");
        const QByteArray good = MedianFile(Sample());
        const qsizetype first = 16 + 16; // the first record
        QTest::newRow("last record cut") << good.left(good.size() - 2) << uint16_t(0xCAAE);
        QTest::newRow("a one-point median") << Patched(first, QByteArray(1, '\1')) << uint16_t(0xB0A1);
        QTest::newRow("points past the record") << Patched(first, QByteArray(1, '\7')) << uint16_t(0xB0A1);
        QTest::newRow("more strokes than the record") << Patched(16 + 2, U16(3)) << uint16_t(0xB0A1);
        QTest::newRow("strokes past the end") << Patched(16 + 8 + 2, U16(200)) << uint16_t(0xCAAE);
    }

    void damagedRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(uint16_t, lost);
        StrokeMedians m;
        QVERIFY(m.Load(Write(content)));
        for (const Char& c : Sample())
            QCOMPARE(m.Find(c.code), c.code == lost ? QList<QPolygon>() : c.medians);
    }

    void mapsFontUnitsToCellPixels()
    {
        GlyphMetrics tm;
        tm.height = 500;
        tm.ascent = 440;
        const MedianTransform t = MedianTransform::ForCell(tm, 1024, QPointF(210, 20));
        // The baseline lies at the ascent; the top of the em at the cell's top.
        QCOMPARE(t.Map(QPoint(0, 0)), QPointF(210, 460));
        QCOMPARE(t.Map(QPoint(1024, 900)), QPointF(710, 460 - 900 * 500.0 / 1024));
        QCOMPARE(t.Map(QPoint(512, -124)), QPointF(460, 460 + 124 * 500.0 / 1024));
        QCOMPARE(MedianTransform::ForCell(tm, 0, QPointF()).Map(QPoint(5, 5)), QPointF(0, 440));
    }

    // Every point of median n lies in the polygon the program fills for contour n at 500
    // pixels or less than half a stroke's width beside it (the source's centre lines overshoot
    // a few sharp turns), and contour n is the one the median lies in best, for every
    // GB2312 character.
    void medianInsideItsContour()
    {
        StrokeMedians medians;
        QVERIFY2(medians.Load(QStringLiteral(MIRELO_PROGRAM_DIR "/medians.bin")), qPrintable(medians.Error()));
        GlyphMetrics tm;
        QVERIFY(OutlineSource::Shared().Metrics(500, tm));
        const MedianTransform toCell = MedianTransform::ForCell(tm, medians.CellUnits(), QPointF());
        const double tolerance = 14.0;
        double worst = 0;
        long points = 0, outside = 0;
        int characters = 0;
        QStringList failures;
        for (int hi = 0xB0; hi <= 0xF7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo) {
                if (hi == 0xD7 && lo > 0xF9)
                    continue;
                const uint16_t code = uint16_t(hi << 8 | lo);
                const QList<QPolygon> found = medians.Find(code);
                long error = 0;
                std::vector<QPolygonF> fills;
                for (const Contour& contour : OutlineSource::Shared().Outline(code, 500, error))
                    fills.emplace_back(ContourPainter::FillPolygon(contour));
                ++characters;

                const QString ch = Gbk::ToUnicode(QByteArray(1, char(hi)) + char(lo));
                if (found.isEmpty() || size_t(found.size()) != fills.size()) {
                    failures << QStringLiteral("%1: %2 medians, %3 contours").arg(ch).arg(found.size()).arg(fills.size());
                    continue;
                }
                for (qsizetype n = 0; n < found.size(); ++n) {
                    const QPolygonF line = toCell.Map(found[n]);
                    std::vector<double> mean(fills.size(), 0.0);
                    for (const QPointF& p : line) {
                        for (size_t k = 0; k < fills.size(); ++k)
                            mean[k] += DistanceFromFill(p, fills[k]) / line.size();
                        const double d = DistanceFromFill(p, fills[size_t(n)]);
                        worst = std::max(worst, d);
                        ++points;
                        outside += d > 0;
                        if (d > tolerance)
                            failures << QStringLiteral("%1 contour %2: (%3, %4) %5 px outside")
                                            .arg(ch).arg(n + 1).arg(p.x()).arg(p.y()).arg(d);
                    }
                    for (size_t k = 0; k < fills.size(); ++k)
                        if (k != size_t(n) && mean[k] <= mean[size_t(n)])
                            failures << QStringLiteral("%1: median %2 lies as well in contour %3").arg(ch).arg(n + 1).arg(k + 1);
                }
            }
        qInfo("%d characters, %ld median points, %ld outside their contour, at most %.2f px",
              characters, points, outside, worst);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QLatin1Char('\n'))));
    }
};

MIRELO_TEST_MAIN(TestStrokeMedians)
#include "tst_strokemedians.moc"
