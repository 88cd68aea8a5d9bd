// The owner-drawn push button and the character button.
#include "FlatButton.h"
#include "LessonButton.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A parent that paints itself in one colour, to see what a transparent button keeps.
class Backdrop : public QWidget {
public:
    QColor colour = Qt::yellow;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

QIcon SolidIcon(const QColor& c)
{
    QPixmap pm(32, 32);
    pm.fill(c);
    return QIcon(pm);
}

int CountColour(const QImage& img, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void hiddenCaptionCentresTheIcon()
    {
        Backdrop parent;
        parent.resize(200, 200);
        FlatButton b(&parent);
        b.setText(QStringLiteral("X"));
        b.setGeometry(10, 10, 100, 60);
        b.SetButtonIcon(SolidIcon(Qt::red));
        b.SetShowText(false);
        const QImage img = parent.grab().toImage();
        // The 32 x 32 icon sits in the middle: (10 + 34, 10 + 14) to (10 + 65, 10 + 45).
        QCOMPARE(CountColour(img, QRect(44, 24, 32, 32), qRgb(255, 0, 0)), 32 * 32);
        QCOMPARE(CountColour(img, QRect(10, 10, 34, 60), qRgb(255, 0, 0)), 0);
        QCOMPARE(CountColour(img, QRect(76, 10, 34, 60), qRgb(255, 0, 0)), 0);
    }

    void iconShrinksIntoASmallButton()
    {
        Backdrop parent;
        parent.resize(100, 100);
        FlatButton b(&parent);
        b.setGeometry(10, 10, 20, 21);
        b.SetButtonIcon(SolidIcon(Qt::red));
        b.SetShowText(false);
        const QImage img = parent.grab().toImage();
        // The whole icon, 18 x 18 (a pixel of frame on each side), inside the button.
        QCOMPARE(CountColour(img, QRect(10, 10, 20, 21), qRgb(255, 0, 0)), 18 * 18);
        QCOMPARE(CountColour(img, QRect(10, 10, 20, 1), qRgb(255, 0, 0)), 0);
    }

    void captionColours_data()
    {
        QTest::addColumn<bool>("hover");
        QTest::newRow("normal") << false;
        QTest::newRow("mouse over") << true;
    }
    void captionColours()
    {
        QFETCH(bool, hover);
        Backdrop parent;
        parent.colour = Qt::white;
        parent.resize(200, 200);
        FlatButton b(&parent);
        b.setText(QStringLiteral("退出"));
        b.setGeometry(0, 0, 120, 40);
        b.SetCaptionHeight(20);
        b.SetNormalColor(QColor(0, 0, 250));
        b.SetHighlightColor(QColor(255, 0, 0));
        if (hover) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&b, &enter);
        }
        QCOMPARE(b.IsHighlighted(), hover);
        const QImage img = parent.grab().toImage();
        const int blue = CountColour(img, QRect(0, 0, 120, 40), qRgb(0, 0, 250));
        const int red = CountColour(img, QRect(0, 0, 120, 40), qRgb(255, 0, 0));
        QVERIFY2(hover ? (red > 5 && blue == 0) : (blue > 5 && red == 0),
                 qPrintable(QStringLiteral("blue %1 red %2").arg(blue).arg(red)));
        // The ink is centred: as much of it left of the middle as right of it, roughly.
        const int left = CountColour(img, QRect(0, 0, 60, 40), hover ? qRgb(255, 0, 0) : qRgb(0, 0, 250));
        const int right = CountColour(img, QRect(60, 0, 60, 40), hover ? qRgb(255, 0, 0) : qRgb(0, 0, 250));
        QVERIFY(left > 0 && right > 0);
        // Flat: no frame unless the mouse is over it.
        const QRgb corner = img.pixel(119, 39); // the shadow edge of a raised frame
        QCOMPARE(corner == qRgb(255, 255, 255), !hover);
    }

    void keepsItsCapturedBackgroundUntilDropped()
    {
        Backdrop parent;
        parent.resize(200, 200);
        FlatButton b(&parent);
        b.setGeometry(50, 50, 40, 40);
        QCOMPARE(parent.grab().toImage().pixel(70, 70), QColor(Qt::yellow).rgb());
        QVERIFY(b.HasCapturedBackground());
        parent.colour = Qt::blue;
        const QImage stale = parent.grab().toImage();
        QCOMPARE(stale.pixel(10, 10), QColor(Qt::blue).rgb());
        QCOMPARE(stale.pixel(70, 70), QColor(Qt::yellow).rgb()); // the old pixels behind it
        b.DropCapturedBackground(false);
        QVERIFY(!b.HasCapturedBackground());
        QCOMPARE(parent.grab().toImage().pixel(70, 70), QColor(Qt::blue).rgb());
    }

    void suppressedPaintsNothing()
    {
        Backdrop parent;
        parent.colour = Qt::white;
        parent.resize(100, 100);
        FlatButton b(&parent);
        b.setText(QStringLiteral("字"));
        b.SetCaptionHeight(40);
        b.SetNormalColor(QColor(0, 0, 0));
        b.setGeometry(0, 0, 100, 100);
        b.SetPaintSuppressed(true);
        QCOMPARE(CountColour(parent.grab().toImage(), QRect(0, 0, 100, 100), qRgb(0, 0, 0)), 0);
        QCOMPARE(b.PaintCount(), 0);
        b.SetPaintSuppressed(false);
        QVERIFY(CountColour(parent.grab().toImage(), QRect(0, 0, 100, 100), qRgb(0, 0, 0)) > 0);
        QCOMPARE(b.PaintCount(), 1);
    }

    void tooltip()
    {
        FlatButton b;
        b.SetTooltipText(QStringLiteral("高"));
        QCOMPARE(b.toolTip(), QStringLiteral("高"));
    }

    void characterButtonPostsItsCharacter_data()
    {
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<int>("requests");
        QTest::newRow("showing 高") << QByteArray("\xB8\xDF") << 1;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void characterButtonPostsItsCharacter()
    {
        QFETCH(QByteArray, hanzi);
        QFETCH(int, requests);
        QWidget parent;
        parent.resize(300, 300);
        LessonButton b(&parent);
        b.setGeometry(0, 0, 100, 100);
        qstrncpy(b.m_szHanzi, hanzi.constData(), sizeof b.m_szHanzi);
        QList<const char*> got;
        connect(&b, &LessonButton::CharacterChosen, &b, [&got](const char* t) { got.append(t); });
        b.click();
        QVERIFY(got.isEmpty()); // posted: nothing before the click handling has returned
        QApplication::processEvents();
        QCOMPARE(got.size(), requests);
        if (requests) {
            QCOMPARE(got[0], static_cast<const char*>(b.m_szHanzi)); // the button's own text
            QCOMPARE(QByteArray(got[0]), hanzi);
        }
    }

    void deletedButtonsRequestIsDropped()
    {
        auto* b = new LessonButton;
        qstrncpy(b->m_szHanzi, "\xB8\xDF", sizeof b->m_szHanzi);
        int got = 0;
        connect(b, &LessonButton::CharacterChosen, qApp, [&got](const char*) { ++got; });
        b->click();
        delete b;
        QApplication::processEvents();
        QCOMPARE(got, 0);
    }
};

MIRELO_TEST_MAIN(TestButtons)
#include "tst_buttons.moc"
