// The surface the child writes on: a mouse drag, a finger and a pen each give one stroke
// with the points drawn, only the first finger draws, a refused start draws nothing, and
// the ink shows over whatever lies beneath until it is cleared or faded out, with the mark
// that says why a stroke was refused.
#include "InkBoard.h"

#include <QApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QtTest>

#include <cstdlib>
#include <memory>

Q_DECLARE_METATYPE(InkBoard::Mark)

namespace {

const QList<QPoint> kPath = {{40, 50}, {60, 58}, {90, 70}, {130, 90}, {170, 120}, {200, 160}};

QPointingDevice* TouchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

QPointingDevice* Pen()
{
    static QPointingDevice device(QStringLiteral("test pen"), 7, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Pen,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    return &device;
}

void SendTablet(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QTabletEvent e(type, Pen(), QPointF(at), QPointF(w->mapToGlobal(at)), 0.6, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                   buttons);
    QApplication::sendEvent(w, &e);
}

// A red parent with the board over its middle.
struct Rig {
    QWidget parent;
    InkBoard* board = new InkBoard(&parent);
    QSignalSpy strokes{board, &InkBoard::strokeDrawn};
    Rig()
    {
        parent.setAutoFillBackground(true);
        QPalette p = parent.palette();
        p.setColor(QPalette::Window, Qt::red);
        parent.setPalette(p);
        parent.resize(320, 320);
        board->setGeometry(10, 10, 300, 300);
        parent.show();
        (void)QTest::qWaitForWindowExposed(&parent);
    }
    QPolygonF Stroke(int i = 0) const { return strokes.at(i).at(0).value<QPolygonF>(); }
    QColor At(QPoint boardPoint)
    {
        return parent.grab().toImage().pixelColor(boardPoint + board->pos());
    }
};

bool Dark(const QColor& c)
{
    return c.red() < 120 && c.green() < 120 && c.blue() < 120;
}

// The colour of a refusal's mark, at full strength.
bool Marked(const QColor& c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

} // namespace

class TestInkBoard : public QObject {
    Q_OBJECT
private slots:
    void eachPointerDrawsOneStroke_data()
    {
        QTest::addColumn<QString>("pointer");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("finger") << "finger";
        QTest::newRow("pen") << "pen";
    }
    void eachPointerDrawsOneStroke()
    {
        QFETCH(QString, pointer);
        Rig rig;
        InkBoard* b = rig.board;
        if (pointer == QLatin1String("mouse")) {
            QTest::mousePress(b, Qt::LeftButton, {}, kPath.first());
            for (const QPoint& p : kPath.mid(1))
                QTest::mouseMove(b, p);
            QVERIFY(b->Drawing());
            QTest::mouseRelease(b, Qt::LeftButton, {}, kPath.last());
        } else if (pointer == QLatin1String("finger")) {
            QTest::touchEvent(b, TouchScreen()).press(0, kPath.first(), b);
            for (const QPoint& p : kPath.mid(1))
                QTest::touchEvent(b, TouchScreen()).move(0, p, b);
            QVERIFY(b->Drawing());
            QTest::touchEvent(b, TouchScreen()).release(0, kPath.last(), b);
        } else {
            SendTablet(b, QEvent::TabletPress, kPath.first(), Qt::LeftButton, Qt::LeftButton);
            for (const QPoint& p : kPath.mid(1))
                SendTablet(b, QEvent::TabletMove, p, Qt::NoButton, Qt::LeftButton);
            QVERIFY(b->Drawing());
            SendTablet(b, QEvent::TabletRelease, kPath.last(), Qt::LeftButton, Qt::NoButton);
        }
        QCoreApplication::processEvents();
        // One stroke: no mouse clicks were made of the touch or the pen.
        QCOMPARE(rig.strokes.size(), 1);
        QVERIFY(!b->Drawing());
        QPolygonF expected;
        for (const QPoint& p : kPath)
            expected << QPointF(p);
        QCOMPARE(rig.Stroke(), expected);
        // The ink shows along the path, the parent everywhere else.
        QVERIFY(Dark(rig.At(QPoint(90, 70))));
        QVERIFY(Dark(rig.At(QPoint(150, 105))));
        QCOMPARE(rig.At(QPoint(250, 40)), QColor(Qt::red));
    }

    void onlyTheFirstFingerDraws()
    {
        Rig rig;
        InkBoard* b = rig.board;
        QTest::touchEvent(b, TouchScreen()).press(0, QPoint(40, 50), b);
        QTest::touchEvent(b, TouchScreen()).stationary(0).press(1, QPoint(250, 250), b);
        QTest::touchEvent(b, TouchScreen()).move(0, QPoint(80, 60), b).move(1, QPoint(240, 200), b);
        QTest::touchEvent(b, TouchScreen()).stationary(0).release(1, QPoint(240, 200), b);
        QVERIFY(b->Drawing());
        QTest::touchEvent(b, TouchScreen()).release(0, QPoint(120, 70), b);
        QCOMPARE(rig.strokes.size(), 1);
        QCOMPARE(rig.Stroke(), (QPolygonF{QPointF(40, 50), QPointF(80, 60), QPointF(120, 70)}));
    }

    void refusedStartDrawsNothing()
    {
        Rig rig;
        InkBoard* b = rig.board;
        int asked = 0;
        b->canBegin = [&] {
            ++asked;
            return false;
        };
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 50));
        QTest::mouseMove(b, QPoint(120, 90));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(120, 90));
        QTest::touchEvent(b, TouchScreen()).press(0, QPoint(40, 50), b);
        QTest::touchEvent(b, TouchScreen()).move(0, QPoint(120, 90), b);
        QTest::touchEvent(b, TouchScreen()).release(0, QPoint(120, 90), b);
        QCOMPARE(asked, 2);
        QCOMPARE(rig.strokes.size(), 0);
        QVERIFY(b->Ink().IsEmpty());
        QCOMPARE(rig.At(QPoint(80, 70)), QColor(Qt::red));
    }

    void cancelledTouchIsNoStroke()
    {
        Rig rig;
        InkBoard* b = rig.board;
        QTest::touchEvent(b, TouchScreen()).press(0, QPoint(40, 50), b);
        QTest::touchEvent(b, TouchScreen()).move(0, QPoint(120, 90), b);
        QTouchEvent cancel(QEvent::TouchCancel, TouchScreen());
        QApplication::sendEvent(b, &cancel);
        QCOMPARE(rig.strokes.size(), 0);
        QVERIFY(!b->Drawing());
        QVERIFY(b->Ink().IsEmpty());
    }

    void inkFadesAndClears()
    {
        Rig rig;
        InkBoard* b = rig.board;
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 100));
        QTest::mouseMove(b, QPoint(200, 100));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 100));
        const QColor full = rig.At(QPoint(120, 100));
        QVERIFY(Dark(full));
        b->Fade(InkStroke::kFadeMs / 2);
        const QColor half = rig.At(QPoint(120, 100));
        // Half way between the ink and the red beneath.
        QVERIFY2(std::abs(half.red() - (full.red() + 255) / 2) < 20, qPrintable(half.name()));
        b->Fade(InkStroke::kFadeMs);
        QCOMPARE(rig.At(QPoint(120, 100)), QColor(Qt::red));
        b->Clear();
        QVERIFY(b->Ink().IsEmpty());

        // The demonstration's line, and its end.
        b->ShowLine(QPolygonF{QPointF(60, 200), QPointF(220, 200)});
        QVERIFY(Dark(rig.At(QPoint(140, 200))));
        b->ShowLine(QPolygonF());
        QCOMPARE(rig.At(QPoint(140, 200)), QColor(Qt::red));
    }

    // The mark beside a refused stroke's end: its shape says why; it fades with the ink and
    // goes with it.
    void refusalMarks_data()
    {
        QTest::addColumn<InkBoard::Mark>("mark");
        // Points around the mark's middle (24 px on from the ink's end at 200,100) that its
        // shape covers, and ones it leaves free.
        QTest::addColumn<QList<QPoint>>("covered");
        QTest::addColumn<QList<QPoint>>("free");
        QTest::newRow("wrong direction: a curved arrow")
            << InkBoard::Mark::WrongDirection << QList<QPoint>{{211, 100}, {224, 113}, {237, 100}}
            << QList<QPoint>{{224, 100}};
        QTest::newRow("wrong stroke: a cross")
            << InkBoard::Mark::WrongStroke << QList<QPoint>{{224, 100}, {229, 105}, {219, 105}}
            << QList<QPoint>{{224, 110}, {211, 100}};
        QTest::newRow("too short: dots on") << InkBoard::Mark::TooShort
                                             << QList<QPoint>{{211, 100}, {224, 100}, {237, 100}}
                                             << QList<QPoint>{{224, 108}, {217, 100}};
    }

    void refusalMarks()
    {
        QFETCH(InkBoard::Mark, mark);
        QFETCH(QList<QPoint>, covered);
        QFETCH(QList<QPoint>, free);
        Rig rig;
        QPalette white = rig.parent.palette();
        white.setColor(QPalette::Window, Qt::white);
        rig.parent.setPalette(white);
        InkBoard* b = rig.board;
        // No ink, no mark.
        b->SetMark(mark);
        QCOMPARE(b->CurrentMark(), InkBoard::Mark::None);

        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 100));
        QTest::mouseMove(b, QPoint(120, 100));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 100));
        b->SetMark(mark);
        QCOMPARE(b->CurrentMark(), mark);
        QVERIFY(b->MarkBounds().contains(QPoint(224, 100)));
        QVERIFY(!b->MarkBounds().intersects(QRect(40, 90, 150, 20)));
        for (const QPoint& p : covered)
            QVERIFY2(Marked(rig.At(p)), qPrintable(QStringLiteral("%1,%2 %3").arg(p.x()).arg(p.y()).arg(rig.At(p).name())));
        for (const QPoint& p : free)
            QVERIFY2(rig.At(p) == QColor(Qt::white), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));

        // Half way through the fade, half as strong; at its end gone, and so after a clear.
        b->Fade(InkStroke::kFadeMs / 2);
        const QColor half = rig.At(covered.last());
        QVERIFY2(half.green() > 90 && half.green() < 200 && half.red() > 200, qPrintable(half.name()));
        b->Fade(InkStroke::kFadeMs);
        QCOMPARE(rig.At(covered.last()), QColor(Qt::white));
        b->Clear();
        QCOMPARE(b->CurrentMark(), InkBoard::Mark::None);

        // A new stroke starts without it.
        b->SetMark(mark);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 200));
        QCOMPARE(b->CurrentMark(), InkBoard::Mark::None);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(60, 200));
    }
};

QTEST_MAIN(TestInkBoard)
#include "tst_inkboard.moc"
