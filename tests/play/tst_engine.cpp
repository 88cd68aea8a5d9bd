// The play engine without a window: a recording front end and virtual time drive whole
// assemblies, written characters, checks, hints, demonstrations and the switches.
#include "Engine.h"
#include "Gbk.h"
#include "PieceTravel.h"
#include "RectEdges.h"
#include "Polyline.h"
#include "StrokePaths.h"
#include "TestSupport.h"

#include <QApplication>
#include <QtTest>

using Play::Engine;
using Play::Sound;
using Play::Switch;

namespace {

// A 1024 x 768 screen's areas.
Play::Areas TestAreas()
{
    Play::Areas a;
    a.sample = QRect(0, 0, 266, 192);
    a.tray = QRect(0, 192, 266, 576);
    a.board = QRect(266, 0, 544, 576);
    a.webLeft = 810;
    return a;
}

// n pieces in a row in the tray: 40 x 40 at tray size, 100 x 120 at board size.
std::vector<Play::PieceGeometry> Pieces(int n)
{
    std::vector<Play::PieceGeometry> pieces;
    for (int i = 0; i < n; ++i) {
        Play::PieceGeometry g;
        g.trayBounds = QRect(5, 6, 40, 40);
        g.boardBounds = QRect(50 + 20 * i, 60, 100, 120);
        g.home = QRect(10 + 50 * i, 212, 44, 44);
        g.colour = QColor(10 * (i + 1), 100, 200);
        pieces.push_back(g);
    }
    return pieces;
}

QPoint HomeCentre(const Play::PieceGeometry& g)
{
    return QPoint(g.home.left() + g.home.width() / 2, g.home.top() + g.home.height() / 2);
}
const QPoint kOnBoard(500, 300);
const QPoint kInTray(100, 600);

// Writes down every request of the engine, with the virtual time it came at.
class RecordingFrontend final : public Play::Frontend {
public:
    explicit RecordingFrontend(FakeScheduler& time) : m_time(time) {}
    void ShowPiece(uint32_t n, const QRect& w, bool board) override
    {
        Log(QStringLiteral("show %1 %2 %3,%4").arg(n).arg(board ? "board" : "tray").arg(w.left()).arg(w.top()));
    }
    void FillPiece(uint32_t n, const QColor& c) override { Log(QStringLiteral("fill %1 %2").arg(n).arg(c.name())); }
    void PlaySound(Sound s) override { Log(s == Sound::Right ? QStringLiteral("right") : QStringLiteral("error")); }
    void SetCarrying(bool on) override { Log(on ? QStringLiteral("carry") : QStringLiteral("release")); }
    void CheckDone(const Play::CheckResult& r) override
    {
        results.append(r);
        Log(QStringLiteral("check %1 %2").arg(QString::fromLatin1(r.result), QString::fromLatin1(r.wrongList)));
    }
    void SetHintTimer(bool on) override
    {
        hintTimer = on;
        Log(on ? QStringLiteral("hint on") : QStringLiteral("hint off"));
    }
    void ShowHint(uint32_t n, const QColor& c) override
    {
        hints.append(n);
        hintColours.append(c);
    }
    void SwitchChanged(Switch s, bool on) override { boxes[static_cast<int>(s)] = on; }
    void SetMusicPlaying(bool on) override
    {
        musicPlaying = on;
        Log(on ? QStringLiteral("music on") : QStringLiteral("music off"));
    }
    void StopFeedback() override { Log(QStringLiteral("feedback off")); }
    void CharacterReady() override { Log(QStringLiteral("ready")); }
    void HidePiece(uint32_t n) override { Log(QStringLiteral("hide %1").arg(n)); }
    void ClearInk() override { Log(QStringLiteral("ink clear")); }
    void FadeInk(int ms) override { Log(QStringLiteral("ink fade %1").arg(ms)); }
    void MarkRefusal(Play::Refusal why) override
    {
        static const char* const names[] = {"none", "direction", "stroke", "short"};
        Log(QStringLiteral("mark %1").arg(QLatin1String(names[static_cast<int>(why)])));
    }
    void ShowDemoInk(const QPolygonF& line) override { demoInk.append({m_time.now, line}); }
    void DemonstrationShown(bool on) override { Log(on ? QStringLiteral("watch") : QStringLiteral("watched")); }
    void PickRefused(uint32_t n) override { Log(QStringLiteral("refused %1").arg(n)); }

    // The log lines that start with `prefix`, each as "time:line".
    QStringList Timed(const QString& prefix) const
    {
        QStringList out;
        for (const auto& [t, line] : log)
            if (line.startsWith(prefix))
                out << QStringLiteral("%1:%2").arg(t).arg(line);
        return out;
    }
    QStringList Lines() const
    {
        QStringList out;
        for (const auto& entry : log)
            out << entry.second;
        return out;
    }

    QList<std::pair<long long, QString>> log;
    QList<Play::CheckResult> results;
    QList<uint32_t> hints;
    QList<QColor> hintColours;
    QList<std::pair<long long, QPolygonF>> demoInk;
    std::map<int, bool> boxes;
    bool hintTimer = false;
    bool musicPlaying = false;

private:
    void Log(const QString& line) { log.append({m_time.now, line}); }
    FakeScheduler& m_time;
};

struct Rig {
    FakeScheduler time;
    FakeClock clock;
    RecordingFrontend front{time};
    Engine engine{front, time, clock};
    std::vector<Play::PieceGeometry> geometry;

    void Load(int pieces, const QByteArray& order)
    {
        geometry = Pieces(pieces);
        engine.Load(TestAreas(), order, geometry);
        front.log.clear();
    }
    // Picks piece n from where it lies and drops it on the board or in the tray.
    int Place(uint32_t n, bool onBoard)
    {
        const QRect w = engine.PieceWindow(n);
        const int picked = engine.Pick(n, {w.left() + 3, w.top() + 3});
        if (picked != 1 || !engine.Carrying())
            return picked;
        const QPoint to = onBoard ? kOnBoard : kInTray;
        engine.Move(to);
        engine.Drop(to);
        return picked;
    }
};

// The board's glyph cell, where the screen lays the centre lines.
const QPointF kCellOrigin(266 + Play::kUnderlayOffset, Play::kUnderlayOffset);

// A character to write: its real centre lines and writing order, the pieces of Pieces().
struct WritingRig : Rig {
    QList<QPolygonF> medians;
    QList<uint32_t> order;

    // False when the program data lacks the character.
    bool LoadCharacter(const char* utf8, bool withOrder = true)
    {
        const QByteArray gbk = Gbk::FromUtf8(utf8);
        medians = StrokePaths::BoardMedians(gbk, kCellOrigin);
        const QByteArray written = StrokePaths::WritingOrder(gbk);
        order.clear();
        for (const QByteArray& e : written.split(','))
            if (!e.isEmpty())
                order << e.toUInt();
        geometry = Pieces(int(medians.size()));
        for (qsizetype i = 0; i < medians.size(); ++i)
            geometry[size_t(i)].median = medians[i];
        engine.Set(Switch::Writing, true);
        engine.Load(TestAreas(), withOrder ? written : QByteArray(), geometry);
        front.log.clear();
        return !medians.isEmpty() && order.size() == medians.size();
    }
    // A stroke as the screen hands it over: the pointer goes down, then comes up.
    bool Write(const QPolygonF& path)
    {
        if (!engine.BeginStroke())
            return false;
        engine.WriteStroke(path);
        return true;
    }
    const QPolygonF& Median(uint32_t contour) const { return medians[contour - 1]; }
    // The path a child draws for stroke `position` (0-based) of the order: 'o' along it,
    // 'x' from its end to its start, 'l' along the stroke after it, 's' along it where a
    // child writing the whole character 10% of the board low and to the left puts it.
    QPolygonF Path(char kind, int position) const
    {
        const QPolygonF& m = Median(order[position]);
        if (kind == 'x')
            return StrokePaths::Reversed(m);
        if (kind == 's')
            return StrokePaths::Shifted(m, QPointF(-0.1, 0.1) * 544);
        if (kind == 'l')
            return StrokePaths::Follow(Median(order[(position + 1) % order.size()]));
        return StrokePaths::Follow(m);
    }
    QString BoardShow(uint32_t contour) const
    {
        const QRect p = Play::BoardPlace(TestAreas().board, geometry[contour - 1].boardBounds);
        return QStringLiteral("show %1 board %2,%3").arg(contour).arg(p.left()).arg(p.top());
    }
};

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void reshapeKeepsTheGrabbedPoint_data();
    void reshapeKeepsTheGrabbedPoint();
    void assemblies_data();
    void assemblies();
    void flashesRunOnTheTimeline();
    void demonstrationTakesPlacedPiecesOffTheBoard();
    void demonstrationTimes_data();
    void demonstrationTimes();
    void inputIsIgnoredWhileBusy();
    void abortEndsASequence();
    void strokeByStrokePicks();
    void musicAndStrokeByStroke_data();
    void musicAndStrokeByStroke();
    void hintsFollowPlacements();
    void carryChangesShapeAndStopsAtTheRightColumn();
    void pickedPieceKeepsItsOwnShapeUntilItCrossesAnArea();
    void theDemonstrationIsAnnounced_data();
    void theDemonstrationIsAnnounced();
    void glidingDemonstration();
    void placementCheck_data();
    void placementCheck();
    void sendingThePiecesHome();

    void writtenStrokes_data();
    void writtenStrokes();
    void refusalsBringTheHint_data();
    void refusalsBringTheHint();
    void refusedInkFades();
    void drawnDemonstration_data();
    void drawnDemonstration();
    void switchingModeStartsAfresh();
    void leavingWritingTakesItsInkAndHint();
    void leavingAssemblyEndsItsCarryAndDemonstration();
    void writtenCharacterStartsAgain();
    void writtenCharacterLeavesNoHint();
    void strokesWithoutOrderOrCentreLine();
};

void TestEngine::assemblies_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<QString>("moves"); // "2b" = piece 2 dropped on the board, "2t" in the tray
    QTest::addColumn<QByteArray>("userOrder"); // before the last move
    QTest::addColumn<QString>("check");        // "" when no check ran

    QTest::newRow("right order") << 3 << QByteArray("1,2,3") << "1b 2b 3b" << QByteArray("1,2,") << "check ok ";
    QTest::newRow("3,2,1 against 1,2,3") << 3 << QByteArray("1,2,3") << "3b 2b 1b" << QByteArray("3,2,") << "check no 1,3,";
    QTest::newRow("2,1,3 against 1,2,3") << 3 << QByteArray("1,2,3") << "2b 1b 3b" << QByteArray("2,1,") << "check no 1,2,";
    QTest::newRow("moved on the board keeps its place") << 3 << QByteArray("2,1,3") << "2b 1b 2b" << QByteArray("2,1,") << "";
    QTest::newRow("taken off and put back") << 4 << QByteArray("1,2,3,4") << "2b 1b 3b 2t 2b" << QByteArray("1,3,") << "";
    QTest::newRow("dropped in the tray never counts") << 2 << QByteArray("1,2") << "1t 2b" << QByteArray("") << "";
    QTest::newRow("no stroke order: any order is ok") << 3 << QByteArray() << "3b 1b 2b" << QByteArray("3,1,") << "check ok ";
    QTest::newRow("order shorter than the pieces") << 3 << QByteArray("2,1") << "2b 1b 3b" << QByteArray("2,1,") << "check ok ";
    QTest::newRow("order naming no piece") << 2 << QByteArray("1,9") << "1b 2b" << QByteArray("1,") << "check no 2,";
}

void TestEngine::assemblies()
{
    QFETCH(int, pieces);
    QFETCH(QByteArray, order);
    QFETCH(QString, moves);
    QFETCH(QByteArray, userOrder);
    QFETCH(QString, check);

    Rig rig;
    rig.Load(pieces, order);
    const QStringList steps = moves.split(QLatin1Char(' '));
    for (int i = 0; i < steps.size(); ++i) {
        if (i == steps.size() - 1)
            QCOMPARE(rig.engine.UserOrder(), userOrder);
        const uint32_t n = steps[i].left(1).toUInt();
        QCOMPARE(rig.Place(n, steps[i].endsWith(QLatin1Char('b'))), 1);
    }
    QVERIFY(rig.time.RunAll());
    const QStringList checks = rig.front.Lines().filter(QStringLiteral("check"));
    QCOMPARE(checks, check.isEmpty() ? QStringList() : QStringList{check});
    if (!check.isEmpty()) {
        // A check empties the order; the pieces stay on the board and the hints stop.
        QCOMPARE(rig.engine.UserOrder(), QByteArray());
        QCOMPARE(rig.engine.PlacedCount(), 0u);
        QVERIFY(rig.front.Lines().contains(QStringLiteral("hint off")));
        for (uint32_t k = 1; k <= static_cast<uint32_t>(pieces); ++k)
            QVERIFY(rig.engine.PieceInBoardShape(k));
    }
}

void TestEngine::flashesRunOnTheTimeline()
{
    Rig rig;
    rig.Load(3, "1,2,3");
    rig.Place(3, true);
    rig.Place(2, true);
    rig.Place(1, true);
    // Piece 3 flashes first, then piece 1: 800 ms each fill, 4 s a piece, then the report.
    QVERIFY(rig.engine.Busy());
    QVERIFY(rig.front.results.isEmpty());
    QVERIFY(rig.time.RunAll());
    // Pieces 3 and 1 are (30, 100, 200) and (10, 100, 200); inverted (225, 155, 55) and (245, 155, 55).
    const QString i3 = "#e19b37", o3 = "#1e64c8", i1 = "#f59b37", o1 = "#0a64c8";
    QCOMPARE(rig.front.Timed(QStringLiteral("fill")),
             (QStringList{"0:fill 3 " + i3, "800:fill 3 " + o3, "1600:fill 3 " + i3, "2400:fill 3 " + o3,
                          "3200:fill 3 " + i3, "4000:fill 3 " + o3, "4000:fill 1 " + i1, "4800:fill 1 " + o1,
                          "5600:fill 1 " + i1, "6400:fill 1 " + o1, "7200:fill 1 " + i1, "8000:fill 1 " + o1}));
    QCOMPARE(rig.front.Timed(QStringLiteral("check")), QStringList{"8000:check no 1,3,"});
    QVERIFY(!rig.engine.Busy());
}

void TestEngine::demonstrationTakesPlacedPiecesOffTheBoard()
{
    // A piece on the board, then the demonstration: the pieces go home, the board is empty,
    // and assembling in the right order afterwards is right.
    Rig rig;
    rig.Load(3, "2,3,1");
    rig.Place(3, true);
    QCOMPARE(rig.engine.UserOrder(), QByteArray("3,"));
    rig.engine.Demonstrate();
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.engine.UserOrder(), QByteArray());
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    for (uint32_t n = 1; n <= 3; ++n) {
        QVERIFY(!rig.engine.PieceInBoardShape(n));
        QCOMPARE(rig.engine.PieceWindow(n).left(), rig.geometry[n - 1].home.left());
    }
    rig.Place(2, true);
    rig.Place(3, true);
    rig.Place(1, true);
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("check")), QStringList{"check ok "});
    QVERIFY(rig.front.results.last().demonstrated);
}

void TestEngine::demonstrationTimes_data()
{
    QTest::addColumn<bool>("first"); // the demonstration before a new character
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<QStringList>("moves");

    QTest::newRow("button 3,1,2") << false << 3 << QByteArray("3,1,2")
        << QStringList{"500:show 3 board", "1000:show 1 board", "1500:show 2 board", "2500:show 3 tray",
                       "2500:show 1 tray", "2500:show 2 tray"};
    QTest::newRow("first 3,1,2") << true << 3 << QByteArray("3,1,2")
        << QStringList{"1000:show 3 board", "2000:show 1 board", "3000:show 2 board", "4000:show 3 tray",
                       "4000:show 1 tray", "4000:show 2 tray"};
    QTest::newRow("button, last entry repeats") << false << 4 << QByteArray("2,1,3")
        << QStringList{"500:show 2 board", "1000:show 1 board", "1500:show 3 board", "2000:show 3 board",
                       "3000:show 2 tray", "3000:show 1 tray", "3000:show 3 tray", "3000:show 3 tray"};
    QTest::newRow("button, no order: nothing") << false << 3 << QByteArray() << QStringList{};
    QTest::newRow("first, no order: a pause") << true << 3 << QByteArray() << QStringList{};
    QTest::newRow("button, a stroke without a piece moves nothing") << false << 2 << QByteArray("1,7")
        << QStringList{"500:show 1 board", "2000:show 1 tray"};
}

void TestEngine::demonstrationTimes()
{
    QFETCH(bool, first);
    QFETCH(int, pieces);
    QFETCH(QByteArray, order);
    QFETCH(QStringList, moves);

    Rig rig;
    rig.Load(pieces, order);
    rig.engine.Set(Switch::DemoFirst, first);
    rig.engine.Set(Switch::Hint, true);
    if (first)
        rig.engine.Begin();
    else
        rig.engine.Demonstrate();
    QVERIFY(rig.time.RunAll());
    QStringList shown;
    for (const QString& s : rig.front.Timed(QStringLiteral("show")))
        shown << s.section(QLatin1Char(' '), 0, 2);
    QCOMPARE(shown, moves);
    if (first) {
        // The hints and the rest of the change come after the show (or its pause).
        const long long end = order.isEmpty() ? 1000 : 1000LL * (pieces + 1);
        QCOMPARE(rig.front.Timed(QStringLiteral("ready")), QStringList{QStringLiteral("%1:ready").arg(end)});
        QCOMPARE(rig.front.Timed(QStringLiteral("hint on")), QStringList{QStringLiteral("%1:hint on").arg(end)});
    } else {
        QVERIFY(rig.front.Timed(QStringLiteral("ready")).isEmpty());
    }
}

void TestEngine::theDemonstrationIsAnnounced_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("before the character") << "first";
    QTest::newRow("cut short") << "abort";
    QTest::newRow("drawn in writing mode") << "writing";
}

void TestEngine::theDemonstrationIsAnnounced()
{
    // The screen hears when a show begins, before its first move, and when it has ended
    // (its last move done) or was cut short.
    QFETCH(QString, how);
    WritingRig rig;
    if (how == "writing") {
        if (!rig.LoadCharacter("十"))
            QSKIP("the program data lacks 十");
    } else {
        rig.Load(3, "3,1,2");
    }
    rig.engine.Set(Switch::DemoFirst, true);
    if (how == "first")
        rig.engine.Begin();
    else
        rig.engine.Demonstrate();
    QCOMPARE(rig.front.Lines().value(0), QStringLiteral("watch"));
    QVERIFY(rig.engine.Demonstrating());
    if (how == "abort") {
        rig.time.Advance(700);
        rig.engine.Abort();
    } else {
        QVERIFY(rig.time.RunAll());
    }
    QVERIFY(!rig.engine.Demonstrating());
    const QStringList lines = rig.front.Lines();
    QCOMPARE(lines.filter(QRegularExpression("^watch")), (QStringList{"watch", "watched"}));
    if (how != "abort" && how != "writing") {
        const qsizetype end = lines.indexOf("watched");
        QVERIFY(lines.lastIndexOf(QRegularExpression("^show")) < end);
    }
    // No show, no announcement.
    rig.front.log.clear();
    rig.Load(3, QByteArray());
    rig.engine.Demonstrate();
    QVERIFY(rig.front.Lines().filter("watch").isEmpty());
}

void TestEngine::glidingDemonstration()
{
    // Gliding on: a piece leaves home when the jump would have come and lands 250 ms later,
    // through evenly spaced windows of its board shape; the return home stays one jump.
    Rig rig;
    rig.Load(2, "2,1");
    rig.engine.SetDemoTravel(250);
    rig.engine.Demonstrate();
    QVERIFY(rig.time.RunAll());
    const QRect from = rig.geometry[1].home;
    const QRect place = Play::BoardPlace(TestAreas().board, rig.geometry[1].boardBounds);
    QStringList piece2;
    for (const QString& s : rig.front.Timed(QStringLiteral("show 2")))
        piece2 << s;
    // It leaves at 500 ms, nine steps 25 ms apart, lands at 750; home after the second piece
    // (1000 + 250) and the pause.
    QCOMPARE(piece2.size(), 11);
    QCOMPARE(piece2.first(), QStringLiteral("525:show 2 board %1,%2").arg(from.left() + (place.left() - from.left()) / 10)
                                 .arg(from.top() + (place.top() - from.top()) / 10));
    QCOMPARE(piece2[8], QStringLiteral("725:show 2 board %1,%2").arg(from.left() + (place.left() - from.left()) * 9 / 10)
                            .arg(from.top() + (place.top() - from.top()) * 9 / 10));
    QCOMPARE(piece2[9], QStringLiteral("750:show 2 board %1,%2").arg(place.left()).arg(place.top()));
    QCOMPARE(piece2[10], QStringLiteral("2500:show 2 tray %1,%2").arg(from.left()).arg(from.top()));
    QVERIFY(rig.front.Timed(QStringLiteral("show 1 board")).last().startsWith(QStringLiteral("1500:")));
    // Off again: the jumps of the plain show.
    rig.Load(2, "2,1");
    rig.engine.SetDemoTravel(0);
    rig.engine.Demonstrate();
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.front.Timed(QStringLiteral("show 2")).size(), 2);
}

void TestEngine::placementCheck_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("dx"); // the drop's offset from the piece's board place
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("atPlace");
    QTest::newRow("off: a far drop counts where it lies") << false << 120 << true << false;
    QTest::newRow("on: exactly at the place") << true << 0 << true << true;
    QTest::newRow("on: near, it snaps") << true << Play::kPlacementTolerance << true << true;
    QTest::newRow("on: near on the other side") << true << -Play::kPlacementTolerance << true << true;
    QTest::newRow("on: just too far, home") << true << Play::kPlacementTolerance + 1 << false << false;
    QTest::newRow("on: far, home") << true << 120 << false << false;
}

void TestEngine::placementCheck()
{
    QFETCH(bool, check);
    QFETCH(int, dx);
    QFETCH(bool, placed);
    QFETCH(bool, atPlace);
    Rig rig;
    rig.Load(2, "1,2");
    rig.engine.SetPlacementCheck(check);
    const QRect place = Play::BoardPlace(TestAreas().board, rig.geometry[0].boardBounds);
    // Carried over the board so that its window ends dx right of its place.
    const QRect w = rig.engine.PieceWindow(1);
    const QPoint grab(w.left() + 3, w.top() + 3);
    QCOMPARE(rig.engine.Pick(1, grab), 1);
    rig.engine.Move(kOnBoard);
    const QRect carried = rig.engine.PieceWindow(1);
    const QPoint drop(kOnBoard.x() + place.left() + dx - carried.left(), kOnBoard.y() + place.top() - carried.top());
    rig.engine.Move(drop);
    QCOMPARE(rig.engine.PieceWindow(1).left(), place.left() + dx);
    rig.engine.Drop(drop);
    QCOMPARE(rig.engine.PlacedCount(), placed ? 1u : 0u);
    QCOMPARE(rig.engine.UserOrder(), placed ? QByteArray("1,") : QByteArray());
    const QRect now = rig.engine.PieceWindow(1);
    if (atPlace)
        QCOMPARE(QPoint(now.left(), now.top()), QPoint(place.left(), place.top()));
    else if (!placed)
        QCOMPARE(QPoint(now.left(), now.top()), QPoint(rig.geometry[0].home.left(), rig.geometry[0].home.top()));
    QCOMPARE(rig.engine.PieceInBoardShape(1), placed);
    // A piece already placed and then dropped far goes home and leaves the order.
    if (check && placed) {
        QCOMPARE(rig.engine.Pick(1, {now.left() + 3, now.top() + 3}), 1);
        rig.engine.Move({kOnBoard.x() + 150, kOnBoard.y()});
        rig.engine.Drop({kOnBoard.x() + 150, kOnBoard.y()});
        QCOMPARE(rig.engine.UserOrder(), QByteArray());
        QVERIFY(!rig.engine.PieceInBoardShape(1));
    }
}

void TestEngine::sendingThePiecesHome()
{
    // After a wrong result: every piece home in its tray shape, nothing placed; the next
    // assembly is checked afresh.
    Rig rig;
    rig.Load(3, "1,2,3");
    rig.Place(3, true);
    rig.Place(2, true);
    rig.Place(1, true);
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.front.results.last().result, QByteArray("no"));
    rig.Place(2, true); // one piece already carried on again
    QCOMPARE(rig.engine.UserOrder(), QByteArray("2,"));
    rig.engine.SendPiecesHome();
    QCOMPARE(rig.engine.UserOrder(), QByteArray());
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    for (uint32_t n = 1; n <= 3; ++n) {
        QVERIFY(!rig.engine.PieceInBoardShape(n));
        QCOMPARE(rig.engine.PieceWindow(n).left(), rig.geometry[n - 1].home.left());
        QCOMPARE(rig.engine.PieceWindow(n).top(), rig.geometry[n - 1].home.top());
    }
    for (uint32_t n = 1; n <= 3; ++n)
        rig.Place(n, true);
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.front.results.last().result, QByteArray("ok"));
    // While a show runs nothing moves.
    rig.engine.Demonstrate();
    rig.time.Advance(600);
    const QRect during = rig.engine.PieceWindow(1);
    rig.engine.SendPiecesHome();
    QCOMPARE(rig.engine.PieceWindow(1).left(), during.left());
}

void TestEngine::inputIsIgnoredWhileBusy()
{
    Rig rig;
    rig.Load(3, "1,2,3");
    rig.engine.Set(Switch::Hint, true);
    rig.engine.Demonstrate();
    rig.time.Advance(700);
    QVERIFY(rig.engine.Busy());
    const int logged = rig.front.log.size();
    QCOMPARE(rig.engine.Pick(2, HomeCentre(rig.geometry[1])), -1);
    rig.engine.HintTick();
    rig.engine.Demonstrate();
    QVERIFY(!rig.engine.Carrying());
    QVERIFY(rig.front.hints.isEmpty());
    QCOMPARE(rig.front.log.size(), logged);
    QVERIFY(rig.time.RunAll());
    rig.engine.HintTick();
    QCOMPARE(rig.front.hints, QList<uint32_t>{1});
}

void TestEngine::abortEndsASequence()
{
    Rig rig;
    rig.Load(3, "1,2,3");
    rig.engine.Set(Switch::DemoFirst, true);
    rig.engine.Begin();
    rig.time.Advance(1500);
    rig.engine.Abort();
    QVERIFY(!rig.engine.Busy());
    QVERIFY(!rig.time.Pending());
    QVERIFY(rig.front.Timed(QStringLiteral("ready")).isEmpty());
    // A new load after an aborted flash starts clean as well.
    rig.Load(2, "1,2");
    rig.Place(2, true);
    rig.Place(1, true);
    QVERIFY(rig.engine.Busy());
    rig.Load(2, "1,2");
    QVERIFY(!rig.engine.Busy());
    QVERIFY(rig.front.results.isEmpty());
}

void TestEngine::strokeByStrokePicks()
{
    Rig rig;
    rig.Load(3, "2,1,3");
    rig.engine.Set(Switch::CheckEachStroke, true);
    // Out of the tray, only the next stroke may be picked up.
    QCOMPARE(rig.engine.Pick(1, HomeCentre(rig.geometry[0])), 0);
    QVERIFY(!rig.engine.Carrying());
    QCOMPARE(rig.engine.Pick(2, HomeCentre(rig.geometry[1])), 1);
    QVERIFY(rig.engine.Carrying());
    rig.engine.Move(kOnBoard);
    rig.engine.Drop(kOnBoard);
    // A piece picked up on the board is not tested.
    QCOMPARE(rig.engine.Pick(2, kOnBoard), 1);
    rig.engine.Drop(kOnBoard);
    QCOMPARE(rig.front.Lines().filter(QRegularExpression(QStringLiteral("^(right|error)$"))),
             (QStringList{"error", "right"}));
    // The refusal is shown as well as heard, for the piece refused and for it alone.
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("refused")), QStringList{"refused 1"});
    rig.Place(1, true);
    rig.Place(3, true);
    QCOMPARE(rig.front.results.size(), 1);
    QCOMPARE(rig.front.results[0].refusedPicks, 1);
    QVERIFY(rig.front.results[0].checkEachStroke);

    // Without a stroke order nothing is refused and nothing sounds.
    rig.Load(2, QByteArray());
    QCOMPARE(rig.engine.Pick(2, HomeCentre(rig.geometry[1])), 1);
    QVERIFY(rig.front.Lines().filter(QRegularExpression(QStringLiteral("^(right|error)$"))).isEmpty());
}

void TestEngine::musicAndStrokeByStroke_data()
{
    QTest::addColumn<bool>("musicAtStart");
    QTest::addColumn<QString>("toggles"); // c = stroke-by-stroke box, m = music box
    QTest::addColumn<bool>("music");
    QTest::addColumn<bool>("checkEach");

    QTest::newRow("music on, mode on") << true << "c" << false << true;
    QTest::newRow("music on, mode on and off: music again") << true << "cc" << true << false;
    QTest::newRow("music off, mode on and off: stays off") << false << "cc" << false << false;
    QTest::newRow("mode on, music on turns the mode off") << false << "cm" << true << false;
    QTest::newRow("music off, on, mode on, off: music again") << false << "mcc" << true << false;
    QTest::newRow("music on, mode on, music on, mode on, off") << true << "cmcc" << true << false;
}

void TestEngine::musicAndStrokeByStroke()
{
    QFETCH(bool, musicAtStart);
    QFETCH(QString, toggles);
    QFETCH(bool, music);
    QFETCH(bool, checkEach);

    Rig rig;
    rig.Load(2, "1,2");
    rig.engine.Set(Switch::Music, musicAtStart);
    rig.front.musicPlaying = musicAtStart;
    for (QChar t : toggles)
        rig.engine.Toggle(t == QLatin1Char('c') ? Switch::CheckEachStroke : Switch::Music);
    QCOMPARE(rig.engine.IsOn(Switch::Music), music);
    QCOMPARE(rig.front.musicPlaying, music);
    QCOMPARE(rig.front.boxes[static_cast<int>(Switch::Music)], music);
    QCOMPARE(rig.engine.IsOn(Switch::CheckEachStroke), checkEach);
    QCOMPARE(rig.front.boxes[static_cast<int>(Switch::CheckEachStroke)], checkEach);
}

void TestEngine::hintsFollowPlacements()
{
    Rig rig;
    rig.Load(3, "3,1,2");
    rig.engine.HintTick();
    rig.Place(1, true); // any piece moves the hint on
    rig.engine.HintTick();
    rig.Place(3, true);
    rig.engine.HintTick();
    rig.Place(3, false); // taken off again: back one stroke
    rig.engine.HintTick();
    QCOMPARE(rig.front.hints, (QList<uint32_t>{3, 1, 2, 1}));

    // An empty order, or a stroke the font lacks.
    rig.Load(3, QByteArray());
    rig.engine.HintTick();
    rig.Load(3, "7,1,2");
    rig.engine.HintTick();
    QCOMPARE(rig.front.hints.mid(4), (QList<uint32_t>{1, 0}));

    // Turning the hint on and off runs and stops the timer.
    rig.engine.Toggle(Switch::Hint);
    QVERIFY(rig.front.hintTimer);
    rig.engine.Toggle(Switch::Hint);
    QVERIFY(!rig.front.hintTimer);
}

void TestEngine::carryChangesShapeAndStopsAtTheRightColumn()
{
    Rig rig;
    rig.Load(2, "1,2");
    const Play::PieceGeometry g = rig.geometry[0];
    const QPoint start = HomeCentre(g);
    QCOMPARE(rig.engine.Pick(1, start), 1);
    // Across the board's left edge the piece takes its board size, from its top-left corner.
    rig.engine.Move({300, start.y()});
    QRect w = rig.engine.PieceWindow(1);
    QVERIFY(rig.engine.PieceInBoardShape(1));
    QCOMPARE(w.left(), g.home.left() + 300 - start.x());
    QCOMPARE(w.width(), 100 + Play::kPieceMargin);
    QCOMPARE(w.height(), 120 + Play::kPieceMargin);
    // Its right edge never passes the right-hand column; moving back, it follows again
    // with its offset to the pointer.
    rig.engine.Move({760, start.y()});
    QCOMPARE(rig.engine.PieceWindow(1).left(), w.left());
    rig.engine.Move({400, start.y()});
    QCOMPARE(rig.engine.PieceWindow(1).left(), w.left() + 100);
    // Over the sample area it takes its tray size again.
    rig.engine.Move({100, 100});
    QVERIFY(!rig.engine.PieceInBoardShape(1));
    QCOMPARE(rig.engine.PieceWindow(1).width(), 40 + Play::kPieceMargin);
    // Escape ends the carry where the piece is, with nothing placed.
    rig.engine.EndCarry();
    QVERIFY(!rig.engine.Carrying());
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    // A click on a piece while one is carried abandons the carry.
    QCOMPARE(rig.engine.Pick(2, HomeCentre(rig.geometry[1])), 1);
    QCOMPARE(rig.engine.Pick(1, HomeCentre(rig.geometry[0])), 1);
    QVERIFY(!rig.engine.Carrying());
    QCOMPARE(rig.engine.Pick(3, start), -1);
}

void TestEngine::pickedPieceKeepsItsOwnShapeUntilItCrossesAnArea()
{
    Rig rig;
    rig.Load(2, "1,2");
    const QPoint start = HomeCentre(rig.geometry[0]);
    // Onto the board (board shape), then below it, where no area is: the piece reaches over
    // the tray's right edge in its board shape and is left there.
    QCOMPARE(rig.engine.Pick(1, start), 1);
    rig.engine.Move({300, start.y()});
    rig.engine.Move({280, 650});
    rig.engine.Drop({280, 650});
    QRect w = rig.engine.PieceWindow(1);
    QVERIFY(rig.engine.PieceInBoardShape(1));
    QVERIFY(w.left() < RightEdge(TestAreas().tray) && w.top() > BottomEdge(TestAreas().board));
    // Picked up where it lies over the tray and carried further into it, it takes its tray
    // shape.
    QCOMPARE(rig.engine.Pick(1, {w.left() + 2, w.top() + 3}), 1);
    rig.engine.Move({100, w.top() + 3});
    QVERIFY(!rig.engine.PieceInBoardShape(1));
    QCOMPARE(rig.engine.PieceWindow(1).width(), 40 + Play::kPieceMargin);
    rig.engine.Drop({100, w.top() + 3});

    // The other way: piece 2 in its tray shape, left reaching over the board's left edge,
    // picked up where it lies over the board and carried into it, takes its board shape.
    const QPoint home2 = HomeCentre(rig.geometry[1]);
    QCOMPARE(rig.engine.Pick(2, home2), 1);
    rig.engine.Move({260, home2.y()});
    rig.engine.Drop({260, home2.y()});
    w = rig.engine.PieceWindow(2);
    QVERIFY(!rig.engine.PieceInBoardShape(2));
    QVERIFY(RightEdge(w) > TestAreas().board.left());
    QCOMPARE(rig.engine.Pick(2, {TestAreas().board.left() + 2, home2.y()}), 1);
    rig.engine.Move({400, home2.y()});
    QVERIFY(rig.engine.PieceInBoardShape(2));
    QCOMPARE(rig.engine.PieceWindow(2).width(), 100 + Play::kPieceMargin);
}

// ---- Writing ---------------------------------------------------------------------------------

void TestEngine::writtenStrokes_data()
{
    // Each stroke of a few characters, the strokes before it written right: the path the
    // hand should draw, and the ways it goes wrong.
    QTest::addColumn<QString>("hanzi");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("mark"); // of a refused stroke; empty: either of two
    for (const char* hanzi : {"十", "大", "口", "我"}) {
        WritingRig rig;
        QVERIFY2(rig.LoadCharacter(hanzi), hanzi);
        for (int p = 0; p < rig.order.size(); ++p) {
            auto row = [&](const char* kind, bool accepted, const char* mark) {
                QTest::addRow("%s stroke %d %s", hanzi, p + 1, kind)
                    << QString::fromUtf8(hanzi) << p << kind << accepted << QString::fromLatin1(mark);
            };
            const bool longStroke = Polyline::Length(rig.Median(rig.order[p])) >= 0.3 * 544;
            row("along it", true, "");
            row("shaken", true, "");
            row("shifted 20 px", true, "");
            row("from its end", false, "direction");
            row("shifted a quarter of the board", false, "stroke");
            row("cut to 40%", false, longStroke ? "short" : "");
            if (p + 1 < rig.order.size())
                row("the next stroke instead", false, "stroke");
        }
    }
}

void TestEngine::writtenStrokes()
{
    QFETCH(QString, hanzi);
    QFETCH(int, position);
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QFETCH(QString, mark);

    WritingRig rig;
    QVERIFY(rig.LoadCharacter(hanzi.toUtf8().constData()));
    for (int p = 0; p < position; ++p)
        QVERIFY(rig.Write(rig.Path('o', p)));
    QCOMPARE(rig.engine.PlacedCount(), uint32_t(position));
    rig.front.log.clear();

    const uint32_t k = rig.order[position];
    const QPolygonF& m = rig.Median(k);
    QPolygonF path;
    if (kind == QLatin1String("along it"))
        path = StrokePaths::Follow(m);
    else if (kind == QLatin1String("shaken"))
        path = StrokePaths::Shaken(m, uint32_t(position + 1));
    else if (kind == QLatin1String("shifted 20 px"))
        path = StrokePaths::Shifted(m, QPointF(14, 14));
    else if (kind == QLatin1String("from its end"))
        path = StrokePaths::Reversed(m);
    else if (kind == QLatin1String("shifted a quarter of the board"))
        path = StrokePaths::Shifted(m, QPointF(0.25 * 544, 0));
    else if (kind == QLatin1String("cut to 40%"))
        path = StrokePaths::Shortened(m, 0.4);
    else
        path = StrokePaths::Follow(rig.Median(rig.order[position + 1]));
    QVERIFY(rig.Write(path));

    if (accepted) {
        // The piece at its exact board place, then the ink goes, with the right sound; the
        // last stroke reports the check.
        QCOMPARE(rig.front.Lines().mid(0, 3), (QStringList{rig.BoardShow(k), "ink clear", "right"}));
        QCOMPARE(rig.front.Lines().filter(QStringLiteral("check")).size(), position + 1 == rig.order.size() ? 1 : 0);
        QCOMPARE(rig.engine.PlacedCount(), uint32_t(position + 1));
        QVERIFY(rig.engine.UserOrder().endsWith(QByteArray::number(k) + ','));
        QVERIFY(rig.engine.PieceInBoardShape(k));
    } else {
        // The error sound, the mark that says why, then the fade.
        const QStringList lines = rig.front.Lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("error"));
        if (mark.isEmpty())
            QVERIFY2(lines[1] == QLatin1String("mark short") || lines[1] == QLatin1String("mark stroke"), qPrintable(lines[1]));
        else
            QCOMPARE(lines[1], QStringLiteral("mark ") + mark);
        QCOMPARE(lines[2], QStringLiteral("ink fade 0"));
        QCOMPARE(rig.engine.PlacedCount(), uint32_t(position));
        QCOMPARE(rig.engine.Refusals(), 1);
        QVERIFY(!rig.engine.PieceInBoardShape(k));
    }
}

void TestEngine::refusalsBringTheHint_data()
{
    QTest::addColumn<QString>("script"); // per stroke drawn: 'o' right, 'x' from its end, 'l' the next stroke
    QTest::addColumn<QString>("check");
    QTest::addColumn<QList<int>>("hints"); // positions (1-based) the hint showed for, 0: taken away
    QTest::addColumn<int>("refused");
    QTest::newRow("right at once") << "ooo" << "check ok " << QList<int>{} << 0;
    QTest::newRow("two refusals bring no hint") << "xxlooo" << "check no 1," << QList<int>{1, 0} << 3;
    QTest::newRow("two refusals, then right") << "xxooo" << "check ok " << QList<int>{} << 2;
    QTest::newRow("a later stroke first is refused") << "olllxoo" << "check no 2," << QList<int>{2, 2, 0} << 4;
    QTest::newRow("two strokes needed the hint") << "xxxoxlxoo" << "check no 1,2," << QList<int>{1, 0, 2, 0} << 6;
    QTest::newRow("the last stroke") << "ooxxxo" << "check no 3," << QList<int>{3, 0} << 3;
    // Written off the grid's middle, the right strokes count as right: two refusals stay two.
    QTest::newRow("written off the middle") << "sss" << "check ok " << QList<int>{} << 0;
    QTest::newRow("two refusals, then right off the middle") << "ssxxs" << "check ok " << QList<int>{} << 2;
    QTest::newRow("three refusals of the last, off the middle") << "ssxxxs" << "check no 3," << QList<int>{3, 0} << 3;
}

void TestEngine::refusalsBringTheHint()
{
    QFETCH(QString, script);
    QFETCH(QString, check);
    QFETCH(QList<int>, hints);
    QFETCH(int, refused);

    WritingRig rig;
    QVERIFY(rig.LoadCharacter("口"));
    QCOMPARE(rig.order.size(), 3);
    for (QChar c : script) {
        QVERIFY(rig.Write(rig.Path(char(c.unicode()), int(rig.engine.PlacedCount()))));
        QVERIFY(rig.time.RunAll()); // the fade of a refused stroke
    }
    QList<int> shown;
    for (int i = 0; i < rig.front.hints.size(); ++i) {
        const uint32_t n = rig.front.hints[i];
        shown << (n ? int(rig.order.indexOf(n)) + 1 : 0);
        if (n)
            QCOMPARE(rig.front.hintColours[i], Play::kWritingHintColour);
    }
    QCOMPARE(shown, hints);
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("check")), QStringList{check});
    const Play::CheckResult& r = rig.front.results.last();
    QCOMPARE(r.mode, Play::Mode::Writing);
    QCOMPARE(r.refusedStrokes, refused);
    QCOMPARE(r.result, check.section(QLatin1Char(' '), 1, 1).toLatin1());
    QCOMPARE(int(r.wrongPositions.size()), check.count(QLatin1Char(',')));
    QVERIFY(rig.front.Lines().contains(QStringLiteral("hint off")));
}

void TestEngine::refusedInkFades()
{
    WritingRig rig;
    QVERIFY(rig.LoadCharacter("十"));
    QVERIFY(rig.Write(rig.Path('x', 0)));
    // The fade runs on the timeline, done within half a second, and keeps nobody waiting.
    QVERIFY(!rig.engine.Busy());
    QVERIFY(rig.time.RunAll());
    QStringList expected;
    for (int t = 0; t < Play::kInkFadeMs; t += Play::kInkFrameMs)
        expected << QStringLiteral("%1:ink fade %1").arg(t);
    expected << QStringLiteral("%1:ink clear").arg(Play::kInkFadeMs);
    QCOMPARE(rig.front.Timed(QStringLiteral("ink")), expected);
    QVERIFY(Play::kInkFadeMs <= 500);

    // A stroke begun while the last one fades takes the ink away at once; no frame follows.
    rig.front.log.clear();
    QVERIFY(rig.Write(rig.Path('x', 0)));
    rig.time.Advance(90);
    const long long now = rig.time.now;
    QVERIFY(rig.engine.BeginStroke());
    QVERIFY(!rig.time.Pending());
    QCOMPARE(rig.front.Timed(QStringLiteral("ink")).last(), QStringLiteral("%1:ink clear").arg(now));
    rig.engine.WriteStroke(rig.Path('o', 0));
    QCOMPARE(rig.engine.PlacedCount(), 1u);
    QVERIFY(rig.time.RunAll());
    QCOMPARE(rig.front.Timed(QStringLiteral("ink fade")).last(), QStringLiteral("%1:ink fade 80").arg(now - 10));
}

void TestEngine::drawnDemonstration_data()
{
    QTest::addColumn<bool>("first"); // before the character, or the button
    QTest::addColumn<int>("writtenBefore");
    QTest::newRow("button on an empty board") << false << 0;
    QTest::newRow("button with a stroke written") << false << 1;
    QTest::newRow("before the character") << true << 0;
}

void TestEngine::drawnDemonstration()
{
    QFETCH(bool, first);
    QFETCH(int, writtenBefore);

    WritingRig rig;
    QVERIFY(rig.LoadCharacter("大"));
    for (int p = 0; p < writtenBefore; ++p)
        QVERIFY(rig.Write(rig.Path('o', p)));
    rig.front.log.clear();
    rig.engine.Set(Switch::DemoFirst, first);
    if (first)
        rig.engine.Begin();
    else
        rig.engine.Demonstrate();
    QVERIFY(rig.engine.Busy());
    QVERIFY(!rig.engine.BeginStroke());
    QVERIFY(rig.time.RunAll());

    // Each stroke drawn along its centre line from its start, growing to its end in
    // kStrokeMs, then its piece shows; the board is emptied after the hold.
    const int step = 100 + 500; // the pause before a stroke, and the stroke
    QStringList shown;
    for (int i = 0; i < rig.order.size(); ++i) {
        const uint32_t k = rig.order[i];
        shown << QStringLiteral("%1:%2").arg(step * (i + 1)).arg(rig.BoardShow(k));
        const QPolygonF& m = rig.Median(k);
        double lastLength = -1;
        int frames = 0;
        long long lastTime = -1;
        for (const auto& [t, line] : rig.front.demoInk) {
            if (t < step * i + 100 || t >= step * (i + 1))
                continue;
            ++frames;
            // One frame a refresh of a 60 Hz display: 16 or 17 ms apart.
            if (lastTime >= 0)
                QVERIFY2(t - lastTime == 16 || t - lastTime == 17, qPrintable(QString::number(t - lastTime)));
            lastTime = t;
            QCOMPARE(line.first(), m.first());
            const double length = Polyline::Length(line);
            QVERIFY(length > lastLength || (lastLength == 0 && length == 0));
            lastLength = length;
        }
        QCOMPARE(frames, 30);
        QVERIFY(lastLength > 0.9 * Polyline::Length(m));
    }
    QCOMPARE(rig.front.Timed(QStringLiteral("show")), shown);
    const long long end = step * rig.order.size() + Play::kDemoHoldMs;
    QCOMPARE(rig.front.Timed(QStringLiteral("hide")).filter(QRegularExpression(QStringLiteral("^%1:").arg(end))).size(),
             rig.order.size());
    QCOMPARE(rig.front.Timed(QStringLiteral("ready")), first ? QStringList{QStringLiteral("%1:ready").arg(end)} : QStringList{});
    QVERIFY(rig.front.demoInk.last().second.isEmpty());

    // Nothing is written afterwards; the record says a demonstration ran.
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    for (int p = 0; p < rig.order.size(); ++p)
        QVERIFY(rig.Write(rig.Path('o', p)));
    QCOMPARE(rig.front.results.size(), 1);
    QVERIFY(rig.front.results.last().demonstrated);
}

void TestEngine::switchingModeStartsAfresh()
{
    // Assembling with a piece on the board, then writing: the pieces leave the screen and
    // nothing is placed; back again, every piece waits in the tray.
    Rig rig;
    rig.Load(3, "1,2,3");
    QCOMPARE(rig.Place(1, true), 1);
    rig.front.log.clear();
    rig.engine.Toggle(Switch::Writing);
    QVERIFY(rig.engine.IsOn(Switch::Writing));
    QVERIFY(rig.front.boxes[static_cast<int>(Switch::Writing)]);
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("hide")), (QStringList{"hide 1", "hide 2", "hide 3"}));
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    QCOMPARE(rig.engine.UserOrder(), QByteArray());
    QCOMPARE(rig.engine.Pick(2, HomeCentre(rig.geometry[1])), -1);
    QVERIFY(rig.Place(2, true) != 1);
    // A new character keeps the mode.
    rig.Load(3, "1,2,3");
    QVERIFY(rig.engine.IsOn(Switch::Writing));
    QVERIFY(rig.engine.BeginStroke());
    rig.engine.WriteStroke(QPolygonF{QPointF(300, 100), QPointF(400, 100)}); // no centre lines: taken
    QCOMPARE(rig.engine.PlacedCount(), 1u);

    rig.front.log.clear();
    rig.engine.Toggle(Switch::Writing);
    QVERIFY(!rig.front.boxes[static_cast<int>(Switch::Writing)]);
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    QVERIFY(!rig.engine.BeginStroke());
    for (uint32_t n = 1; n <= 3; ++n) {
        QVERIFY(!rig.engine.PieceInBoardShape(n));
        QCOMPARE(rig.engine.PieceWindow(n).left(), rig.geometry[n - 1].home.left());
    }
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("show")).size(), 3);
    QCOMPARE(rig.Place(3, true), 1);
}

void TestEngine::leavingWritingTakesItsInkAndHint()
{
    // The first stroke refused three times, the last refusal's ink still fading.
    WritingRig rig;
    QVERIFY(rig.LoadCharacter("口"));
    for (int i = 0; i < Play::kHintAfterRefusals; ++i) {
        QVERIFY(rig.Write(rig.Path('x', 0)));
        rig.time.Advance(Play::kInkFrameMs);
    }
    QCOMPARE(rig.front.hints.last(), rig.order[0]);
    QVERIFY(rig.time.Pending());

    // Assembling now: the ink and the red outline go at once, no fade frame follows.
    rig.front.log.clear();
    rig.engine.Toggle(Switch::Writing);
    QCOMPARE(rig.front.hints.last(), 0u);
    QVERIFY(rig.front.Lines().contains(QStringLiteral("ink clear")));
    QVERIFY(rig.time.RunAll());
    QVERIFY(rig.front.Lines().filter(QStringLiteral("ink fade")).isEmpty());
    QCOMPARE(rig.engine.Refusals(), 0);
    QVERIFY(!rig.engine.Busy());

    // Writing again: nothing of the refusals counts; the character written right is right.
    rig.engine.Toggle(Switch::Writing);
    QCOMPARE(rig.engine.HintTarget(), rig.order[0]);
    for (int p = 0; p < rig.order.size(); ++p)
        QVERIFY(rig.Write(rig.Path('o', p)));
    QCOMPARE(rig.front.results.size(), 1);
    QCOMPARE(rig.front.results.last().result, QByteArray("ok"));
    QCOMPARE(rig.front.results.last().refusedStrokes, 0);
}

void TestEngine::leavingAssemblyEndsItsCarryAndDemonstration()
{
    Rig rig;
    rig.Load(3, "1,2,3");
    const QRect w = rig.engine.PieceWindow(2);
    QCOMPARE(rig.engine.Pick(2, {w.left() + 3, w.top() + 3}), 1);
    rig.engine.Move(kOnBoard);
    // A carry cut by the switch is released; the pointer moves no piece in writing mode.
    rig.front.log.clear();
    rig.engine.Toggle(Switch::Writing);
    QVERIFY(!rig.engine.Carrying());
    QCOMPARE(rig.front.Lines().filter(QStringLiteral("release")), QStringList{QStringLiteral("release")});
    rig.front.log.clear();
    rig.engine.Move(kInTray);
    rig.engine.Drop(kInTray);
    QVERIFY(rig.front.log.isEmpty());

    // A demonstration cut by the switch ends at once and moves nothing afterwards.
    rig.engine.Toggle(Switch::Writing);
    QVERIFY(!rig.engine.Carrying());
    rig.engine.Demonstrate();
    rig.time.Advance(700);
    QVERIFY(rig.engine.Busy());
    rig.front.log.clear();
    rig.engine.Toggle(Switch::Writing);
    QVERIFY(!rig.engine.Busy());
    QVERIFY(!rig.engine.Demonstrating());
    QVERIFY(rig.front.Lines().contains(QStringLiteral("watched")));
    QVERIFY(rig.time.RunAll());
    QVERIFY(rig.front.Lines().filter(QStringLiteral("show")).isEmpty());
}

void TestEngine::writtenCharacterStartsAgain()
{
    WritingRig rig;
    QVERIFY(rig.LoadCharacter("十"));
    for (int round = 1; round <= 2; ++round) {
        rig.front.log.clear();
        for (int p = 0; p < rig.order.size(); ++p)
            QVERIFY(rig.Write(rig.Path('o', p)));
        QCOMPARE(rig.front.results.size(), round);
        QCOMPARE(rig.front.results.last().result, QByteArray("ok"));
        // The written character stays until the pointer goes down again.
        QCOMPARE(rig.front.Lines().filter(QStringLiteral("hide")), QStringList{});
        QVERIFY(rig.engine.BeginStroke());
        QCOMPARE(rig.front.Lines().filter(QStringLiteral("hide")), (QStringList{"hide 1", "hide 2"}));
        QCOMPARE(rig.engine.PlacedCount(), 0u);
    }
}

void TestEngine::writtenCharacterLeavesNoHint()
{
    // The hint timer's outlines follow the strokes; when the character is written, none stays.
    WritingRig rig;
    rig.engine.Set(Switch::Hint, true);
    QVERIFY(rig.LoadCharacter("口"));
    for (int p = 0; p < rig.order.size(); ++p) {
        rig.engine.HintTick();
        QCOMPARE(rig.front.hints.last(), rig.order[p]);
        QVERIFY(rig.Write(rig.Path('o', p)));
    }
    QCOMPARE(rig.front.results.size(), 1);
    QCOMPARE(rig.front.hints.last(), 0u);
    QVERIFY(!rig.front.hintTimer);
}

void TestEngine::strokesWithoutOrderOrCentreLine()
{
    // Without a writing order the strokes may come in any order, each still judged.
    WritingRig rig;
    QVERIFY(rig.LoadCharacter("十", false));
    const uint32_t second = rig.order[1];
    QVERIFY(rig.Write(StrokePaths::Reversed(rig.Median(second))));
    QCOMPARE(rig.engine.PlacedCount(), 0u);
    QVERIFY(rig.Write(StrokePaths::Follow(rig.Median(second))));
    QVERIFY(rig.Write(StrokePaths::Follow(rig.Median(rig.order[0]))));
    QCOMPARE(rig.engine.UserOrder(), QByteArray::number(second) + ',' + QByteArray::number(rig.order[0]) + ',');
    QCOMPARE(rig.front.results.size(), 1);
    QCOMPARE(rig.front.results.last().result, QByteArray("ok"));
    // Nor is there a demonstration to show.
    rig.engine.Demonstrate();
    QVERIFY(!rig.engine.Busy());

    // A stroke without a centre line cannot be judged: any drawing is taken for it, the
    // ones around it are judged as ever.
    QVERIFY(rig.LoadCharacter("十"));
    rig.geometry[rig.order[0] - 1].median.clear();
    rig.engine.Load(TestAreas(), StrokePaths::WritingOrder(Gbk::FromUtf8("十")), rig.geometry);
    QVERIFY(rig.Write(QPolygonF{QPointF(600, 500), QPointF(610, 505)}));
    QCOMPARE(rig.engine.PlacedCount(), 1u);
    QVERIFY(rig.Write(StrokePaths::Reversed(rig.Median(rig.order[1]))));
    QCOMPARE(rig.engine.PlacedCount(), 1u);
}

MIRELO_TEST_MAIN(TestEngine)
#include "tst_engine.moc"

void TestEngine::reshapeKeepsTheGrabbedPoint_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("grabX"); // in the piece's window, tray shape
    QTest::addColumn<int>("grabY");
    QTest::newRow("top-left kept (no ratio)") << 0.0 << 10 << 12;
    QTest::newRow("500 / 180, grabbed in the middle") << 500.0 / 180.0 << 20 << 20;
    QTest::newRow("500 / 180, grabbed at a corner") << 500.0 / 180.0 << 0 << 0;
    QTest::newRow("2, grabbed off centre") << 2.0 << 30 << 8;
}

// Carried onto the board, a piece grows about the point it was grabbed by, and shrinks about
// it again over the tray: that glyph point stays under the pointer in both shapes.
void TestEngine::reshapeKeepsTheGrabbedPoint()
{
    QFETCH(double, ratio);
    QFETCH(int, grabX);
    QFETCH(int, grabY);
    Rig rig;
    Play::Areas areas = TestAreas();
    areas.boardToTray = ratio;
    rig.geometry = Pieces(1);
    // Board bounds the tray bounds scaled by the ratio (a single font's two sizes).
    const double r = ratio > 0 ? ratio : 2.5;
    const QRect t = rig.geometry[0].trayBounds;
    const int bl = static_cast<int32_t>(t.left() * r), bt = static_cast<int32_t>(t.top() * r);
    rig.geometry[0].boardBounds = QRect(bl, bt, static_cast<int32_t>(RightEdge(t) * r) - bl,
                                        static_cast<int32_t>(BottomEdge(t) * r) - bt);
    rig.engine.Load(areas, "1", rig.geometry);
    const QRect home = rig.geometry[0].home;
    const QPoint grab(home.left() + grabX, home.top() + grabY);
    QCOMPARE(rig.engine.Pick(1, grab), 1);
    const QPoint onBoard(400, 300);
    rig.engine.Move(onBoard);
    QVERIFY(rig.engine.PieceInBoardShape(1));
    const QRect w = rig.engine.PieceWindow(1);
    const QRect b = rig.geometry[0].boardBounds;
    if (ratio == 0) {
        // The old shape's corner moved with the pointer.
        QCOMPARE(w.left(), home.left() + (onBoard.x() - grab.x()));
        QCOMPARE(w.top(), home.top() + (onBoard.y() - grab.y()));
    } else {
        // The grabbed glyph point, in the board outline, lies under the pointer (to a pixel).
        const double gx = (grabX + t.left()) * ratio, gy = (grabY + t.top()) * ratio;
        QVERIFY(qAbs(w.left() + (gx - b.left()) - onBoard.x()) <= 1.0);
        QVERIFY(qAbs(w.top() + (gy - b.top()) - onBoard.y()) <= 1.0);
        // And back over the tray it is the same point at the tray's size.
        const QPoint inTray(120, 500);
        rig.engine.Move(inTray);
        QVERIFY(!rig.engine.PieceInBoardShape(1));
        const QRect back = rig.engine.PieceWindow(1);
        QVERIFY(qAbs(back.left() + grabX - inTray.x()) <= 1);
        QVERIFY(qAbs(back.top() + grabY - inTray.y()) <= 1);
    }
}
