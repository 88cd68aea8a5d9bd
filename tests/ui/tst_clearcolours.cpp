// Colours a child can tell apart: lightness limited to stand out, pieces kept apart, the
// hint's steady colour.
#include "ClearColours.h"
#include "ContrastRules.h"
#include "SeededRandom.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

class TestClearColours : public QObject {
    Q_OBJECT
private slots:
    void limitLightness_data();
    void limitLightness();
    void pieceColours_data();
    void pieceColours();
    void hintColour();
};

void TestClearColours::limitLightness_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QList<QColor>>("behind");
    QTest::addColumn<bool>("unchanged");
    const QList<QColor> sky{QColor(120, 180, 240), QColor(160, 200, 245)};
    QTest::newRow("pale green on sky: darkened") << QColor(201, 224, 193) << sky << false;
    QTest::newRow("dark brown on sky: as it is") << QColor(84, 45, 52) << sky << true;
    QTest::newRow("pale pink on a dark strip: as it is") << QColor(250, 200, 220) << QList<QColor>{QColor(20, 20, 40)} << true;
    QTest::newRow("dark blue on a dark strip: lightened") << QColor(20, 30, 120) << QList<QColor>{QColor(20, 20, 40)} << false;
    QTest::newRow("grey on mid grey") << QColor(128, 128, 128) << QList<QColor>{QColor(120, 120, 120)} << false;
}

void TestClearColours::limitLightness()
{
    QFETCH(QColor, colour);
    QFETCH(QList<QColor>, behind);
    QFETCH(bool, unchanged);
    const QColor got = ClearColours::LimitLightness(colour, behind, 3.0);
    QVERIFY2(ContrastRules::WorstContrast(got, behind) >= 3.0, qPrintable(got.name()));
    QCOMPARE(got == colour, unchanged);
    if (!unchanged && colour.hslSaturation() > 20) {
        // The same hue, within the rounding of an 8-bit colour.
        const int dh = qAbs(got.toHsl().hslHue() - colour.toHsl().hslHue());
        QVERIFY2(qMin(dh, 360 - dh) <= 6, qPrintable(got.name()));
    }
}

void TestClearColours::pieceColours_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("count");
    for (qint64 now : {1700000000LL, 1700000007LL, 1766100000LL})
        for (int count : {2, 3, 6, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pieces").arg(now).arg(count))) << now << count;
}

void TestClearColours::pieceColours()
{
    QFETCH(qint64, now);
    QFETCH(int, count);
    const QList<QColor> sky{QColor(120, 180, 240), QColor(160, 200, 245), QColor(250, 250, 250)};
    const std::vector<QColor> colours = ClearColours::PieceColours(std::time_t(now), uint32_t(count), sky);
    QCOMPARE(int(colours.size()), count);
    for (int i = 0; i < count; ++i) {
        QVERIFY2(ContrastRules::WorstContrast(colours[size_t(i)], sky) >= 3.0, qPrintable(colours[size_t(i)].name()));
        for (int j = 0; j < i; ++j)
            QVERIFY2(ContrastRules::DeltaE76(colours[size_t(i)], colours[size_t(j)]) >= 25,
                     qPrintable(colours[size_t(i)].name() + " " + colours[size_t(j)].name()));
    }
    // The same second, the same colours; the first piece starts from its usual first draw.
    QCOMPARE(ClearColours::PieceColours(std::time_t(now), uint32_t(count), sky), colours);
    SeededRandom first(uint32_t(now + 100));
    QCOMPARE(colours[0], ClearColours::LimitLightness(first.NextColour(), sky, 3.0));
}

void TestClearColours::hintColour()
{
    const QList<QColor> sky{QColor(120, 180, 240), QColor(255, 255, 255)};
    const QList<QColor> underlay{QColor(255, 0, 255)};
    const QColor c = ClearColours::HintColour(sky, underlay);
    QVERIFY2(ContrastRules::WorstContrast(c, sky) >= 3.0, qPrintable(c.name()));
    QVERIFY(ContrastRules::DeltaE76(c, underlay[0]) >= 25);
    // Against a dark board it changes to one that shows there.
    const QList<QColor> night{QColor(10, 10, 30)};
    const QColor d = ClearColours::HintColour(night, underlay);
    QVERIFY2(ContrastRules::WorstContrast(d, night) >= 3.0, qPrintable(d.name()));
}

MIRELO_TEST_MAIN(TestClearColours)
#include "tst_clearcolours.moc"
