// The closing credits in virtual time: the ticks are driven by the test, the last look
// before the window closes runs on a scheduler in virtual time.
#include "CreditsScreen.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

namespace {

const QRgb kBlue = qRgb(0, 0, 255);

// Drives ticks until the last line is taken (or a bound is reached), then the last look;
// returns the ticks at which each line was taken (1-based tick numbers).
QList<int> RunToEnd(CreditsScreen& d, FakeScheduler& scheduler, int bound = 1000)
{
    QList<int> taken;
    for (int tick = 1; tick <= bound && d.isVisible() && !scheduler.Pending(); ++tick) {
        const int before = d.m_nLine;
        d.Tick();
        if (d.m_nLine != before)
            taken.append(tick);
    }
    scheduler.RunAll();
    return taken;
}

// The set of colours in a band of rows of the area.
QSet<QRgb> ColoursIn(const QImage& img, int top, int bottom)
{
    QSet<QRgb> out;
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.insert(img.pixel(x, y) | 0xff000000u);
    return out;
}

bool HasColourNear(const QSet<QRgb>& colours, QRgb want)
{
    for (QRgb c : colours)
        if (std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40
            && std::abs(qBlue(c) - qBlue(want)) < 40)
            return true;
    return false;
}

} // namespace

class TestCredits : public QObject {
    Q_OBJECT
private slots:
    void sixteenLinesWithFormatCodes()
    {
        const QList<QByteArray> lines = CreditsScreen::Lines();
        QCOMPARE(lines.size(), 16);
        const char expected[16] = {'\n', 0, '\f', 0, '\f', 0, '\f', 0, '\r', '\r', '\r', 0, '\f', 0, '\n', 0};
        for (int i = 0; i < 16; ++i) {
            if (expected[i] == 0)
                QVERIFY2(lines[i].isEmpty(), qPrintable(QString::number(i)));
            else
                QCOMPARE(lines[i].back(), expected[i]);
        }
        QVERIFY(lines[0].startsWith("Mirelo3.2"));
        QVERIFY(lines[2].contains("2026"));
    }

    void lineTimingAndSelfClose()
    {
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        d.show();
        const QList<int> taken = RunToEnd(d, scheduler);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(taken.size(), 16);
        QCOMPARE(taken.first(), 18); // the first line at the 18th tick
        QList<int> ticksPerLine;
        for (int i = 1; i < taken.size(); ++i)
            ticksPerLine.append(taken[i] - taken[i - 1]);
        QCOMPARE(ticksPerLine, (QList<int>{22, 22, 18, 18, 18, 18, 18, 18, 20, 20, 20, 20, 18, 18, 22}));
        // 308 ticks of 40 ms, then the 2-second look before it closes: about 14 s in all.
        QCOMPARE(taken.last(), 308);
        QCOMPARE(scheduler.waits, QList<int>{2000});
        QCOMPARE(taken.last() * CreditsScreen::kTimerPeriodMs + scheduler.now, 14320);
    }

    void clickBeforeTheFirstLineShowsOnlyBlue()
    {
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (int i = 0; i < 17; ++i) // 680 ms
            d.Tick();
        QCOMPARE(d.m_nLine, 0);
        const QImage shot = d.grab().toImage();
        QCOMPARE(ColoursIn(shot, 0, shot.height()), QSet<QRgb>{kBlue});
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!d.isVisible());
        QVERIFY(scheduler.waits.isEmpty());
    }

    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void keysClose()
    {
        QFETCH(int, key);
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        d.show();
        for (int i = 0; i < 40; ++i)
            d.Tick();
        QTest::keyClick(&d, Qt::Key(key));
        QVERIFY(!d.isVisible());
    }

    // Each format's colour shows once its line has risen fully into the area; the format
    // code itself is never drawn.
    void formatsShowTheirColours_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("height");
        QTest::newRow("title, red") << 0 << qRgb(255, 0, 0) << 22;
        QTest::newRow("plain, white") << 2 << qRgb(255, 255, 255) << 18;
        QTest::newRow("credit, yellow") << 8 << qRgb(255, 255, 0) << 20;
    }
    void formatsShowTheirColours()
    {
        QFETCH(int, line);
        QFETCH(QRgb, colour);
        QFETCH(int, height);
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        // Up to the tick before the line after it is taken: the line fills the last rows.
        while (d.m_nLine <= line)
            d.Tick();
        QCOMPARE(d.m_nLineHeight, height);
        for (int i = 1; i < height; ++i)
            d.Tick();
        const QImage& area = d.Area();
        const QSet<QRgb> band = ColoursIn(area, area.height() - height, area.height());
        QVERIFY(HasColourNear(band, colour));
        QVERIFY(band.contains(kBlue));
        // Above the line nothing but blue and the colours of earlier lines.
        if (line == 0)
            QCOMPARE(ColoursIn(area, 0, area.height() - height), QSet<QRgb>{kBlue});
    }

    // On a 1920 x 1080 screen the credits cover it in blue and their text is the design's,
    // 1.40625 times as large, its corner 240 pixels in.
    void scaledToTheScreen()
    {
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        d.showScaled(QRect(0, 0, 1920, 1080), QPoint(240, 0), 1.40625);
        while (d.m_nLine <= 0)
            d.Tick();
        for (int i = 1; i < 22; ++i)
            d.Tick();
        const QImage shot = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(1920, 1080));
        // The title's red: where the design puts it, scaled, and nowhere in the margins.
        QRect red;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (HasColourNear({shot.pixel(x, y) | 0xff000000u}, qRgb(255, 0, 0)))
                    red |= QRect(x, y, 1, 1);
        QRect designRed;
        const QImage& area = d.Area();
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (HasColourNear({area.pixel(x, y) | 0xff000000u}, qRgb(255, 0, 0)))
                    designRed |= QRect(x, y, 1, 1);
        QVERIFY(!designRed.isEmpty());
        const QRect expected(QPoint(240, 0) + (d.TextAreaRect().topLeft() + designRed.topLeft()) * 1.40625,
                             designRed.size() * 1.40625);
        QVERIFY2(qAbs(red.left() - expected.left()) <= 3 && qAbs(red.top() - expected.top()) <= 3
                     && qAbs(red.width() - expected.width()) <= 4 && qAbs(red.height() - expected.height()) <= 4,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(red.x()).arg(red.y()).arg(red.width()).arg(red.height())));
        QCOMPARE(shot.pixel(5, 5) | 0xff000000u, kBlue);
        QCOMPARE(shot.pixel(1914, 1074) | 0xff000000u, kBlue);
    }

    void titleIsUnderlined()
    {
        FakeScheduler scheduler;
        CreditsScreen d(&scheduler);
        d.setUp(false);
        while (d.m_nLine < 1)
            d.Tick();
        for (int i = 1; i < 22; ++i)
            d.Tick();
        // The underline: a row in the line's band where red runs longer than any glyph stem.
        const QImage& area = d.Area();
        int longest = 0;
        for (int y = area.height() - 22; y < area.height(); ++y) {
            int run = 0;
            for (int x = 0; x < area.width(); ++x) {
                const QRgb c = area.pixel(x, y);
                run = (qRed(c) > 200 && qBlue(c) < 80) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        QVERIFY2(longest > 60, qPrintable(QString::number(longest)));
    }
};

MIRELO_TEST_MAIN(TestCredits)
#include "tst_credits.moc"
