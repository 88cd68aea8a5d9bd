// The assembly play on the real main window, driven as a child drives it: mouse clicks on
// the pieces, the board and the buttons, in virtual time. What the test looks at is what
// the child sees and hears: where the pieces stand, the colours on the screen, the sounds
// the players are told to play and the address the web panel is sent to.
#include "AnimatedCursor.h"
#include "StrokePiece.h"
#include "WebPanel.h"
#include "MainWindow.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "PieceDriving.h"
#include "PieceHit.h"
#include "PlayRules.h"
#include "ScreenLayout.h"
#include "SoundService.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WebAddress.h"

#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Each of red, green and blue replaced by 255 minus its value.
QColor Inverted(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

// Where piece n's window lies when it stands at its board place.
// The colours the pieces were given at their load, piece 1 first.
std::vector<QColor> PieceColours(const BoardView& board)
{
    std::vector<QColor> colours;
    for (uint32_t n = 1; n <= board.strokeCount(); ++n)
        colours.push_back(board.pieceColour(n));
    return colours;
}

QPoint BoardPlace(const MainWindow& dlg, uint32_t n);

// Where the pointer that grabbed piece n at `grab` puts it at its board place: the grabbed
// point of the glyph stays under the pointer in both shapes.
QPoint BoardGrab(const MainWindow& dlg, uint32_t n, const QPoint& grab)
{
    const BoardView& b = dlg.board();
    if (b.piece(n)->m_pContour == b.boardContour(n))
        return grab + BoardPlace(dlg, n) - b.piece(n)->pos(); // no change of shape on the way
    const QRect tray = b.trayContour(n)->bounds();
    const QRect board = b.boardContour(n)->bounds();
    const double ratio = static_cast<double>(b.boardSize()) / b.traySize();
    const QPoint at = grab - b.piece(n)->pos();
    const double gx = (at.x() + tray.left()) * ratio, gy = (at.y() + tray.top()) * ratio;
    return BoardPlace(dlg, n) + QPoint(static_cast<int>(std::lround(gx - board.left())), static_cast<int>(std::lround(gy - board.top())));
}

QPoint BoardPlace(const MainWindow& dlg, uint32_t n)
{
    return dlg.board().boardPlace(n).topLeft();
}

bool AtHome(const MainWindow& dlg, uint32_t n)
{
    const StrokePiece* p = dlg.board().piece(n);
    return p && p->pos() == p->m_rcHome.topLeft() && p->m_pContour == dlg.board().trayContour(n);
}

// A point `away` pixels left of piece n's shape's bounds, on the row of a point inside it.
QPoint Beside(const StrokePiece& piece, int away)
{
    return QPoint(piece.ShapePolygon().boundingRect().left() - away, Inside(piece).y());
}

const char* const kCandidates[] = {"一", "二", "三", "十", "大", "人", "口", "日", "月", "山", "土", "王", "木",
                                   "水", "火", "天", "中", "上", "下", "小", "工", "永", "国", "高", "我", "字"};

// The sound files the feedback player was told to open, in order.
class SoundLog {
public:
    explicit SoundLog(SoundService& sounds) : m_sounds(sounds)
    {
        m_sounds.setCallObserver([this](const SoundService::Call& c) {
            if (c.kind != SoundService::Call::Kind::Open)
                return;
            if (c.file.endsWith(QLatin1String("/right1.mp3")))
                this->sounds << QStringLiteral("right");
            else if (c.file.endsWith(QLatin1String("/error1.mp3")))
                this->sounds << QStringLiteral("error");
        });
    }
    ~SoundLog() { m_sounds.setCallObserver(nullptr); }
    QStringList sounds;

private:
    SoundService& m_sounds;
};

} // namespace

class TestPlayWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpCharacterIsNeitherDemonstratedNorSpoken();
    void loadMakesPiecesInTheTray();
    void everyPixelOfAPieceShowsItsColour();
    void sameSecondSameColours();
    void pieceCursor();
    void assembleWithTheMouse_data();
    void assembleWithTheMouse();
    void wrongPiecesFlashWhileTheWindowAnswers();
    void everyDropCounts_data();
    void everyDropCounts();
    void aTapBesideAThinPiece_data();
    void aTapBesideAThinPiece();
    void pressMoveReleaseCarries();
    void escapeAndChangeEndACarry();
    void strokeByStroke();
    void demonstrationWithTheButton();
    void demonstrationClearsTheBoard();
    void demonstrateFirstThenSpeak();
    void hintTicksCostTheSame();
    void hintTicksShowWhatAFullPaintShows();
    void hintTickRepaintsOnlyTheHintsPixels();
    void characterChangeReplacesThePieces();
    void characterChangeShowsWhatAFullPaintShows_data();
    void characterChangeShowsWhatAFullPaintShows();
    void characterWithoutOutline();
    void musicComesBackOnlyIfItPlayed_data();
    void musicComesBackOnlyIfItPlayed();
    void eachAssemblyIsRecorded_data();
    void eachAssemblyIsRecorded();
    void aDamagedRecordIsSetAside_data();
    void aDamagedRecordIsSetAside();

private:
    // Changes to the first candidate whose outline has `pieces` contours (at least that many
    // when atLeast) and a stroke order naming them all; false when none has.
    bool LoadWithPieces(uint32_t pieces, bool atLeast = false);
    void Change(const char* utf8);
    void Click(QWidget* control);
    // Clicks piece n, carries it in steps to its board place and clicks there.
    void PlaceOnBoard(uint32_t n);
    QImage Screen() const { return m_dlg->grab().toImage(); }
    // The stroke order as piece numbers.
    QList<uint32_t> StrokeOrder() const;
    QUrl LastPanelAddress() const;

    std::unique_ptr<WindowFixture> m_window;
    MainWindow* m_dlg = nullptr; // the fixture's window
};

void TestPlayWindow::init()
{
    m_window = std::make_unique<WindowFixture>();
    QVERIFY(m_window->show()); // runs the start-up
    m_dlg = m_window->dlg.get();
    QCOMPARE(m_dlg->size(), QSize(1024, 768));
    // Without a settings file hints, demonstrate-first and music are on: off for the play.
    for (int id : {IDC_HINT, IDC_DEMO_FIRST, IDC_MUSIC_ON})
        QVERIFY(m_dlg->CheckBox(id)->isChecked());
    QVERIFY(m_window->switchOffForPlay());
    QVERIFY(!m_dlg->isProgramTimerRunning(MainWindow::kHintTimerId));
}

void TestPlayWindow::cleanup()
{
    m_dlg = nullptr;
    m_window.reset();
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
        const uint32_t n = m_dlg->board().strokeCount();
        if ((n == pieces || (atLeast && n > pieces)) && StrokeOrder().size() == static_cast<int>(n))
            return true;
    }
    return false;
}

QList<uint32_t> TestPlayWindow::StrokeOrder() const
{
    return StrokeNumbers(m_dlg->StrokeOrder());
}

void TestPlayWindow::Click(QWidget* control)
{
    QVERIFY(control);
    m_window->click(control);
}

void TestPlayWindow::PlaceOnBoard(uint32_t n)
{
    QWindow* win = m_dlg->windowHandle();
    StrokePiece* p = m_dlg->board().piece(n);
    QVERIFY(p);
    const QPoint grab = Inside(*p);
    QTest::mouseClick(win, Qt::LeftButton, {}, grab);
    QCOMPARE(QWidget::mouseGrabber(), m_dlg);
    // In steps, so that the shape changes at the board's edge and the piece ends at its
    // board place.
    const QPoint target = BoardGrab(*m_dlg, n, grab);
    for (int s = 1; s <= 8; ++s)
        QTest::mouseMove(win, grab + (target - grab) * s / 8);
    QCOMPARE(p->pos(), BoardPlace(*m_dlg, n));
    QCOMPARE(p->m_pContour, m_dlg->board().boardContour(n));
    QTest::mouseClick(win, Qt::LeftButton, {}, target);
    QVERIFY(QWidget::mouseGrabber() == nullptr);
}

QUrl TestPlayWindow::LastPanelAddress() const
{
    return m_dlg->web().panel() && !m_dlg->web().panel()->Navigations().isEmpty()
        ? m_dlg->web().panel()->Navigations().last() : QUrl();
}

// ---- Start-up and load -------------------------------------------------------------------

void TestPlayWindow::startUpCharacterIsNeitherDemonstratedNorSpoken()
{
    // A fresh window without a settings file: demonstrate-first is on, yet start-up starts
    // no show and hands no text to the voice.
    FakeServices fs;
    MainWindow dlg(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    dlg.setUp();
    QVERIFY(dlg.CheckBox(IDC_DEMO_FIRST)->isChecked());
    QVERIFY(dlg.board().strokeCount() > 0);
    QVERIFY(!fs.scheduler.Pending());
    QVERIFY(dlg.media().spokenText().isEmpty());
    // The same character through a change is demonstrated first.
    const QByteArray current(dlg.Character());
    dlg.ChangeCharacter(current.constData());
    QVERIFY(fs.scheduler.Pending());
}

void TestPlayWindow::loadMakesPiecesInTheTray()
{
    QVERIFY(LoadWithPieces(3, true));
    const uint32_t n = m_dlg->board().strokeCount();
    std::vector<QRect> bounds;
    for (uint32_t i = 1; i <= n; ++i)
        bounds.push_back(m_dlg->board().trayContour(i)->bounds());
    const std::vector<QRect> homes = Play::LayOutTray(m_dlg->board().trayArea(), bounds, 10, 10);
    QCOMPARE(m_dlg->findChildren<StrokePiece*>().size(), static_cast<int>(n));
    for (uint32_t i = 1; i <= n; ++i) {
        const StrokePiece* p = m_dlg->board().piece(i);
        QVERIFY(p);
        QCOMPARE(p->property("controlId").toInt(), static_cast<int>(2000 + i));
        QVERIFY(p->isVisible());
        QCOMPARE(p->geometry(), homes[i - 1]);
        QVERIFY(AtHome(*m_dlg, i));
        QCOMPARE(p->m_crColor, Play::PieceColor(m_window->fs.clock.now, i - 1));
        QVERIFY(!p->mask().isEmpty());
    }
    QCOMPARE(m_dlg->board().piece(1)->y(), m_dlg->board().trayArea().top() + 20);
}

void TestPlayWindow::everyPixelOfAPieceShowsItsColour()
{
    // No pixel of a piece's shape shows black or the window behind it, in the tray or on
    // the board.
    Change("大");
    QCOMPARE(m_dlg->board().strokeCount(), 3u);
    for (bool onBoard : {false, true}) {
        if (onBoard)
            for (uint32_t n : StrokeOrder())
                PlaceOnBoard(n);
        m_window->fs.scheduler.RunAll();
        const QImage screen = Screen();
        for (uint32_t n = 1; n <= 3; ++n) {
            const StrokePiece* p = m_dlg->board().piece(n);
            int other = 0;
            for (const QRect& r : p->mask())
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QPoint at = p->pos() + QPoint(x, y);
                        // Another piece lying over this one is not this piece's pixel.
                        if (m_dlg->childAt(at) == p && screen.pixelColor(at) != p->m_crColor)
                            ++other;
                    }
            QCOMPARE(other, 0);
        }
    }
}

void TestPlayWindow::sameSecondSameColours()
{
    QVERIFY(LoadWithPieces(2, true));
    const QByteArray c(m_dlg->Character());
    const std::vector<QColor> first = PieceColours(m_dlg->board());
    m_dlg->ChangeCharacter(c.constData());
    QCOMPARE(PieceColours(m_dlg->board()), first);
    m_window->fs.clock.now += 1;
    m_dlg->ChangeCharacter(c.constData());
    QVERIFY(PieceColours(m_dlg->board()) != first);
}

void TestPlayWindow::pieceCursor()
{
    // The pieces show the pointing-hand cursor of the program, or the system's hand
    // cursor when that file could not be read.
    QVERIFY(LoadWithPieces(2, true));
    QVERIFY(m_dlg->Cursor(MainWindow::CursorKind::OnPiece));
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QCOMPARE(AnimatedCursor::AttachedTo(m_dlg->board().piece(n)), m_dlg->Cursor(MainWindow::CursorKind::OnPiece));
    m_dlg->ForgetCursor(MainWindow::CursorKind::OnPiece);
    const QByteArray c(m_dlg->Character());
    m_dlg->ChangeCharacter(c.constData());
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n) {
        QVERIFY(AnimatedCursor::AttachedTo(m_dlg->board().piece(n)) == nullptr);
        QCOMPARE(m_dlg->board().piece(n)->cursor().shape(), Qt::PointingHandCursor);
    }
}

// ---- Assembling ----------------------------------------------------------------------------

void TestPlayWindow::assembleWithTheMouse_data()
{
    QTest::addColumn<bool>("rightOrder");
    QTest::newRow("right order") << true;
    QTest::newRow("reversed order") << false;
}

void TestPlayWindow::assembleWithTheMouse()
{
    QFETCH(bool, rightOrder);
    QVERIFY(LoadWithPieces(3, true));
    QList<uint32_t> sequence = StrokeOrder();
    if (!rightOrder)
        std::reverse(sequence.begin(), sequence.end());
    for (uint32_t piece : sequence)
        PlaceOnBoard(piece);
    QVERIFY(m_window->fs.scheduler.RunAll());
    // Every piece stays where it was put; the panel gets the result.
    for (uint32_t k = 1; k <= m_dlg->board().strokeCount(); ++k)
        QCOMPARE(m_dlg->board().piece(k)->pos(), BoardPlace(*m_dlg, k));
    const QUrl report = LastPanelAddress();
    QVERIFY(report.path().endsWith(QLatin1String("vorla.asp")));
    QByteArray wrong;
    for (int i = 0; i < sequence.size(); ++i)
        if (sequence[i] != StrokeOrder()[i])
            wrong += QByteArray::number(i + 1) + ",";
    const auto query = WebAddress::DecodeQuery(report.query(QUrl::FullyEncoded).toLatin1());
    QVERIFY(query.contains({QByteArray("f"), rightOrder ? QByteArray("ok") : QByteArray("no")}));
    QVERIFY(query.contains({QByteArray("b"), wrong}));
    // The next full set is checked again, in the order of the new drops.
    PlaceOnBoard(StrokeOrder()[0]);
    QCOMPARE(m_dlg->Engine().UserOrder(), QByteArray::number(StrokeOrder()[0]) + ",");
}

void TestPlayWindow::everyDropCounts_data()
{
    QTest::addColumn<bool>("byTheEdge"); // grabbed beside its shape, else on its body
    QTest::addColumn<QString>("dropOver"); // the first piece always goes to its board place
    QTest::newRow("body, over the carried piece") << false << "board place";
    QTest::newRow("edge, over the empty board") << true << "board place";
    QTest::newRow("edge, over a placed piece") << true << "placed piece";
    QTest::newRow("body, over the carried and a placed piece") << false << "placed piece";
}

// Click to pick, click to drop: wherever the second click lands, over the piece carried,
// over the empty board or over a piece already down, it drops the piece where it is and
// counts it; the check runs after the last one.
void TestPlayWindow::everyDropCounts()
{
    QFETCH(bool, byTheEdge);
    QFETCH(QString, dropOver);
    QVERIFY(LoadWithPieces(3, true));
    QWindow* win = m_dlg->windowHandle();
    const QList<uint32_t> order = StrokeOrder();
    QByteArray expected;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const uint32_t n = order[i];
        StrokePiece* p = m_dlg->board().piece(n);
        const QPoint grab = byTheEdge ? Beside(*p, 3) : Inside(*p);
        QCOMPARE(m_dlg->board().pieceNear(grab, m_dlg->childAt(grab)), n);
        QTest::mouseClick(win, Qt::LeftButton, {}, grab);
        QVERIFY(m_dlg->Engine().Carrying());
        QCOMPARE(m_dlg->Engine().CarriedPiece(), n);
        QCOMPARE(QWidget::mouseGrabber(), m_dlg);
        const bool overPlaced = dropOver == QLatin1String("placed piece") && i > 0;
        // Over another piece, or where the grab puts the piece at its board place.
        const QPoint target = overPlaced ? Inside(*m_dlg->board().piece(order[0])) : BoardGrab(*m_dlg, n, grab);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(win, grab + (target - grab) * step / 8);
        // What lies under the pointer as the drop comes.
        const QWidget* under = m_dlg->childAt(target);
        // Grabbed on its body the carried piece lies under the pointer, above whatever else
        // is there; grabbed beside it, what is there shows.
        if (!byTheEdge)
            QCOMPARE(under, p);
        else if (overPlaced)
            QCOMPARE(under, m_dlg->board().piece(order[0]));
        else
            QVERIFY(!qobject_cast<const StrokePiece*>(under));
        if (overPlaced)
            QVERIFY(m_dlg->board().piece(order[0])->ShapePolygon().containsPoint(target, Qt::OddEvenFill));
        const QRect carried = p->geometry();
        QTest::mouseClick(win, Qt::LeftButton, {}, target);
        QVERIFY(!m_dlg->Engine().Carrying());
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        QCOMPARE(p->geometry(), carried); // put down where it was carried to
        expected += QByteArray::number(n) + ",";
        if (i + 1 < order.size()) {
            QCOMPARE(m_dlg->Engine().UserOrder(), expected);
            QVERIFY(!LastPanelAddress().path().endsWith(QLatin1String("vorla.asp")));
        }
    }
    QVERIFY(m_window->fs.scheduler.RunAll());
    const QUrl report = LastPanelAddress();
    QVERIFY(report.path().endsWith(QLatin1String("vorla.asp")));
    const auto query = WebAddress::DecodeQuery(report.query(QUrl::FullyEncoded).toLatin1());
    QVERIFY(query.contains({QByteArray("f"), QByteArray("ok")}));
}

void TestPlayWindow::aTapBesideAThinPiece_data()
{
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("picks");
    QTest::newRow("10 pixels beside") << 10 << true;
    QTest::newRow("12 pixels beside") << 12 << true;
    QTest::newRow("16 pixels beside") << 16 << false;
}

// A child's tap near a thin stroke is meant for it.
void TestPlayWindow::aTapBesideAThinPiece()
{
    QFETCH(int, away);
    QFETCH(bool, picks);
    Change("一");
    QCOMPARE(m_dlg->board().strokeCount(), 1u);
    StrokePiece* p = m_dlg->board().piece(1);
    QVERIFY(p->height() * 4 < p->width()); // a long thin stroke
    // Above the middle of the stroke, clear of everything else.
    const QPolygon shape = p->ShapePolygon();
    QPoint at(shape.boundingRect().center().x(), shape.boundingRect().top());
    while (!shape.containsPoint(at, Qt::OddEvenFill))
        at.ry() += 1;
    at.ry() -= away;
    QVERIFY(qAbs(PieceHit::Distance(shape, at) - away) < 1.5);
    QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(m_dlg->Engine().Carrying(), picks);
    if (picks) {
        QCOMPARE(m_dlg->Engine().CarriedPiece(), 1u);
        QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(!m_dlg->Engine().Carrying());
    }
}

// A finger's drag: down on a piece, along, up on the board; the piece counts as placed, in
// the order the pieces came down, and a click-to-pick carry still works beside it.
void TestPlayWindow::pressMoveReleaseCarries()
{
    QVERIFY(LoadWithPieces(3, true));
    QWindow* win = m_dlg->windowHandle();
    const QList<uint32_t> order = StrokeOrder();
    const QRect board = m_dlg->board().boardArea();
    // A press that shakes by a few pixels before its release is still a click: the piece is
    // picked up, and the next click puts it down.
    {
        const QPoint grab = Inside(*m_dlg->board().piece(order[2]));
        const QPoint shaken = grab + QPoint(5, 4);
        QTest::mousePress(win, Qt::LeftButton, {}, grab);
        QTest::mouseMove(win, shaken);
        QVERIFY(!m_dlg->Engine().Carrying());
        QTest::mouseRelease(win, Qt::LeftButton, {}, shaken);
        QVERIFY(m_dlg->Engine().Carrying());
        QTest::mouseClick(win, Qt::LeftButton, {}, shaken);
        QVERIFY(!m_dlg->Engine().Carrying());
        QCOMPARE(m_dlg->Engine().UserOrder(), QByteArray()); // put down in the tray
    }
    QByteArray expected;
    for (int i = 1; i >= 0; --i) {
        const uint32_t n = order[i];
        StrokePiece* p = m_dlg->board().piece(n);
        const QPoint grab = Inside(*p);
        const QPoint target = board.topLeft() + QPoint(150 + 200 * i, 250);
        QTest::mousePress(win, Qt::LeftButton, {}, grab);
        QVERIFY(!m_dlg->Engine().Carrying());
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(win, grab + (target - grab) * step / 8);
            QVERIFY(m_dlg->Engine().Carrying());
        }
        QCOMPARE(p->m_pContour, m_dlg->board().boardContour(n));
        QVERIFY(p->geometry().contains(target)); // the grabbed point came along under the pointer
        QTest::mouseRelease(win, Qt::LeftButton, {}, target);
        QVERIFY(!m_dlg->Engine().Carrying());
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        expected += QByteArray::number(n) + ",";
        QCOMPARE(m_dlg->Engine().UserOrder(), expected);
    }
    // Click to pick, click to drop, as before.
    PlaceOnBoard(order[2]);
    QVERIFY(m_window->fs.scheduler.RunAll());
    const auto query = WebAddress::DecodeQuery(LastPanelAddress().query(QUrl::FullyEncoded).toLatin1());
    QVERIFY(query.contains({QByteArray("f"), QByteArray("no")}));
    QVERIFY(query.contains({QByteArray("b"), QByteArray("1,2,")}));
}

void TestPlayWindow::wrongPiecesFlashWhileTheWindowAnswers()
{
    QVERIFY(LoadWithPieces(3));
    const QList<uint32_t> order = StrokeOrder();
    // The first two swapped: both flash, the first placed first.
    for (uint32_t piece : {order[1], order[0], order[2]})
        PlaceOnBoard(piece);
    auto showing = [&](uint32_t n) {
        return Screen().pixelColor(Inside(*m_dlg->board().piece(n)));
    };
    const QColor a = m_dlg->board().piece(order[1])->m_crColor, b = m_dlg->board().piece(order[0])->m_crColor;
    QCOMPARE(showing(order[1]), Inverted(a));
    m_window->fs.scheduler.Advance(800);
    QCOMPARE(showing(order[1]), a);
    // Meanwhile the window paints and answers, but play input is dropped, not queued: a
    // click on a character button or the demonstration button changes nothing, now or later.
    const QByteArray before(m_dlg->Character());
    const QUrl reported = LastPanelAddress();
    Click(&m_dlg->lessons().button(1));
    Click(m_dlg->Control(IDC_DEMO));
    QCoreApplication::processEvents();
    QCOMPARE(m_dlg->Character(), before);
    m_window->fs.scheduler.Advance(3200);
    QCOMPARE(showing(order[0]), Inverted(b));
    QCOMPARE(LastPanelAddress(), reported); // no result before the last flash
    m_window->fs.scheduler.Advance(4000);
    QVERIFY(!m_window->fs.scheduler.Pending());
    QCOMPARE(showing(order[0]), b);
    QCoreApplication::processEvents();
    QCOMPARE(m_dlg->Character(), before);
    QVERIFY(LastPanelAddress().toString().contains(QLatin1String("f=no")));
    for (uint32_t k = 1; k <= 3; ++k)
        QCOMPARE(m_dlg->board().piece(k)->pos(), BoardPlace(*m_dlg, k));
}

void TestPlayWindow::escapeAndChangeEndACarry()
{
    QVERIFY(LoadWithPieces(2, true));
    QWindow* win = m_dlg->windowHandle();
    StrokePiece* p = m_dlg->board().piece(2);
    const QPoint grab = Inside(*p);
    QTest::mouseClick(win, Qt::LeftButton, {}, grab);
    QTest::mouseMove(win, grab + QPoint(150, -20));
    const QPoint carried = p->pos();
    QCOMPARE(QWidget::mouseGrabber(), m_dlg);
    QCOMPARE(m_dlg->CurrentCursor(), m_dlg->Cursor(MainWindow::CursorKind::Move));
    QTest::keyClick(m_dlg, Qt::Key_Escape);
    // The piece stays where it is, the pointer is free, the window stays open.
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QCOMPARE(m_dlg->CurrentCursor(), m_dlg->Cursor(MainWindow::CursorKind::Normal));
    QTest::mouseMove(win, grab + QPoint(250, 40));
    QCOMPARE(p->pos(), carried);
    QVERIFY(m_dlg->isVisible());
    // A character change (a character button worked from the keyboard) ends a carry too.
    QTest::mouseClick(win, Qt::LeftButton, {}, Inside(*m_dlg->board().piece(1)));
    QCOMPARE(QWidget::mouseGrabber(), m_dlg);
    const QByteArray c(m_dlg->Character());
    m_dlg->ChangeCharacter(c.constData());
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QCOMPARE(m_dlg->CurrentCursor(), m_dlg->Cursor(MainWindow::CursorKind::Normal));
}

void TestPlayWindow::strokeByStroke()
{
    SoundLog log(m_dlg->media().sounds());
    QVERIFY(LoadWithPieces(3, true));
    Click(m_dlg->CheckBox(IDC_CHECK_EACH));
    QVERIFY(m_dlg->CheckBox(IDC_CHECK_EACH)->isChecked());
    const QList<uint32_t> order = StrokeOrder();
    QWindow* win = m_dlg->windowHandle();
    // The second stroke out of the tray: the error sound, and no carry.
    QTest::mouseClick(win, Qt::LeftButton, {}, Inside(*m_dlg->board().piece(order[1])));
    QVERIFY(QWidget::mouseGrabber() == nullptr);
    QVERIFY(AtHome(*m_dlg, order[1]));
    // The first stroke: the right sound, and it can be carried.
    PlaceOnBoard(order[0]);
    QCOMPARE(log.sounds, (QStringList{"error", "right"}));
    // A piece picked up on the board is never tested.
    const QPoint onBoard = Inside(*m_dlg->board().piece(order[0]));
    QTest::mouseClick(win, Qt::LeftButton, {}, onBoard);
    QTest::mouseClick(win, Qt::LeftButton, {}, onBoard);
    QCOMPARE(log.sounds.size(), 2);
}

// ---- Demonstration -------------------------------------------------------------------------

void TestPlayWindow::demonstrationWithTheButton()
{
    QVERIFY(LoadWithPieces(3));
    const QList<uint32_t> order = StrokeOrder();
    Click(m_dlg->Control(IDC_DEMO));
    auto onBoard = [&] {
        QString s;
        for (uint32_t n : order)
            if (m_dlg->board().piece(n)->pos() == BoardPlace(*m_dlg, n))
                s += QString::number(n);
        return s;
    };
    auto expect = [&](int count) {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QString::number(order[i]);
        return s;
    };
    // The pieces land 0.5 s apart in the stroke order and all go home together 1 s later.
    QStringList seen, expected;
    for (long long t : {499, 1, 499, 1, 499, 1, 999, 1}) {
        m_window->fs.scheduler.Advance(t);
        seen << onBoard();
    }
    expected << expect(0) << expect(1) << expect(1) << expect(2) << expect(2) << expect(3) << expect(3) << expect(0);
    QCOMPARE(seen, expected);
    QVERIFY(!m_window->fs.scheduler.Pending());
    for (uint32_t n = 1; n <= 3; ++n)
        QVERIFY(AtHome(*m_dlg, n));
}

void TestPlayWindow::demonstrationClearsTheBoard()
{
    // The child puts one piece down and watches the show, which takes it home: assembling
    // everything in the right order afterwards is right.
    Change("大");
    const QList<uint32_t> order = StrokeOrder();
    QCOMPARE(order.size(), 3);
    PlaceOnBoard(order[1]);
    Click(m_dlg->Control(IDC_DEMO));
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(AtHome(*m_dlg, order[1]));
    for (uint32_t n : order)
        PlaceOnBoard(n);
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(LastPanelAddress().toString().contains(QLatin1String("f=ok")));
}

void TestPlayWindow::demonstrateFirstThenSpeak()
{
    QVERIFY(LoadWithPieces(3));
    Click(m_dlg->CheckBox(IDC_DEMO_FIRST));
    QVERIFY(m_dlg->CheckBox(IDC_DEMO_FIRST)->isChecked());
    Click(m_dlg->CheckBox(IDC_HINT));
    m_dlg->stopProgramTimer(MainWindow::kHintTimerId);
    m_window->fs.clock.now += 7; // colours of their own
    m_dlg->media().forgetSpokenText(); // the text last spoken
    // A character button posts the change.
    Click(&m_dlg->lessons().button(0));
    QTRY_VERIFY(m_window->fs.scheduler.Pending());
    const QList<uint32_t> order = StrokeOrder();
    // During the first second the new pieces stand in the tray, painted.
    QCoreApplication::processEvents();
    const QImage screen = Screen();
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QCOMPARE(screen.pixelColor(Inside(*m_dlg->board().piece(n))), m_dlg->board().piece(n)->m_crColor);
    QVERIFY(m_dlg->media().spokenText().isEmpty());
    QVERIFY(!m_dlg->isProgramTimerRunning(MainWindow::kHintTimerId));
    m_window->fs.scheduler.Advance(1000);
    QCOMPARE(m_dlg->board().piece(order[0])->pos(), BoardPlace(*m_dlg, order[0]));
    // The hints and the voice come once every piece is home again, 1 s after the last lands.
    m_window->fs.scheduler.Advance(1000 * order.size() - 1);
    QVERIFY(m_dlg->media().spokenText().isEmpty());
    m_window->fs.scheduler.Advance(1);
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QVERIFY(AtHome(*m_dlg, n));
    QVERIFY(m_dlg->isProgramTimerRunning(MainWindow::kHintTimerId));
    if (m_dlg->media().voice())
        QVERIFY(!m_dlg->media().spokenText().isEmpty());
}

// ---- Hints ---------------------------------------------------------------------------------

void TestPlayWindow::hintTicksCostTheSame()
{
    // However long the hint has been ticking, the window paints the same amount of work:
    // nothing of earlier ticks is kept and replayed.
    QVERIFY(LoadWithPieces(3, true));
    Click(m_dlg->CheckBox(IDC_HINT));
    QVERIFY(m_dlg->isProgramTimerRunning(MainWindow::kHintTimerId));
    auto paintWork = [&] {
        QPicture picture;
        m_dlg->render(&picture);
        return picture.size();
    };
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i)
            m_dlg->timerTick(MainWindow::kHintTimerId);
    };
    tick(10);
    const uint after10 = paintWork();
    tick(990);
    QCOMPARE(paintWork(), after10);
    // The hint shows on the board: the work of a paint with it is more than without.
    Click(m_dlg->CheckBox(IDC_HINT));
    m_dlg->update();
    QVERIFY(paintWork() < after10);
}

void TestPlayWindow::hintTicksShowWhatAFullPaintShows()
{
    // A tick paints the hint over a kept copy of what lies under it. On the screen the
    // board then looks as a paint of the whole window draws it, also once the look under
    // the hint has changed between ticks.
    QVERIFY(LoadWithPieces(3, true));
    Click(m_dlg->CheckBox(IDC_HINT));
    m_dlg->stopProgramTimer(MainWindow::kHintTimerId); // ticked by hand below
    const QRect board = m_dlg->board().boardArea();
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            m_dlg->timerTick(MainWindow::kHintTimerId);
            QCoreApplication::processEvents(); // each tick's paint on its own
        }
    };
    for (int look : {0, int(IDC_SHOW_UNDERLAY), int(IDC_SHOW_GRID), int(IDC_SHOW_UNDERLAY)}) {
        ticks(3);
        if (look) {
            Click(m_dlg->CheckBox(look));
            QCoreApplication::processEvents();
        }
        ticks(3);
        QVERIFY(m_dlg->board().hintContour() != 0);
        const QImage screen = m_dlg->screen()->grabWindow(m_dlg->winId()).toImage().copy(board);
        const QImage full = Screen().copy(board);
        QCOMPARE(screen.convertToFormat(QImage::Format_RGB32), full.convertToFormat(QImage::Format_RGB32));
    }
}

// ---- Character change ----------------------------------------------------------------------

namespace {

// The regions of the paint events a widget receives.
class PaintLog : public QObject {
public:
    QList<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

} // namespace

void TestPlayWindow::hintTickRepaintsOnlyTheHintsPixels()
{
    // A tick in a new colour repaints (and sends to the screen) the outline's own pixels
    // and a few around them, not the rectangle around it.
    QVERIFY(LoadWithPieces(3, true));
    Click(m_dlg->CheckBox(IDC_HINT));
    m_dlg->stopProgramTimer(MainWindow::kHintTimerId);
    auto tick = [&] {
        m_dlg->timerTick(MainWindow::kHintTimerId);
        QCoreApplication::processEvents();
    };
    tick();
    tick(); // the copy of what lies under the hint is taken
    auto screen = [&] { return m_dlg->screen()->grabWindow(m_dlg->winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = screen();
    PaintLog log;
    m_dlg->installEventFilter(&log);
    tick();
    m_dlg->removeEventFilter(&log);
    const QImage after = screen();
    QCOMPARE(log.regions.size(), 1);
    const QRegion painted = log.regions.first();
    QRegion changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed += QRect(x, y, 1, 1);
    QVERIFY(!changed.isEmpty()); // two random colours, the same with a chance of 2^-24
    QVERIFY((changed - painted).isEmpty());
    // A dash-dot outline one pixel wide: a part of its rectangle.
    qint64 area = 0;
    for (const QRect& r : painted)
        area += qint64(r.width()) * r.height();
    const QRect bounds = painted.boundingRect();
    QVERIFY2(area * 2 < qint64(bounds.width()) * bounds.height(),
             qPrintable(QStringLiteral("%1 pixels in %2 x %3").arg(area).arg(bounds.width()).arg(bounds.height())));
}

void TestPlayWindow::characterChangeReplacesThePieces()
{
    QVERIFY(LoadWithPieces(5));
    PlaceOnBoard(2);
    QVERIFY(LoadWithPieces(3));
    const QList<StrokePiece*> pieces = m_dlg->findChildren<StrokePiece*>();
    QCOMPARE(pieces.size(), 3);
    for (uint32_t n = 1; n <= 3; ++n) {
        QVERIFY(pieces.contains(m_dlg->board().piece(n)));
        QCOMPARE(m_dlg->board().piece(n)->m_nNumber, static_cast<int>(n));
        QVERIFY(AtHome(*m_dlg, n));
    }
    // Posted as by a character button: at most three bytes are taken.
    const QByteArray longer = Gbk::FromUtf8("大人");
    QCOMPARE(m_dlg->OnGoToCharacter(longer.constData()), 1);
    QCOMPARE(m_dlg->Character(), longer.left(3));
}

void TestPlayWindow::characterChangeShowsWhatAFullPaintShows_data()
{
    QTest::addColumn<uint32_t>("before");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<uint32_t>("after");
    // Fewer pieces after: the tray's places of the pieces that go must come back clean.
    QTest::newRow("five, one on the board, then three") << 5u << true << 3u;
    QTest::newRow("three, then five") << 3u << false << 5u;
    QTest::newRow("five, then a glyph-less code") << 5u << true << 0u;
}

void TestPlayWindow::characterChangeShowsWhatAFullPaintShows()
{
    // A change repaints only what the window draws of the character; on the screen the whole
    // window then looks as a paint of all of it draws it (the web panel aside).
    QFETCH(uint32_t, before);
    QFETCH(bool, placed);
    QFETCH(uint32_t, after);
    m_dlg->stopProgramTimer(MainWindow::kHintTimerId);
    QVERIFY(LoadWithPieces(before));
    if (placed)
        PlaceOnBoard(2);
    QCoreApplication::processEvents();
    if (after)
        QVERIFY(LoadWithPieces(after));
    else
        m_dlg->ChangeCharacter("\xAA\xA1");
    QCOMPARE(m_dlg->board().strokeCount(), after);
    QCoreApplication::processEvents();
    QImage screen = m_dlg->screen()->grabWindow(m_dlg->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QImage full = Screen().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), full.size());
    if (const WebPanel* panel = m_dlg->web().panel()) {
        for (QImage* image : {&screen, &full}) {
            QPainter p(image);
            p.fillRect(panel->geometry(), Qt::black);
        }
    }
    QCOMPARE(screen, full);
}

void TestPlayWindow::characterWithoutOutline()
{
    // A code the font has no glyph for: an "error" box per size, no pieces, nothing to
    // assemble; the lookups still run and demonstrate-first only pauses.
    QVERIFY(LoadWithPieces(3, true));
    m_window->fs.messages.shown.clear();
    m_dlg->SetPinyin(QByteArray(19, 'x'), m_dlg->Tone());
    Click(m_dlg->CheckBox(IDC_DEMO_FIRST));
    m_dlg->ChangeCharacter("\xAA\xA1");
    QCOMPARE(m_dlg->board().strokeCount(), 0u);
    QVERIFY(m_dlg->findChildren<StrokePiece*>().isEmpty());
    QVERIFY(m_dlg->board().piece(1) == nullptr);
    QCOMPARE(m_window->fs.messages.shown.size(), 2);
    QCOMPARE(m_window->fs.messages.shown[0].first, QByteArray("error"));
    QCOMPARE(m_dlg->Character(), QByteArray("\xAA\xA1"));
    QVERIFY(m_dlg->StrokeOrder().isEmpty()); // looked up: no row
    QVERIFY(m_dlg->Pinyin().isEmpty());      // cleared and looked up
    QCOMPARE(m_window->fs.scheduler.waits, QList<int>{1000});
    QVERIFY(m_window->fs.scheduler.RunAll());
    m_dlg->timerTick(MainWindow::kHintTimerId);
    Click(m_dlg->Control(IDC_DEMO));
    QVERIFY(!m_window->fs.scheduler.Pending());
    QCOMPARE(m_dlg->board().pieceClicked(1, QPoint(0, 0)), -1);
}

void TestPlayWindow::musicComesBackOnlyIfItPlayed_data()
{
    QTest::addColumn<bool>("musicBefore");
    QTest::newRow("music on before") << true;
    QTest::newRow("music off before") << false;
}

void TestPlayWindow::musicComesBackOnlyIfItPlayed()
{
    QFETCH(bool, musicBefore);
    QCheckBox* each = m_dlg->CheckBox(IDC_CHECK_EACH);
    QCheckBox* music = m_dlg->CheckBox(IDC_MUSIC_ON);
    if (musicBefore)
        Click(music);
    QCOMPARE(m_dlg->media().isMusicOpen(), musicBefore);
    Click(each);
    QVERIFY(each->isChecked());
    QVERIFY(!music->isChecked());
    QCOMPARE(m_dlg->media().isMusicOpen(), false);
    Click(each);
    QVERIFY(!each->isChecked());
    QCOMPARE(music->isChecked(), musicBefore);
    QCOMPARE(m_dlg->media().isMusicOpen(), musicBefore);
    // Turning the music on turns the mode off.
    Click(each);
    Click(music);
    QVERIFY(!each->isChecked());
    QVERIFY(music->isChecked());
}

// ---- The learning record ------------------------------------------------------------------

void TestPlayWindow::eachAssemblyIsRecorded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right") << "right";
    QTest::newRow("wrong") << "wrong";
    QTest::newRow("after the demonstration") << "demonstrated";
    QTest::newRow("stroke by stroke, one pick refused") << "refused";
}

void TestPlayWindow::eachAssemblyIsRecorded()
{
    QFETCH(QString, how);
    QVERIFY(LoadWithPieces(3));
    QList<uint32_t> order = StrokeOrder();
    if (how == QLatin1String("demonstrated")) {
        Click(m_dlg->Control(IDC_DEMO));
        QVERIFY(m_window->fs.scheduler.RunAll());
    }
    if (how == QLatin1String("refused")) {
        Click(m_dlg->CheckBox(IDC_CHECK_EACH));
        QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, Inside(*m_dlg->board().piece(order[2])));
    }
    if (how == QLatin1String("wrong"))
        std::swap(order[0], order[1]);
    m_window->fs.clock.now += 42; // the time the child took
    for (uint32_t n : order)
        PlaceOnBoard(n);
    QVERIFY(m_window->fs.scheduler.RunAll());

    const QList<LearningRecord::Attempt> rows = LearningRecord(m_window->dir.path()).Attempts();
    QCOMPARE(rows.size(), 1);
    const LearningRecord::Attempt& a = rows[0];
    QCOMPARE(a.hanzi, m_dlg->Character());
    QCOMPARE(a.textbook, m_dlg->lessons().bookPath());
    QCOMPARE(a.lesson, m_dlg->lessons().lessonIndex());
    QCOMPARE(a.time, static_cast<int64_t>(m_window->fs.clock.now));
    QCOMPARE(a.seconds, 42.0);
    QCOMPARE(a.ok, how != QLatin1String("wrong"));
    QCOMPARE(a.wrongPositions, how == QLatin1String("wrong") ? QByteArray("1,2,") : QByteArray());
    QCOMPARE(a.demonstrated, how == QLatin1String("demonstrated"));
    QCOMPARE(a.strokeByStroke, how == QLatin1String("refused"));
    QCOMPARE(a.refusedPicks, how == QLatin1String("refused") ? 1 : 0);
    QVERIFY(!a.hints);
}

void TestPlayWindow::aDamagedRecordIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("truncated") << "truncated";
}

void TestPlayWindow::aDamagedRecordIsSetAside()
{
    // The child plays on; the row goes into a fresh record beside the damaged one.
    QFETCH(QString, damage);
    QVERIFY(LoadWithPieces(3));
    const QString file = m_window->dir.file(QStringLiteral("record.db"));
    {
        {
            LearningRecord record(m_window->dir.path());
            LearningRecord::Attempt row;
            row.hanzi = Gbk::FromUtf8("天");
            for (int i = 0; i < 200; ++i)
                QVERIFY(record.Add(row));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("truncated")) {
            QVERIFY(f.resize(f.size() / 3));
        } else {
            QByteArray noise(static_cast<int>(f.size()), '\0');
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
            f.write(noise);
        }
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
    }
    for (uint32_t n : StrokeOrder())
        PlaceOnBoard(n);
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(LastPanelAddress().toString().contains(QLatin1String("f=ok")));
    const QList<LearningRecord::Attempt> rows = LearningRecord(m_window->dir.path()).Attempts();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].hanzi, m_dlg->Character());
    QVERIFY(!QDir(m_window->dir.path()).entryList({QStringLiteral("record.db.damaged-*")}).isEmpty());
}

MIRELO_TEST_MAIN(TestPlayWindow)
#include "tst_playwindow.moc"
