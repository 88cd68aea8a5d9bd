// A line of text made to fit its width: smaller first, cut only at the least size.
#include "TextFit.h"

#include <QFontMetrics>
#include <QtTest>

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("share"); // of the width the text needs at 20 pixels
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits as it is") << QStringLiteral("基础篇") << 1.2 << false << false;
        QTest::newRow("fits smaller") << QStringLiteral("一年级上册（2024版）") << 0.85 << true << false;
        QTest::newRow("cut at the least size") << QStringLiteral("一年级上册（2024版）") << 0.5 << true << true;
        QTest::newRow("no room") << QStringLiteral("一年级上册") << 0.0 << true << true;
    }
    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(double, share);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        QFont font(QStringLiteral("楷体_GB2312"));
        font.setPixelSize(20);
        const int width = static_cast<int>(share * QFontMetrics(font).horizontalAdvance(text));
        const TextFit::Line line = TextFit::OneLine(font, text, width, 14);
        QVERIFY(line.font.pixelSize() >= 14 && line.font.pixelSize() <= 20);
        QCOMPARE(line.font.pixelSize() < 20, shrunk);
        QCOMPARE(line.text != text, cut);
        QVERIFY(QFontMetrics(line.font).horizontalAdvance(line.text) <= qMax(0, width));
        if (cut && width > 0)
            QVERIFY(line.text.endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
