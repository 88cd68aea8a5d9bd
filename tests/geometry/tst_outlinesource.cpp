// Glyph outlines of the program's "楷体_GB2312" face through FreeType, as contours.
#include "Gbk.h"
#include "OutlineSource.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QtTest>

namespace {

struct Extracted {
    GlyphOutline outline;
    uint32_t count = 0;
    GlyphMetrics tm;
    Extracted(const char* utf8, int size)
    {
        const QByteArray gbk = Gbk::FromUtf8(utf8);
        const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]));
        OutlineSource::Shared().Metrics(size, tm);
        long error = 0;
        outline = OutlineSource::Shared().Outline(code, size, error);
        count = static_cast<uint32_t>(outline.size());
    }
    QRect glyphBounds() const
    {
        QRect all;
        for (const Contour& c : outline)
            all |= c.bounds();
        return all;
    }
    // Every segment's kind and points, hashed.
    QByteArray fingerprint() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const Contour& c : outline) {
            hash.addData(QByteArray("contour"));
            for (const ContourSegment& s : c.segments()) {
                QByteArray text = QByteArray::number(int(s.kind)) + ':';
                for (const QPoint& p : s.points)
                    text += QByteArray::number(p.x()) + ',' + QByteArray::number(p.y()) + ' ';
                hash.addData(text);
            }
        }
        return hash.result().toHex().left(12);
    }
};

} // namespace

class TestOutlineSource : public QObject {
    Q_OBJECT
private slots:
    void bothSizesAgree_data()
    {
        QTest::addColumn<QString>("hanzi");
        QTest::newRow("高") << QStringLiteral("高");
        QTest::newRow("大") << QStringLiteral("大");
        QTest::newRow("永") << QStringLiteral("永");
    }

    void bothSizesAgree()
    {
        QFETCH(QString, hanzi);
        const QByteArray utf8 = hanzi.toUtf8();
        Extracted small(utf8.constData(), 180);
        Extracted large(utf8.constData(), 500);
        QVERIFY(small.count >= 1);
        QCOMPARE(large.count, small.count);
        // The cell is the requested height; the glyph grows by 500/180.
        QCOMPARE(small.tm.height, 180);
        QVERIFY(small.tm.ascent > 100 && small.tm.ascent < 180);
        const QRect s = small.glyphBounds();
        const QRect l = large.glyphBounds();
        const double ratio = 500.0 / 180.0;
        QVERIFY(qAbs(l.width() - s.width() * ratio) < 8);
        QVERIFY(qAbs(l.height() - s.height() * ratio) < 8);
        QVERIFY(s.top() >= 0 && s.top() + s.height() <= 180);
        QVERIFY(l.top() >= 0 && l.top() + l.height() <= 500);
    }

    void noOutlineForBlankOrMissing()
    {
        long error = 0;
        // The ideographic space has no contours; a GBK user-defined code has no glyph.
        QVERIFY(OutlineSource::Shared().Outline(0xA1A1, 180, error).empty());
        QVERIFY(OutlineSource::Shared().Outline(0xAAA1, 180, error).empty());
        QVERIFY(error != 0);
    }

    // The contours of a few characters at the sizes the program reads them at, pinned (the
    // same points as the program's earlier outline reader gave for every GB2312 character).
    void pinnedContours_data()
    {
        QTest::addColumn<QString>("hanzi");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("contours");
        QTest::addColumn<int>("points");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::newRow("高 180") << QStringLiteral("高") << 180 << 10 << 443 << QRect(63, 43, 55, 30) << QByteArray("c0126de9af7b");
        QTest::newRow("高 500") << QStringLiteral("高") << 500 << 10 << 443 << QRect(176, 117, 151, 81) << QByteArray("81533e247e27");
        QTest::newRow("永 180") << QStringLiteral("永") << 180 << 5 << 253 << QRect(51, 46, 46, 120) << QByteArray("8521477b0127");
        QTest::newRow("永 162") << QStringLiteral("永") << 162 << 5 << 253 << QRect(46, 41, 42, 108) << QByteArray("b9bf5450b9b8");
        QTest::newRow("我 500") << QStringLiteral("我") << 500 << 7 << 389 << QRect(315, 88, 76, 52) << QByteArray("30db372d1e0b");
    }
    void pinnedContours()
    {
        QFETCH(QString, hanzi);
        QFETCH(int, size);
        QFETCH(int, contours);
        QFETCH(int, points);
        QFETCH(QRect, first);
        QFETCH(QByteArray, fingerprint);
        const Extracted e(hanzi.toUtf8().constData(), size);
        int all = 0;
        for (const Contour& c : e.outline)
            all += c.pointCount();
        QCOMPARE(int(e.outline.size()), contours);
        QCOMPARE(all, points);
        QCOMPARE(e.outline.front().bounds(), first);
        QCOMPARE(e.fingerprint(), fingerprint);
    }
};

MIRELO_TEST_MAIN(TestOutlineSource)
#include "tst_outlinesource.moc"
