// The play engine without a window: a recording front end and virtual time drive whole
// assemblies, checks, hints, demonstrations and the switches.
#include "Engine.h"
#include "TestSupport.h"

#include <QtTest>

using Play::Engine;
using Play::Sound;
using Play::Switch;

namespace {

// A 1024 x 768 screen's areas.
Play::Areas TestAreas()
{
    Play::Areas a;
    a.sample = {0, 0, 266, 192};
    a.tray = {0, 192, 266, 768};
    a.board = {266, 0, 810, 576};
    a.webLeft = 810;
    return a;
}

// n pieces in a row in the tray: 40 x 40 at tray size, 100 x 120 at board size.
std::vector<Play::PieceGeometry> Pieces(int n)
{
    std::vector<Play::PieceGeometry> pieces;
    for (int i = 0; i < n; ++i) {
        Play::PieceGeometry g;
        g.trayBounds = {5, 6, 45, 46};
        g.boardBounds = {50 + 20 * i, 60, 150 + 20 * i, 180};
        g.home = {10 + 50 * i, 212, 54 + 50 * i, 256};
        g.colour = RGB(10 * (i + 1), 100, 200);
        pieces.push_back(g);
    }
    return pieces;
}

POINT HomeCentre(const Play::PieceGeometry& g) { return {(g.home.left + g.home.right) / 2, (g.home.top + g.home.bottom) / 2}; }
const POINT kOnBoard{500, 300};
const POINT kInTray{100, 600};

// Writes down every request of the engine, with the virtual time it came at.
class RecordingFrontend final : public Play::Frontend {
public:
    explicit RecordingFrontend(FakeScheduler& time) : m_time(time) {}
    void ShowPiece(uint32_t n, const RECT& w, bool board) override
    {
        Log(QStringLiteral("show %1 %2 %3,%4").arg(n).arg(board ? "board" : "tray").arg(w.left).arg(w.top));
    }
    void FillPiece(uint32_t n, COLORREF c) override { Log(QStringLiteral("fill %1 %2").arg(n).arg(c, 6, 16, QLatin1Char('0'))); }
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
    void ShowHint(uint32_t n, COLORREF) override { hints.append(n); }
    void SwitchChanged(Switch s, bool on) override { boxes[static_cast<int>(s)] = on; }
    void SetMusicPlaying(bool on) override
    {
        musicPlaying = on;
        Log(on ? QStringLiteral("music on") : QStringLiteral("music off"));
    }
    void StopFeedback() override { Log(QStringLiteral("feedback off")); }
    void CharacterReady() override { Log(QStringLiteral("ready")); }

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
        const RECT w = engine.PieceWindow(n);
        const int picked = engine.Pick(n, {w.left + 3, w.top + 3});
        if (picked != 1 || !engine.Carrying())
            return picked;
        const POINT to = onBoard ? kOnBoard : kInTray;
        engine.Move(to);
        engine.Drop(to);
        return picked;
    }
};

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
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
    const COLORREF c3 = rig.geometry[2].colour, c1 = rig.geometry[0].colour;
    auto hex = [](COLORREF c) { return QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0')); };
    const QString i3 = hex(Play::InvertColor(c3)), o3 = hex(c3), i1 = hex(Play::InvertColor(c1)), o1 = hex(c1);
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
        QCOMPARE(rig.engine.PieceWindow(n).left, rig.geometry[n - 1].home.left);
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
    const POINT start = HomeCentre(g);
    QCOMPARE(rig.engine.Pick(1, start), 1);
    // Across the board's left edge the piece takes its board size, from its top-left corner.
    rig.engine.Move({300, start.y});
    RECT w = rig.engine.PieceWindow(1);
    QVERIFY(rig.engine.PieceInBoardShape(1));
    QCOMPARE(w.left, g.home.left + 300 - start.x);
    QCOMPARE(w.right - w.left, 100 + Play::kPieceMargin);
    QCOMPARE(w.bottom - w.top, 120 + Play::kPieceMargin);
    // Its right edge never passes the right-hand column; moving back, it follows again
    // with its offset to the pointer.
    rig.engine.Move({760, start.y});
    QCOMPARE(rig.engine.PieceWindow(1).left, w.left);
    rig.engine.Move({400, start.y});
    QCOMPARE(rig.engine.PieceWindow(1).left, w.left + 100);
    // Over the sample area it takes its tray size again.
    rig.engine.Move({100, 100});
    QVERIFY(!rig.engine.PieceInBoardShape(1));
    QCOMPARE(rig.engine.PieceWindow(1).right - rig.engine.PieceWindow(1).left, 40 + Play::kPieceMargin);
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

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
