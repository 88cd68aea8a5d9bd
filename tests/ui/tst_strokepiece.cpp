// The stroke piece window on a plain parent: its shape, its click report through real
// mouse events on the QWindow, and its stacking after a size change.
#include "StrokePiece.h"
#include "Contour.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A contour of a single line segment through the given points.
struct OneContour {
    Contour contour;
    explicit OneContour(const QPolygon& pts) : contour({{ContourSegment::Line, pts}}) {}
};

// The parent: records the releases that reach it.
class Parent : public QWidget {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

void MakePiece(StrokePiece& piece, const OneContour& c, int number, QPoint at, QWidget* parent)
{
    piece.m_nNumber = number;
    piece.m_pContour = &c.contour;
    piece.m_rcBounds = c.contour.bounds();
    piece.m_crColor = QColor(200, 40, 40);
    piece.m_rcHome = QRect(at, piece.m_rcBounds.size() + QSize(4, 4));
    QVERIFY(piece.Create(2000 + number, parent));
}

} // namespace

class TestPieceWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndRegionFollowTheContour();
    void clickInsideThePolygonIsReported();
    void clickOutsideThePolygonFallsThrough();
    void releaseAwayFromThePieceIsNoClick_data();
    void releaseAwayFromThePieceIsNoClick();
    void paintsItsShapeInItsColour();
    void sizeChangeKeepsCornerAndRaises();

private:
    std::unique_ptr<Parent> m_parent;
};

void TestPieceWindow::init()
{
    m_parent = std::make_unique<Parent>();
    m_parent->setGeometry(0, 0, 600, 500);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void TestPieceWindow::cleanup()
{
    m_parent.reset();
}

void TestPieceWindow::windowAndRegionFollowTheContour()
{
    // Bounds (12, 30, 97, 160): a window of 89 x 134, the polygon moved by (-12, -30).
    OneContour c({{12, 30}, {97, 30}, {97, 160}, {12, 160}, {12, 30}});
    StrokePiece piece;
    MakePiece(piece, c, 1, QPoint(50, 60), m_parent.get());
    QCOMPARE(piece.size(), QSize(89, 134));
    QCOMPARE(piece.mask(), QRegion(QPolygon({{0, 0}, {85, 0}, {85, 130}, {0, 130}, {0, 0}}), Qt::OddEvenFill));
    QCOMPARE(piece.objectName(), QStringLiteral("control2001"));
    QCOMPARE(piece.property("controlId").toInt(), 2001);
    QCOMPARE(piece.parentWidget(), m_parent.get());
    QVERIFY(piece.isVisible());
    // The contour itself stays where it was.
    QCOMPARE(c.contour.bounds(), QRect(12, 30, 85, 130));
}

void TestPieceWindow::clickInsideThePolygonIsReported()
{
    // A triangle over the window's top-left half; the window lies at (100, 212).
    OneContour c({{0, 0}, {60, 0}, {0, 60}, {0, 0}});
    StrokePiece piece;
    MakePiece(piece, c, 3, QPoint(100, 212), m_parent.get());
    QList<QPair<int, QPoint>> reports;
    connect(&piece, &StrokePiece::clicked, this, [&](int n, const QPoint& at) { reports.append({n, at}); });
    QTest::mouseClick(m_parent->windowHandle(), Qt::LeftButton, {}, QPoint(105, 219));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].first, 3);
    QCOMPARE(reports[0].second, QPoint(105, 219)); // in the parent's pixels
    QCOMPARE(m_parent->releases, 0); // the piece keeps the release to itself
}

void TestPieceWindow::clickOutsideThePolygonFallsThrough()
{
    OneContour c({{0, 0}, {60, 0}, {0, 60}, {0, 0}});
    StrokePiece piece;
    MakePiece(piece, c, 3, QPoint(100, 212), m_parent.get());
    int reports = 0;
    connect(&piece, &StrokePiece::clicked, this, [&] { ++reports; });
    // (150, 262) is inside the 64 x 64 window, below the triangle's diagonal.
    QVERIFY(piece.geometry().contains(QPoint(150, 262)));
    QTest::mouseClick(m_parent->windowHandle(), Qt::LeftButton, {}, QPoint(150, 262));
    QCOMPARE(reports, 0);
    QCOMPARE(m_parent->releases, 1);
}

void TestPieceWindow::releaseAwayFromThePieceIsNoClick_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("reports");
    QTest::newRow("over the piece") << QPoint(110, 220) << 1;
    QTest::newRow("outside the window") << QPoint(300, 300) << 0;
    QTest::newRow("in the window, outside the polygon") << QPoint(150, 262) << 0;
}

void TestPieceWindow::releaseAwayFromThePieceIsNoClick()
{
    // Pressed on the piece, released elsewhere: the button did not come up over the piece.
    QFETCH(QPoint, release);
    QFETCH(int, reports);
    OneContour c({{0, 0}, {60, 0}, {0, 60}, {0, 0}});
    StrokePiece piece;
    MakePiece(piece, c, 3, QPoint(100, 212), m_parent.get());
    int got = 0;
    connect(&piece, &StrokePiece::clicked, this, [&] { ++got; });
    QWindow* win = m_parent->windowHandle();
    QTest::mousePress(win, Qt::LeftButton, {}, QPoint(105, 219));
    QTest::mouseMove(win, release);
    QTest::mouseRelease(win, Qt::LeftButton, {}, release);
    QCOMPARE(got, reports);
}

void TestPieceWindow::paintsItsShapeInItsColour()
{
    OneContour c({{0, 0}, {60, 0}, {0, 60}, {0, 0}});
    StrokePiece piece;
    MakePiece(piece, c, 1, QPoint(100, 100), m_parent.get());
    const QImage shot = m_parent->grab().toImage();
    QCOMPARE(shot.pixelColor(110, 110), QColor(200, 40, 40)); // inside: the fill
    QCOMPARE(shot.pixelColor(150, 150), QColor(Qt::white));  // inside the window, outside the shape
    // Another fill shows on the screen at once, and stays inside the shape; its own colour
    // ends it.
    piece.SetFill(QColor(1, 2, 3));
    QImage screen = m_parent->screen()->grabWindow(m_parent->winId()).toImage();
    QCOMPARE(screen.pixelColor(110, 110), QColor(1, 2, 3));
    QCOMPARE(screen.pixelColor(150, 150), QColor(Qt::white));
    piece.SetFill(piece.m_crColor);
    screen = m_parent->screen()->grabWindow(m_parent->winId()).toImage();
    QCOMPARE(screen.pixelColor(110, 110), QColor(200, 40, 40));
}

void TestPieceWindow::sizeChangeKeepsCornerAndRaises()
{
    OneContour small({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}});
    OneContour large({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}});
    StrokePiece low, high;
    MakePiece(low, small, 1, QPoint(100, 100), m_parent.get());
    MakePiece(high, small, 2, QPoint(120, 120), m_parent.get());
    QCOMPARE(m_parent->childAt(130, 130), &high);
    low.m_pContour = &large.contour;
    low.m_rcBounds = large.contour.bounds();
    low.resize(204, 204);
    low.SetContourRegion();
    QCOMPARE(low.pos(), QPoint(100, 100));
    QCOMPARE(m_parent->childAt(130, 130), &low);
}

MIRELO_TEST_MAIN(TestPieceWindow)
#include "tst_strokepiece.moc"
