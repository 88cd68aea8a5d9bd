// The colour rules: contrast ratios and colour differences of known pairs, and the choice
// of a colour that stands out against every colour behind it.
#include "ContrastRules.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

class TestContrastRules : public QObject {
    Q_OBJECT
private slots:
    void contrastRatio_data();
    void contrastRatio();
    void deltaE_data();
    void deltaE();
    void labOfThePrimaries();
    void pickContrasting_data();
    void pickContrasting();
};

void TestContrastRules::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Reference figures of the WCAG definition.
    QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
    QTest::newRow("white on black, either order") << QColor(255, 255, 255) << QColor(0, 0, 0) << 21.0;
    QTest::newRow("#777 on white, just under 4.5") << QColor(119, 119, 119) << QColor(255, 255, 255) << 4.478;
    QTest::newRow("pure red on white") << QColor(255, 0, 0) << QColor(255, 255, 255) << 3.998;
    QTest::newRow("red on blue") << QColor(255, 0, 0) << QColor(0, 0, 255) << 2.149;
    QTest::newRow("title yellow on white") << QColor(255, 200, 0) << QColor(255, 255, 255) << 1.554;
    QTest::newRow("a colour on itself") << QColor(128, 128, 128) << QColor(128, 128, 128) << 1.0;
    QTest::newRow("dark channel below the curve's knee") << QColor(10, 10, 10) << QColor(0, 0, 0) << 1.060;
}

void TestContrastRules::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRules::ContrastRatio(a, b) - ratio) < 0.005,
             qPrintable(QString::number(ContrastRules::ContrastRatio(a, b))));
}

void TestContrastRules::deltaE_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("delta");
    QTest::newRow("black and white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 100.0;
    QTest::newRow("the same colour") << QColor(12, 200, 77) << QColor(12, 200, 77) << 0.0;
    QTest::newRow("red and blue") << QColor(255, 0, 0) << QColor(0, 0, 255) << 176.31;
    QTest::newRow("#777 and white") << QColor(119, 119, 119) << QColor(255, 255, 255) << 49.97;
    // Two blues as a child mixes them up: far below a clear difference of 25.
    QTest::newRow("two near blues") << QColor(40, 60, 200) << QColor(50, 70, 210) << 4.05;
}

void TestContrastRules::deltaE()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, delta);
    const double got = ContrastRules::DeltaE76(a, b);
    QVERIFY2(qAbs(got - delta) < 0.01, qPrintable(QString::number(got)));
    QCOMPARE(ContrastRules::DeltaE76(b, a), got);
}

void TestContrastRules::labOfThePrimaries()
{
    // Published CIELAB (D65) values of sRGB red and blue.
    const ContrastRules::Lab red = ContrastRules::ToLab(QColor(255, 0, 0));
    QVERIFY(qAbs(red.L - 53.24) < 0.01 && qAbs(red.a - 80.09) < 0.01 && qAbs(red.b - 67.20) < 0.01);
    const ContrastRules::Lab blue = ContrastRules::ToLab(QColor(0, 0, 255));
    QVERIFY(qAbs(blue.L - 32.30) < 0.01 && qAbs(blue.a - 79.19) < 0.01 && qAbs(blue.b + 107.86) < 0.01);
}

void TestContrastRules::pickContrasting_data()
{
    QTest::addColumn<QList<QColor>>("candidates");
    QTest::addColumn<QList<QColor>>("behind");
    QTest::addColumn<QColor>("picked");
    const QColor yellow(255, 200, 0), navy(0, 0, 128), white(255, 255, 255), black(0, 0, 0);
    QTest::newRow("the first that reaches 3:1 on a dark strip")
        << QList<QColor>{yellow, navy, white} << QList<QColor>{QColor(20, 30, 60), QColor(40, 40, 40)} << yellow;
    QTest::newRow("passed over when a light patch lies behind")
        << QList<QColor>{yellow, navy, white} << QList<QColor>{QColor(250, 250, 250), QColor(200, 200, 200)} << navy;
    QTest::newRow("none reaches it: the strongest")
        << QList<QColor>{white, black} << QList<QColor>{QColor(255, 255, 255), QColor(0, 0, 0)} << white;
    QTest::newRow("nothing behind: the first") << QList<QColor>{navy, white} << QList<QColor>{} << navy;
    QTest::newRow("no candidate: black") << QList<QColor>{} << QList<QColor>{white} << black;
}

void TestContrastRules::pickContrasting()
{
    QFETCH(QList<QColor>, candidates);
    QFETCH(QList<QColor>, behind);
    QFETCH(QColor, picked);
    QCOMPARE(ContrastRules::PickContrasting(candidates, behind, 3.0), picked);
}

MIRELO_TEST_MAIN(TestContrastRules)
#include "tst_contrastrules.moc"
