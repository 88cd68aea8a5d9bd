// The assembly play on the real main window: pieces of a loaded character, carrying and
// dropping, the stroke-by-stroke test, the check's flashes, hints, the demonstration in
// virtual time, the character change, and whole assemblies driven by mouse events.
#include "AnimatedCursor.h"
#include "CBHWnd.h"
#include "CTamoDlg.h"
#include "Gbk.h"
#include "PlayRules.h"
#include "TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The areas of a 1024 x 768 screen.
void SetAreas(CTamoDlg& dlg)
{
    dlg.m_rcSample = {0, 0, 266, 192};
    dlg.m_rcTray = {0, 192, 266, 768};
    dlg.m_rcBoard = {266, 0, 810, 576};
    dlg.m_rcLabel = {0, 576, 810, 768};
    dlg.m_rcPinyin = {810, 0, 1024, 192};
    dlg.m_rcPanel = {810, 192, 1024, 384};
    dlg.m_rcWeb = {810, 384, 1024, 768};
}

// A point well inside the piece's shape, in main-window pixels: the middle of a mask strip
// whose neighbourhood lies inside the shape too (the edge pixels of the shape may show the
// window behind the piece).
QPoint Inside(const CBHWnd& piece)
{
    const QRegion mask = piece.mask();
    QPoint best;
    int bestArea = -1;
    for (const QRect& r : mask) {
        const QPoint c = r.center();
        const bool deep = mask.contains(c + QPoint(3, 0)) && mask.contains(c - QPoint(3, 0))
            && mask.contains(c + QPoint(0, 3)) && mask.contains(c - QPoint(0, 3));
        const int area = (deep ? 1 << 20 : 0) + r.width() * r.height();
        if (area > bestArea) {
            bestArea = area;
            best = c;
        }
    }
    return piece.pos() + best;
}

bool AtBoardPlace(const CTamoDlg& dlg, uint32_t n)
{
    const CBHWnd* p = dlg.Piece(n);
    const RECT b = GetContourBounds(ContourAt(dlg.m_largeOutline, n));
    const RECT place = Play::BoardPlace(dlg.m_rcBoard, b);
    return p && p->pos() == QPoint(place.left, place.top) && p->m_pContour == ContourAt(dlg.m_largeOutline, n);
}

// At each wait: the time, then the pieces lying at their board places ("1500:13").
std::function<void(long long)> RecordBoardPlaces(const CTamoDlg& dlg, uint32_t pieces, QStringList& states)
{
    return [&dlg, pieces, &states](long long now) {
        QString s = QString::number(now) + QLatin1Char(':');
        for (uint32_t n = 1; n <= pieces; ++n)
            if (AtBoardPlace(dlg, n))
                s += QString::number(n);
        states << s;
    };
}

bool AtHome(const CTamoDlg& dlg, uint32_t n)
{
    const CBHWnd* p = dlg.Piece(n);
    return p && p->pos() == QPoint(p->m_rcHome.left, p->m_rcHome.top) && p->m_pContour == ContourAt(dlg.m_smallOutline, n);
}

uint32_t PackPoint(QPoint p) { return static_cast<uint32_t>(p.x()) | (static_cast<uint32_t>(p.y()) << 16); }

const char* const kCandidates[] = {"一", "二", "三", "十", "大", "人", "口", "日", "月", "山", "土", "王", "木",
                                   "水", "火", "天", "中", "上", "下", "小", "工", "永", "国", "高", "我", "字",
                                   "学", "书", "写", "田", "目", "羊", "米", "东", "西", "南", "北", "风", "雨"};

} // namespace

class TestPlayWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpCharacterIsNeitherDemonstratedNorSpoken();
    void loadMakesPiecesInTheTray();
    void sameSecondSameColours();
    void pieceCursor();
    void dropsBuildTheUserOrder_data();
    void dropsBuildTheUserOrder();
    void boardEdges_data();
    void boardEdges();
    void lastDropRunsTheCheck();
    void carryFollowsThePointerAndChangesShape();
    void rightEdgeStopsThePiece();
    void clickDuringDragAbandonsIt();
    void escapeEndsACarry();
    void strokeByStroke();
    void checkFlashesWrongPieces_data();
    void checkFlashesWrongPieces();
    void missingPiecesAreIgnored();
    void hintsFollowThePlacedCount();
    void buttonDemonstration();
    void demonstrateFirst();
    void demonstrationRepeatsTheLastEntry();
    void newPiecesShowBeforeTheFirstWait();
    void characterChangeReplacesThePieces();
    void characterWithoutOutline();
    void musicAndStrokeByStroke();
    void assembleWithTheMouse_data();
    void assembleWithTheMouse();

private:
    // Loads the first candidate whose outline has `pieces` contours (at least `pieces` when
    // atLeast); false when none has.
    bool LoadWithPieces(uint32_t pieces, bool atLeast = false);
    void Change(const char* utf8);
    void Pick(uint32_t n);
    void DropAt(QPoint p);

    std::unique_ptr<FakeServices> m_fs;
    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<CTamoDlg> m_dlg;
};

void TestPlayWindow::init()
{
    m_fs = std::make_unique<FakeServices>();
    m_dir = std::make_unique<ProgramDir>();
    m_dlg = std::make_unique<CTamoDlg>(m_fs->services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    m_dlg->m_runModal = [](QDialog&) { return 0; };
    m_dlg->show(); // runs the start-up
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    QVERIFY(!m_dlg->HasExited());
    SetAreas(*m_dlg);
    m_dlg->KillTimer(1);
    m_dlg->m_bDemoFirst = 0;
    m_dlg->m_bHint = 0;
    if (QCheckBox* b = m_dlg->CheckBox(IDC_HINT))
        b->setChecked(false);
    if (QCheckBox* b = m_dlg->CheckBox(IDC_CHECK_EACH))
        b->setChecked(false);
    m_fs->wait.waits.clear();
}

void TestPlayWindow::cleanup()
{
    m_dlg.reset();
    m_dir.reset();
    m_fs.reset();
}

void TestPlayWindow::Change(const char* utf8)
{
    const QByteArray gbk = Gbk::FromUtf8(utf8);
    m_dlg->ChangeCharacter(gbk.constData());
}

bool TestPlayWindow::LoadWithPieces(uint32_t pieces, bool atLeast)
{
    for (const char* c : kCandidates) {
        Change(c);
        const uint32_t n = m_dlg->m_nStrokeCount;
        if (n == pieces || (atLeast && n > pieces))
            return true;
    }
    return false;
}

void TestPlayWindow::Pick(uint32_t n)
{
    const CBHWnd* p = m_dlg->Piece(n);
    QVERIFY(p);
    QCOMPARE(m_dlg->OnPieceClicked(n, PackPoint(Inside(*p))), 1);
}

void TestPlayWindow::DropAt(QPoint p)
{
    m_dlg->OnMouseMove(p.x(), p.y());
    m_dlg->OnLButtonUp(p.x(), p.y());
}

void TestPlayWindow::startUpCharacterIsNeitherDemonstratedNorSpoken()
{
    // A fresh window without a settings file: demonstrate-first is on, yet start-up waits
    // for nothing and hands no text to the voice.
    FakeServices fs;
    CTamoDlg dlg(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    dlg.m_runModal = [](QDialog&) { return 0; };
    dlg.OnInitDialog();
    QCOMPARE(dlg.m_bDemoFirst, 1);
    QVERIFY(dlg.m_nStrokeCount > 0);
    QVERIFY(fs.wait.waits.isEmpty());
    QVERIFY(dlg.m_pwszSpeech == nullptr);
    // The same character through a change is demonstrated first.
    const QByteArray current(dlg.m_szHanzi);
    dlg.ChangeCharacter(current.constData());
    QVERIFY(!fs.wait.waits.isEmpty());
}

void TestPlayWindow::loadMakesPiecesInTheTray()
{
    QVERIFY(LoadWithPieces(3, true));
    const uint32_t n = m_dlg->m_nStrokeCount;
    std::vector<RECT> bounds;
    for (uint32_t i = 1; i <= n; ++i)
        bounds.push_back(GetContourBounds(ContourAt(m_dlg->m_smallOutline, i)));
    const std::vector<RECT> homes = Play::LayOutTray(m_dlg->m_rcTray, bounds, 10, 10);
    for (uint32_t i = 1; i <= n; ++i) {
        const CBHWnd* p = m_dlg->Piece(i);
        QVERIFY(p);
        QCOMPARE(p->m_nNumber, static_cast<int>(i));
        QCOMPARE(p->property("controlId").toInt(), static_cast<int>(2000 + i));
        QCOMPARE(p->parentWidget(), m_dlg.get());
        QVERIFY(p->isVisible());
        QCOMPARE(p->m_pContour, ContourAt(m_dlg->m_smallOutline, i));
        QCOMPARE(p->m_rcBounds, bounds[i - 1]);
        QCOMPARE(p->m_rcHome, homes[i - 1]);
        QCOMPARE(p->geometry(), ToQRect(homes[i - 1]));
        QCOMPARE(p->m_crColor, m_dlg->m_pPieceColors[i - 1]);
        QCOMPARE(p->m_crColor, Play::PieceColor(m_fs->clock.now, i - 1));
        QVERIFY(!p->mask().isEmpty());
    }
    QCOMPARE(m_dlg->m_pPieces[0].m_rcHome.top, m_dlg->m_rcTray.top + 20);
    QCOMPARE(m_dlg->m_nPlacedCount, 0u);
    QVERIFY(m_dlg->m_strUserOrder.isEmpty());
}

void TestPlayWindow::sameSecondSameColours()
{
    QVERIFY(LoadWithPieces(2, true));
    const QByteArray c(m_dlg->m_szHanzi);
    std::vector<COLORREF> first(m_dlg->m_pPieceColors, m_dlg->m_pPieceColors + m_dlg->m_nStrokeCount);
    m_dlg->ChangeCharacter(c.constData());
    QCOMPARE(std::vector<COLORREF>(m_dlg->m_pPieceColors, m_dlg->m_pPieceColors + m_dlg->m_nStrokeCount), first);
    m_fs->clock.now += 1;
    m_dlg->ChangeCharacter(c.constData());
    QVERIFY(std::vector<COLORREF>(m_dlg->m_pPieceColors, m_dlg->m_pPieceColors + m_dlg->m_nStrokeCount) != first);
}

void TestPlayWindow::pieceCursor()
{
    // The pieces show the pointing-hand cursor of the program, or the system's hand
    // cursor when that file could not be read.
    QVERIFY(LoadWithPieces(2, true));
    QVERIFY(m_dlg->m_hCurOn);
    for (uint32_t n = 1; n <= m_dlg->m_nStrokeCount; ++n) {
        QCOMPARE(m_dlg->Piece(n)->m_hCursor, m_dlg->m_hCurOn);
        QCOMPARE(AnimatedCursor::AttachedTo(m_dlg->Piece(n)), m_dlg->m_hCurOn);
    }
    delete m_dlg->m_hCurOn;
    m_dlg->m_hCurOn = nullptr;
    const QByteArray c(m_dlg->m_szHanzi);
    m_dlg->ChangeCharacter(c.constData());
    for (uint32_t n = 1; n <= m_dlg->m_nStrokeCount; ++n) {
        QVERIFY(AnimatedCursor::AttachedTo(m_dlg->Piece(n)) == nullptr);
        QCOMPARE(m_dlg->Piece(n)->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestPlayWindow::dropsBuildTheUserOrder_data()
{
    QTest::addColumn<QString>("moves"); // piece:b(oard)/t(ray), ...
    QTest::addColumn<QByteArray>("order");
    QTest::newRow("2 moved again on the board") << "2b 1b 2b" << QByteArray("2,1,");
    QTest::newRow("2 taken off") << "2b 1b 3b 2t" << QByteArray("1,3,");
    QTest::newRow("2 taken off and put back") << "2b 1b 3b 2t 2b" << QByteArray("1,3,2,");
    QTest::newRow("never placed, dropped off") << "1b 2t" << QByteArray("1,");
}

void TestPlayWindow::dropsBuildTheUserOrder()
{
    QFETCH(QString, moves);
    QFETCH(QByteArray, order);
    QVERIFY(LoadWithPieces(4, true)); // more pieces than moves: no check runs
    for (const QString& m : moves.split(QLatin1Char(' '))) {
        const uint32_t n = m.left(1).toUInt();
        Pick(n);
        DropAt(m.endsWith(QLatin1Char('b')) ? QPoint(300 + 10 * static_cast<int>(n), 100) : QPoint(100, 600));
    }
    QCOMPARE(m_dlg->m_strUserOrder, order);
    QCOMPARE(m_dlg->m_nPlacedCount, static_cast<uint32_t>(order.count(',')));
    QCOMPARE(m_dlg->m_bDragging, 0);
}

void TestPlayWindow::boardEdges_data()
{
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<bool>("placed");
    QTest::newRow("left edge") << QPoint(266, 300) << true;
    QTest::newRow("top edge") << QPoint(400, 0) << true;
    QTest::newRow("right edge") << QPoint(810, 300) << false;
    QTest::newRow("bottom edge") << QPoint(400, 576) << false;
    QTest::newRow("last pixel inside") << QPoint(809, 575) << true;
}

void TestPlayWindow::boardEdges()
{
    QFETCH(QPoint, drop);
    QFETCH(bool, placed);
    QVERIFY(LoadWithPieces(2, true));
    Pick(1);
    m_dlg->OnLButtonUp(drop.x(), drop.y());
    QCOMPARE(m_dlg->m_strUserOrder, placed ? QByteArray("1,") : QByteArray());
}

void TestPlayWindow::lastDropRunsTheCheck()
{
    QVERIFY(LoadWithPieces(3));
    m_dlg->m_strStrokeOrder = "1,2,3";
    m_dlg->m_bHint = 1;
    m_dlg->SetTimer(1, 100);
    QList<QPoint> dropped;
    for (uint32_t n = 1; n <= 3; ++n) {
        Pick(n);
        DropAt(QPoint(300 + 20 * static_cast<int>(n), 100));
        dropped << m_dlg->Piece(n)->pos();
        if (n < 3)
            QVERIFY(m_dlg->IsTimerRunning(1));
    }
    QVERIFY(!m_dlg->IsTimerRunning(1));
    QVERIFY(m_dlg->m_strUserOrder.isEmpty());
    QCOMPARE(m_dlg->m_nPlacedCount, 0u);
    QVERIFY(m_fs->wait.waits.isEmpty()); // right order: nothing flashed
    for (uint32_t n = 1; n <= 3; ++n)
        QCOMPARE(m_dlg->Piece(n)->pos(), dropped[static_cast<int>(n) - 1]);
    // The next full set is checked again.
    Pick(2);
    DropAt(QPoint(500, 300));
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("2,"));
}

void TestPlayWindow::carryFollowsThePointerAndChangesShape()
{
    QVERIFY(LoadWithPieces(1, true));
    CBHWnd* p = m_dlg->Piece(1);
    const QPoint grab = Inside(*p);
    const QPoint corner = p->pos();
    Pick(1);
    QCOMPARE(m_dlg->m_bAssembling, 0);
    m_dlg->OnMouseMove(grab.x() + 5, grab.y() - 3); // still in the tray
    QCOMPARE(p->pos(), corner + QPoint(5, -3));
    QCOMPARE(p->m_pContour, ContourAt(m_dlg->m_smallOutline, 1));
    // Into the board: the large shape, grown from the top-left corner.
    const QPoint target(270, 100);
    const QPoint before = p->pos();
    m_dlg->OnMouseMove(target.x(), target.y());
    QCOMPARE(m_dlg->m_bAssembling, 1);
    QCOMPARE(p->m_pContour, ContourAt(m_dlg->m_largeOutline, 1));
    const RECT b = GetContourBounds(ContourAt(m_dlg->m_largeOutline, 1));
    QCOMPARE(p->m_rcBounds, b);
    QCOMPARE(p->size(), QSize(b.right - b.left + 4, b.bottom - b.top + 4));
    QCOMPARE(p->pos(), before + (target - QPoint(grab.x() + 5, grab.y() - 3)));
    QCOMPARE(m_dlg->m_ptLastMouse, (POINT{target.x(), target.y()}));
    // Over the sample area: the small shape again.
    m_dlg->OnMouseMove(100, 100);
    QCOMPARE(m_dlg->m_bAssembling, 0);
    QCOMPARE(p->m_pContour, ContourAt(m_dlg->m_smallOutline, 1));
    m_dlg->OnLButtonUp(100, 100);
    QCOMPARE(m_dlg->m_bDragging, 0);
}

void TestPlayWindow::rightEdgeStopsThePiece()
{
    QVERIFY(LoadWithPieces(1, true));
    CBHWnd* p = m_dlg->Piece(1);
    Pick(1);
    m_dlg->OnMouseMove(270, 100); // onto the board
    QCOMPARE(m_dlg->m_bAssembling, 1);
    const int width = p->width();
    const QPoint start = p->pos();
    // Allowed: the right edge reaches 810 exactly.
    const int allowed = 810 - (start.x() + width);
    QVERIFY(allowed >= 30);
    m_dlg->OnMouseMove(270 + allowed, 100);
    QCOMPARE(p->x() + width, 810);
    // One pixel further: the piece stays and the last point is kept.
    m_dlg->OnMouseMove(271 + allowed, 107);
    QCOMPARE(p->x() + width, 810);
    QCOMPARE(p->y(), start.y());
    // Back: the piece follows with its old offset to the pointer.
    m_dlg->OnMouseMove(270 + allowed - 20, 105);
    QCOMPARE(p->pos(), QPoint(start.x() + allowed - 20, start.y() + 5));
    m_dlg->OnLButtonUp(300, 300);
}

void TestPlayWindow::clickDuringDragAbandonsIt()
{
    QVERIFY(LoadWithPieces(2, true));
    Pick(1);
    DropAt(QPoint(400, 100));
    Pick(2);
    // A piece's click while the drag runs ends it; nothing else changes.
    QCOMPARE(m_dlg->OnPieceClicked(1, PackPoint(QPoint(400, 100))), 1);
    QCOMPARE(m_dlg->m_bDragging, 0);
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("1,"));
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QCOMPARE(m_dlg->m_hCurCurrent, m_dlg->m_hCurNormal); // nothing is carried any more
    // A character change (a character button worked from the keyboard) ends a carry too.
    Pick(2);
    QCOMPARE(m_dlg->m_hCurCurrent, m_dlg->m_hCurMove);
    const QByteArray c(m_dlg->m_szHanzi);
    m_dlg->ChangeCharacter(c.constData());
    QCOMPARE(m_dlg->m_bDragging, 0);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QCOMPARE(m_dlg->m_hCurCurrent, m_dlg->m_hCurNormal);
    QCOMPARE(m_dlg->OnPieceClicked(0, 0), -1);
    QCOMPARE(m_dlg->OnPieceClicked(m_dlg->m_nStrokeCount + 1, 0), -1);
    QCOMPARE(m_dlg->m_bDragging, 0);
}

void TestPlayWindow::escapeEndsACarry()
{
    QVERIFY(LoadWithPieces(2, true));
    Pick(1);
    DropAt(QPoint(400, 100));
    Pick(2);
    m_dlg->OnMouseMove(420, 120);
    CBHWnd* p = m_dlg->Piece(2);
    const QPoint carried = p->pos();
    QCOMPARE(QWidget::mouseGrabber(), m_dlg.get());
    QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
    // The piece stays where it is, the order is untouched, the pointer is free again.
    QCOMPARE(m_dlg->m_bDragging, 0);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QCOMPARE(m_dlg->m_hCurCurrent, m_dlg->m_hCurNormal);
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("1,"));
    m_dlg->OnMouseMove(500, 200);
    m_dlg->OnLButtonUp(500, 200);
    QCOMPARE(p->pos(), carried);
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("1,"));
    QVERIFY(m_dlg->isVisible()); // and the window stays open
}

void TestPlayWindow::strokeByStroke()
{
    QVERIFY(LoadWithPieces(3, true));
    m_dlg->m_strStrokeOrder = "2,1,3";
    m_dlg->m_bCheckEachStroke = 1;
    m_dlg->m_strRightSound = "bmusic/right1.mp3";
    m_dlg->m_strErrorSound = "bmusic/error1.mp3";
    const QPoint tray1 = Inside(*m_dlg->Piece(1));
    QCOMPARE(m_dlg->OnPieceClicked(1, PackPoint(tray1)), 0);
    QCOMPARE(m_dlg->m_strLastFeedback, QByteArray("bmusic/error1.mp3"));
    QCOMPARE(m_dlg->m_bDragging, 0);
    QCOMPARE(m_dlg->OnPieceClicked(2, PackPoint(Inside(*m_dlg->Piece(2)))), 1);
    QCOMPARE(m_dlg->m_strLastFeedback, QByteArray("bmusic/right1.mp3"));
    QCOMPARE(m_dlg->m_bDragging, 1);
    DropAt(QPoint(400, 100));
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("2,"));
    // Now piece 1 is the next one.
    m_dlg->m_strLastFeedback.clear();
    QCOMPARE(m_dlg->OnPieceClicked(1, PackPoint(tray1)), 1);
    QCOMPARE(m_dlg->m_strLastFeedback, QByteArray("bmusic/right1.mp3"));
    m_dlg->OnLButtonUp(100, 600);
    // A piece taken from the board is never tested.
    m_dlg->m_strLastFeedback.clear();
    QCOMPARE(m_dlg->OnPieceClicked(2, PackPoint(QPoint(400, 100))), 1);
    QVERIFY(m_dlg->m_strLastFeedback.isEmpty());
    m_dlg->OnLButtonUp(400, 100);
    // Without a stroke order every piece may be taken, silently.
    m_dlg->m_strStrokeOrder.clear();
    QCOMPARE(m_dlg->OnPieceClicked(3, PackPoint(Inside(*m_dlg->Piece(3)))), 1);
    QVERIFY(m_dlg->m_strLastFeedback.isEmpty());
    m_dlg->OnLButtonUp(100, 600);
}

void TestPlayWindow::checkFlashesWrongPieces_data()
{
    QTest::addColumn<QByteArray>("strokeOrder");
    QTest::addColumn<QByteArray>("userOrder");
    QTest::addColumn<QList<int>>("flashed");
    QTest::newRow("2,1,3") << QByteArray("1,2,3") << QByteArray("2,1,3,") << QList<int>{2, 1};
    QTest::newRow("3,2,1") << QByteArray("1,2,3") << QByteArray("3,2,1,") << QList<int>{3, 1};
    QTest::newRow("right") << QByteArray("1,2,3") << QByteArray("1,2,3,") << QList<int>{};
    QTest::newRow("empty stroke order") << QByteArray() << QByteArray("3,1,2,") << QList<int>{};
    QTest::newRow("07 vs 7") << QByteArray("1,2,07") << QByteArray("1,2,3,") << QList<int>{3};
}

void TestPlayWindow::checkFlashesWrongPieces()
{
    QFETCH(QByteArray, strokeOrder);
    QFETCH(QByteArray, userOrder);
    QFETCH(QList<int>, flashed);
    QVERIFY(LoadWithPieces(3, true));
    m_dlg->m_strStrokeOrder = strokeOrder;
    m_dlg->m_strUserOrder = userOrder;
    m_dlg->m_nPlacedCount = 3;
    // At each wait: which piece shows its inverted colour (0: none).
    auto shows = [&](const CBHWnd* p, COLORREF c) {
        return p->ShownImage().pixelColor(Inside(*p) - p->pos()) == QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    QList<int> inverted;
    m_fs->wait.onSleep = [&](long long) {
        int which = 0;
        for (uint32_t n = 1; n <= m_dlg->m_nStrokeCount; ++n) {
            const CBHWnd* p = m_dlg->Piece(n);
            if (shows(p, Play::InvertColor(p->m_crColor)))
                which = static_cast<int>(n);
        }
        inverted << which;
    };
    m_dlg->CheckStrokeOrder();
    m_fs->wait.onSleep = nullptr;
    QList<int> expected;
    for (int k : flashed)
        expected << k << 0 << k << 0 << k;
    QCOMPARE(inverted, expected);
    QCOMPARE(m_fs->wait.waits, QList<int>(expected.size(), 800));
    // Afterwards every piece shows its own colour again.
    for (uint32_t n = 1; n <= m_dlg->m_nStrokeCount; ++n)
        QVERIFY(shows(m_dlg->Piece(n), m_dlg->Piece(n)->m_crColor));
    QVERIFY(m_dlg->m_strUserOrder.isEmpty());
    QCOMPARE(m_dlg->m_nPlacedCount, 0u);
}

void TestPlayWindow::missingPiecesAreIgnored()
{
    QVERIFY(LoadWithPieces(2, true));
    // The database names a stroke the font does not have.
    m_dlg->m_strStrokeOrder = "99,1";
    m_dlg->OnHintTimer();
    QCOMPARE(m_dlg->m_nHintStroke, 0u);
    m_dlg->OnDemonstrate();
    QVERIFY(AtHome(*m_dlg, 1));
    QVERIFY(AtHome(*m_dlg, 2));
    m_fs->wait.waits.clear();
    m_dlg->MovePiece(99, 1);
    m_dlg->MovePiece(-1, 1);
    m_dlg->MovePiece(0, 1);
    QVERIFY(AtHome(*m_dlg, 1));
    // A user entry that names no piece is wrong without a flash.
    m_dlg->m_strStrokeOrder = "1,2";
    m_dlg->m_strUserOrder = "99,2,";
    m_dlg->CheckStrokeOrder();
    QVERIFY(m_fs->wait.waits.isEmpty());
    m_dlg->m_strUserOrder = "x,1,";
    m_dlg->CheckStrokeOrder(); // position 1 names nothing; position 2 flashes piece 1
    QCOMPARE(m_fs->wait.waits.size(), 5);
}

void TestPlayWindow::hintsFollowThePlacedCount()
{
    QVERIFY(LoadWithPieces(3));
    m_dlg->m_strStrokeOrder = "3,1,2";
    QCheckBox* box = m_dlg->CheckBox(IDC_HINT);
    m_dlg->OnHintToggle();
    QCOMPARE(m_dlg->m_bHint, uint8_t(1));
    QVERIFY(box->isChecked());
    QVERIFY(m_dlg->IsTimerRunning(1));
    QList<uint32_t> named;
    m_dlg->OnHintTimer();
    named << m_dlg->m_nHintStroke;
    // Piece 1 first: the hint names the stroke at position 2 whichever piece lies down.
    Pick(1);
    DropAt(QPoint(400, 100));
    m_dlg->OnHintTimer();
    named << m_dlg->m_nHintStroke;
    Pick(3);
    DropAt(QPoint(420, 100));
    m_dlg->OnHintTimer();
    named << m_dlg->m_nHintStroke;
    QCOMPARE(named, (QList<uint32_t>{3, 1, 2}));
    Pick(2);
    DropAt(QPoint(440, 100));
    QVERIFY(!m_dlg->IsTimerRunning(1));
    // Off and on again: from the first position.
    m_dlg->OnHintToggle();
    QVERIFY(!box->isChecked());
    m_dlg->OnHintToggle();
    QVERIFY(m_dlg->IsTimerRunning(1));
    m_dlg->OnHintTimer();
    QCOMPARE(m_dlg->m_nHintStroke, 3u);
    // A character change restarts a stopped timer.
    m_dlg->KillTimer(1);
    const QByteArray c(m_dlg->m_szHanzi);
    m_dlg->ChangeCharacter(c.constData());
    QVERIFY(m_dlg->IsTimerRunning(1));
    QCOMPARE(m_dlg->m_bHint, uint8_t(1));
}

void TestPlayWindow::buttonDemonstration()
{
    QVERIFY(LoadWithPieces(3));
    m_dlg->m_strStrokeOrder = "3,1,2";
    Pick(1);
    DropAt(QPoint(400, 100));
    QStringList states; // at each wait: which pieces lie at their board places
    m_fs->wait.onSleep = RecordBoardPlaces(*m_dlg, 3, states);
    m_dlg->OnDemonstrate();
    m_fs->wait.onSleep = nullptr;
    // Piece 3 lands at 0.5 s, 1 at 1.0 s, 2 at 1.5 s; all are back at 2.5 s.
    QCOMPARE(states, (QStringList{"500:", "1000:3", "1500:13", "2500:123"}));
    QCOMPARE(m_fs->wait.now, 2500);
    for (uint32_t n = 1; n <= 3; ++n)
        QVERIFY(AtHome(*m_dlg, n));
    QCOMPARE(m_dlg->m_strUserOrder, QByteArray("1,"));
    QCOMPARE(m_dlg->m_nPlacedCount, 1u);
    // Nothing happens without a stroke order.
    m_dlg->m_strStrokeOrder.clear();
    m_dlg->OnDemonstrate();
    QCOMPARE(m_fs->wait.now, 2500);
}

void TestPlayWindow::demonstrateFirst()
{
    QVERIFY(LoadWithPieces(3));
    m_dlg->m_strStrokeOrder = "3,1,2";
    QStringList states;
    m_fs->wait.onSleep = RecordBoardPlaces(*m_dlg, 3, states);
    m_dlg->DemonstrateFirst();
    m_fs->wait.onSleep = nullptr;
    QCOMPARE(states, (QStringList{"1000:", "2000:3", "3000:13", "4000:123"}));
    for (uint32_t n = 1; n <= 3; ++n)
        QVERIFY(AtHome(*m_dlg, n));

    // Inside a change, with the check box's flag on: the waits the loaded order asks for.
    m_fs->wait.waits.clear();
    m_dlg->OnDemoFirstToggle();
    QCOMPARE(m_dlg->m_bDemoFirst, 1);
    QVERIFY(m_dlg->CheckBox(IDC_DEMO_FIRST)->isChecked());
    const QByteArray c(m_dlg->m_szHanzi);
    m_dlg->ChangeCharacter(c.constData());
    QList<int> expected;
    for (const auto& s : Play::PlanDemonstration(Play::DemoKind::BeforeCharacter, m_dlg->m_strStrokeOrder, m_dlg->m_nStrokeCount))
        if (s.kind == Play::DemoStep::Wait)
            expected << s.value;
    QCOMPARE(m_fs->wait.waits, expected);
    QVERIFY(!expected.isEmpty());
    m_dlg->OnDemoFirstToggle();
    QCOMPARE(m_dlg->m_bDemoFirst, 0);
    QVERIFY(!m_dlg->CheckBox(IDC_DEMO_FIRST)->isChecked());
}

void TestPlayWindow::demonstrationRepeatsTheLastEntry()
{
    QVERIFY(LoadWithPieces(4, true));
    m_dlg->m_strStrokeOrder = "2,1,3";
    bool othersLeft = false;
    m_fs->wait.onSleep = [&](long long) {
        for (uint32_t n = 4; n <= m_dlg->m_nStrokeCount; ++n)
            othersLeft = othersLeft || !AtHome(*m_dlg, n);
    };
    m_dlg->OnDemonstrate();
    m_fs->wait.onSleep = nullptr;
    QVERIFY(!othersLeft);
    QList<int> expected(static_cast<int>(m_dlg->m_nStrokeCount), 500);
    expected << 1000;
    QCOMPARE(m_fs->wait.waits, expected);
}

void TestPlayWindow::newPiecesShowBeforeTheFirstWait()
{
    // With demonstrate-first, the new pieces are on the screen in the tray during the
    // first second, before anything moves.
    QVERIFY(LoadWithPieces(3, true));
    QCoreApplication::processEvents();
    m_dlg->m_bDemoFirst = 1;
    QList<bool> shown;
    m_fs->wait.onSleep = [&](long long now) {
        if (now != 1000)
            return;
        const QImage screen = m_dlg->screen()->grabWindow(m_dlg->winId()).toImage();
        for (uint32_t n = 1; n <= m_dlg->m_nStrokeCount; ++n) {
            const CBHWnd* p = m_dlg->Piece(n);
            const QColor c(GetRValue(p->m_crColor), GetGValue(p->m_crColor), GetBValue(p->m_crColor));
            shown << (screen.pixelColor(Inside(*p)) == c);
        }
    };
    m_fs->clock.now += 7; // colours of their own
    const QByteArray c(m_dlg->m_szHanzi);
    m_dlg->ChangeCharacter(c.constData());
    m_fs->wait.onSleep = nullptr;
    QCOMPARE(shown, QList<bool>(static_cast<int>(m_dlg->m_nStrokeCount), true));
}

void TestPlayWindow::characterChangeReplacesThePieces()
{
    QVERIFY(LoadWithPieces(5));
    Pick(2);
    DropAt(QPoint(400, 100));
    QVERIFY(LoadWithPieces(3));
    QCOMPARE(m_dlg->m_nStrokeCount, 3u);
    const QList<CBHWnd*> pieces = m_dlg->findChildren<CBHWnd*>();
    QCOMPARE(pieces.size(), 3);
    for (uint32_t n = 1; n <= 3; ++n) {
        QVERIFY(pieces.contains(m_dlg->Piece(n)));
        QCOMPARE(m_dlg->Piece(n)->m_nNumber, static_cast<int>(n));
        QVERIFY(AtHome(*m_dlg, n));
    }
    QCOMPARE(m_dlg->m_nPlacedCount, 0u);
    QVERIFY(m_dlg->m_strUserOrder.isEmpty());
    // Posted as by a character button: at most three bytes are taken.
    const QByteArray longer = Gbk::FromUtf8("大人");
    QCOMPARE(m_dlg->OnGoToCharacter(longer.constData()), 1);
    QCOMPARE(QByteArray(m_dlg->m_szHanzi), longer.left(3));
}

void TestPlayWindow::characterWithoutOutline()
{
    // A code the font has no glyph for: an "error" box per size, no pieces, nothing to
    // assemble, hint and demonstration find nothing to touch; the lookups still run.
    QVERIFY(LoadWithPieces(3, true));
    m_fs->messages.shown.clear();
    m_dlg->m_strStrokeOrder = "1,2,3";
    std::memset(m_dlg->m_szPinyin, 'x', sizeof m_dlg->m_szPinyin);
    m_dlg->m_bDemoFirst = 1;
    m_dlg->ChangeCharacter("\xAA\xA1");
    QCOMPARE(m_dlg->m_nStrokeCount, 0u);
    QVERIFY(m_dlg->findChildren<CBHWnd*>().isEmpty());
    QVERIFY(m_dlg->Piece(1) == nullptr);
    QCOMPARE(m_fs->messages.shown.size(), 2);
    QCOMPARE(m_fs->messages.shown[0].first, QByteArray("error"));
    QCOMPARE(m_fs->messages.shown[1].first, QByteArray("error"));
    QCOMPARE(QByteArray(m_dlg->m_szHanzi), QByteArray("\xAA\xA1"));
    QVERIFY(m_dlg->m_strStrokeOrder.isEmpty()); // looked up: no row
    QCOMPARE(m_dlg->m_szPinyin[0], '\0');      // cleared and looked up
    QCOMPARE(m_fs->wait.waits, QList<int>{1000}); // demonstrate first: only the pause
    m_dlg->m_strStrokeOrder = "1,2";
    m_dlg->OnHintTimer();
    QCOMPARE(m_dlg->m_nHintStroke, 0u);
    m_dlg->OnDemonstrate();
    QCOMPARE(m_dlg->OnPieceClicked(1, 0), -1);
}

void TestPlayWindow::musicAndStrokeByStroke()
{
    QCheckBox* each = m_dlg->CheckBox(IDC_CHECK_EACH);
    QCheckBox* music = m_dlg->CheckBox(IDC_MUSIC_ON);
    m_dlg->m_bMusicOn = 1;
    music->setChecked(true);
    m_dlg->m_bCheckEachStroke = 0;
    m_dlg->OnCheckEachStrokeToggle();
    QCOMPARE(m_dlg->m_bCheckEachStroke, uint8_t(1));
    QVERIFY(each->isChecked());
    QCOMPARE(m_dlg->m_bMusicOn, 0);
    QVERIFY(!music->isChecked());
    QCOMPARE(m_dlg->m_musicPlayer.m_bOpen, 0);
    m_dlg->OnCheckEachStrokeToggle();
    QCOMPARE(m_dlg->m_bCheckEachStroke, uint8_t(0));
    QVERIFY(!each->isChecked());
    QCOMPARE(m_dlg->m_bMusicOn, 1);
    QVERIFY(music->isChecked());
    // The background music itself plays again, from the chosen file.
    QCOMPARE(m_dlg->m_musicPlayer.m_bOpen, 1);
}

void TestPlayWindow::assembleWithTheMouse_data()
{
    QTest::addColumn<bool>("rightOrder");
    QTest::newRow("right order") << true;
    QTest::newRow("wrong order") << false;
}

void TestPlayWindow::assembleWithTheMouse()
{
    QFETCH(bool, rightOrder);
    QVERIFY(LoadWithPieces(3, true));
    const uint32_t n = m_dlg->m_nStrokeCount;
    // The writing order is the reverse of the piece numbers; the wrong order is 1 ... n.
    QByteArray order;
    for (uint32_t k = n; k >= 1; --k)
        order += QByteArray::number(k) + (k > 1 ? "," : "");
    m_dlg->m_strStrokeOrder = order;
    QWindow* win = m_dlg->windowHandle();
    if (qEnvironmentVariableIsSet("MIRELO_PLAY_SHOTS"))
        m_dlg->grab().save(qEnvironmentVariable("MIRELO_PLAY_SHOTS") + QStringLiteral("/tray.png"));
    QList<uint32_t> sequence;
    for (uint32_t k = 1; k <= n; ++k)
        sequence << (rightOrder ? n + 1 - k : k);
    for (uint32_t piece : sequence) {
        CBHWnd* p = m_dlg->Piece(piece);
        const QPoint grab = Inside(*p);
        QTest::mouseClick(win, Qt::LeftButton, {}, grab);
        QCOMPARE(m_dlg->m_bDragging, 1);
        QCOMPARE(m_dlg->m_nDragPiece, piece);
        // Carry it in steps so that it ends at its board place.
        const RECT b = GetContourBounds(ContourAt(m_dlg->m_largeOutline, piece));
        const RECT place = Play::BoardPlace(m_dlg->m_rcBoard, b);
        const QPoint target = grab + QPoint(place.left, place.top) - p->pos();
        for (int s = 1; s <= 8; ++s)
            QTest::mouseMove(win, grab + (target - grab) * s / 8);
        QCOMPARE(p->pos(), QPoint(place.left, place.top));
        QCOMPARE(p->m_pContour, ContourAt(m_dlg->m_largeOutline, piece));
        QTest::mouseClick(win, Qt::LeftButton, {}, target);
        QCOMPARE(m_dlg->m_bDragging, 0);
        if (qEnvironmentVariableIsSet("MIRELO_PLAY_SHOTS") && piece == sequence[static_cast<int>(n) / 2])
            m_dlg->grab().save(qEnvironmentVariable("MIRELO_PLAY_SHOTS") + QStringLiteral("/half.png"));
    }
    for (uint32_t k = 1; k <= n; ++k)
        QVERIFY(AtBoardPlace(*m_dlg, k));
    QVERIFY(m_dlg->m_strUserOrder.isEmpty());
    const int wrong = static_cast<int>(Play::FindWrongPositions(order, [&] {
                                            QByteArray u;
                                            for (uint32_t piece : sequence)
                                                u += QByteArray::number(piece) + ",";
                                            return u;
                                        }()).size());
    QCOMPARE(wrong == 0, rightOrder);
    QCOMPARE(m_fs->wait.waits.size(), wrong * 5);
}

MIRELO_TEST_MAIN(TestPlayWindow)
#include "tst_playwindow.moc"
