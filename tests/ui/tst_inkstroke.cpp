// The child's ink: each sample's rectangle holds every pixel it changed, the line is round at
// its ends, of constant width, anti-aliased and dark, and a refused line fades out by the
// caller's clock.
#include "InkStroke.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

QImage Render(const InkStroke& ink, int64_t nowMs = 0)
{
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    ink.Paint(p, nowMs);
    return img;
}

// The pixels that differ between two images, as the smallest rectangle holding them.
QRect Changed(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

bool Inked(const QImage& img, int x, int y)
{
    return qRed(img.pixel(x, y)) < 250;
}

} // namespace

class TestInkStroke : public QObject {
    Q_OBJECT
private slots:
    void dirtyRectHoldsEveryChange_data()
    {
        QTest::addColumn<QPolygonF>("samples");
        QPolygonF spiral, zigzag, slow;
        for (int i = 0; i < 60; ++i) {
            const double a = i * 0.35, r = 20 + 2 * i;
            spiral << QPointF(150 + r * std::cos(a), 150 + r * std::sin(a));
            zigzag << QPointF(20 + 4 * i, i % 2 ? 60 : 140);
            slow << QPointF(40 + 1.5 * i, 200 + 1.2 * std::sin(i * 0.7));
        }
        QTest::newRow("a widening spiral") << spiral;
        QTest::newRow("a sharp zigzag") << zigzag;
        QTest::newRow("slow steps just over a pixel") << slow;
    }

    // What the window repaints after a sample must hold all the sample changed, and the line's
    // bounds all of the line.
    void dirtyRectHoldsEveryChange()
    {
        QFETCH(QPolygonF, samples);
        InkStroke ink;
        QImage before(300, 300, QImage::Format_ARGB32_Premultiplied);
        before.fill(Qt::white);
        QRect dirty = ink.Begin(samples.first());
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (i > 0)
                dirty = ink.Extend(samples[i]);
            const QImage after = Render(ink);
            const QRect changed = Changed(before, after);
            QVERIFY2(dirty.contains(changed),
                     qPrintable(QStringLiteral("sample %1: changed %2 outside %3").arg(i).arg(QDebug::toString(changed), QDebug::toString(dirty))));
            before = after;
        }
        QImage blank(300, 300, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QVERIFY(ink.Bounds().contains(Changed(blank, before)));
        const QRect all = ink.Bounds();
        QCOMPARE(ink.Clear(), all);
        QVERIFY(ink.IsEmpty());
        QVERIFY(ink.Bounds().isNull());
    }

    void line()
    {
        // Between pixel rows, so that the edges fall inside pixels.
        InkStroke ink;
        ink.Begin(QPointF(50, 100.3));
        for (int x = 60; x <= 250; x += 10)
            ink.Extend(QPointF(x, 100.3));
        const QImage img = Render(ink);
        // Constant width: the same count of inked pixels across the line wherever it is cut.
        for (int x : {70, 150, 230}) {
            int inked = 0;
            for (int y = 80; y <= 120; ++y)
                inked += Inked(img, x, y);
            QVERIFY2(std::abs(inked - InkStroke::kWidthPx) <= 2, qPrintable(QString::number(inked)));
        }
        // Round ends: beyond the last sample the ink goes on around it, narrower at the side.
        QVERIFY(Inked(img, 254, 100));
        QVERIFY(!Inked(img, 254, 105));
        QVERIFY(Inked(img, 250, 104));
        QVERIFY(!Inked(img, 258, 100));
        QVERIFY(Inked(img, 46, 100));
        // Dark in the middle, blended at the edge.
        const QColor centre = img.pixelColor(150, 100);
        QVERIFY(std::abs(centre.red() - InkStroke::DefaultColor().red()) <= 2);
        const int edge = qRed(img.pixel(150, 106));
        QVERIFY2(edge > centre.red() + 30 && edge < 230, qPrintable(QString::number(edge)));
    }

    void samplesTakenAndSkipped()
    {
        InkStroke ink;
        QVERIFY(ink.Extend(QPointF(5, 5)).isNull()); // no line begun
        QVERIFY(ink.IsEmpty());
        ink.Begin(QPointF(10, 10));
        QVERIFY(ink.Extend(QPointF(10.5, 10.5)).isNull()); // under a pixel away
        QVERIFY(!ink.Extend(QPointF(13, 10)).isNull());
        QCOMPARE(ink.Samples(), QPolygonF({QPointF(10, 10), QPointF(13, 10)}));
        // A new line replaces the old one and repaints where it was.
        const QRect old = ink.Bounds();
        const QRect again = ink.Begin(QPointF(200, 200));
        QVERIFY(again.contains(old));
        QCOMPARE(ink.Samples(), QPolygonF({QPointF(200, 200)}));
    }

    // A single press leaves a round dot of the line's width.
    void dot()
    {
        InkStroke ink;
        const QRect dirty = ink.Begin(QPointF(100, 100));
        const QImage img = Render(ink);
        QVERIFY(Inked(img, 100, 100) && Inked(img, 104, 100) && Inked(img, 100, 96));
        QVERIFY(!Inked(img, 105, 105) && !Inked(img, 108, 100));
        QImage blank(300, 300, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QVERIFY(dirty.contains(Changed(blank, img)));
    }

    void fade_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<double>("opacity");
        QTest::newRow("as it starts") << qint64(1000) << 1.0;
        QTest::newRow("a quarter in") << qint64(1100) << 0.75;
        QTest::newRow("half way") << qint64(1200) << 0.5;
        QTest::newRow("gone") << qint64(1400) << 0.0;
        QTest::newRow("long gone") << qint64(5000) << 0.0;
        QTest::newRow("a clock that went back") << qint64(900) << 1.0;
    }

    void fade()
    {
        QFETCH(qint64, now);
        QFETCH(double, opacity);
        InkStroke ink;
        ink.Begin(QPointF(50, 150));
        ink.Extend(QPointF(250, 150));
        QCOMPARE(ink.Opacity(now), 1.0); // no fade yet: whatever the time
        QCOMPARE(ink.Fade(1000), ink.Bounds());
        QVERIFY(ink.IsFading());
        QCOMPARE(ink.Opacity(now), opacity);
        QCOMPARE(ink.IsFaded(now), opacity == 0.0);
        // The ink's darkness follows the opacity.
        const int red = qRed(Render(ink, now).pixel(150, 150));
        const int dark = InkStroke::DefaultColor().red();
        QVERIFY2(std::abs(red - (255 - (255 - dark) * opacity)) <= 3, qPrintable(QString::number(red)));
        // Within half a second of the refusal the line is gone.
        QVERIFY(ink.IsFaded(1000 + 500));
        ink.Begin(QPointF(10, 10));
        QVERIFY(!ink.IsFading());
    }
};

QTEST_MAIN(TestInkStroke)
#include "tst_inkstroke.moc"
