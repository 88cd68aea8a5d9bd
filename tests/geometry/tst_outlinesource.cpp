// Glyph outlines of the program's "楷体_GB2312" face through FreeType, read back by the
// outline reader.
#include "ContourList.h"
#include "Gbk.h"
#include "NativeOutline.h"
#include "OutlineSource.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

namespace {

struct Extracted {
    ContourList list;
    uint32_t count = 0;
    TEXTMETRIC tm;
    uint32_t bytes = 0;
    Extracted(const char* utf8, int size)
    {
        MakeFreshContourList(list);
        const QByteArray gbk = Gbk::FromUtf8(utf8);
        const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(gbk[0]) << 8 | static_cast<uint8_t>(gbk[1]));
        OutlineSource::Shared().Metrics(size, tm);
        std::vector<uint8_t> buffer;
        long error = 0;
        bytes = OutlineSource::Shared().Outline(code, size, buffer, error);
        count = NativeOutline::Parse(buffer.data(), buffer.size(), tm, list.m_pCurSegment, list.m_pCurContour);
    }
    ~Extracted() { FreeContourList(list.m_pHead); }
    RECT glyphBounds() const
    {
        RECT all = GetContourBounds(ContourAt(list, 1));
        for (uint32_t n = 2; n <= count; ++n) {
            const RECT r = GetContourBounds(ContourAt(list, n));
            all.left = std::min(all.left, r.left);
            all.top = std::min(all.top, r.top);
            all.right = std::max(all.right, r.right);
            all.bottom = std::max(all.bottom, r.bottom);
        }
        return all;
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
        QVERIFY(small.bytes > 0);
        QVERIFY(small.count >= 1);
        QCOMPARE(large.count, small.count);
        QCOMPARE(CountContours(small.list), small.count);
        // The cell is the requested height; the glyph grows by 500/180.
        QCOMPARE(small.tm.tmHeight, 180);
        QVERIFY(small.tm.tmAscent > 100 && small.tm.tmAscent < 180);
        const RECT s = small.glyphBounds();
        const RECT l = large.glyphBounds();
        const double ratio = 500.0 / 180.0;
        QVERIFY(qAbs((l.right - l.left) - (s.right - s.left) * ratio) < 8);
        QVERIFY(qAbs((l.bottom - l.top) - (s.bottom - s.top) * ratio) < 8);
        QVERIFY(s.top >= 0 && s.bottom <= 180);
        QVERIFY(l.top >= 0 && l.bottom <= 500);
    }

    void noOutlineForBlankOrMissing()
    {
        std::vector<uint8_t> buffer;
        long error = 0;
        // The ideographic space has no contours; a GBK user-defined code has no glyph.
        QCOMPARE(OutlineSource::Shared().Outline(0xA1A1, 180, buffer, error), 0u);
        QCOMPARE(OutlineSource::Shared().Outline(0xAAA1, 180, buffer, error), 0u);
        QVERIFY(error != 0);
    }
};

MIRELO_TEST_MAIN(TestOutlineSource)
#include "tst_outlinesource.moc"
