// Writing mode on the real main window: the child writes 十 stroke by stroke with real mouse
// and touch events along the centre lines (and off the grid's middle), in virtual time, and
// the test looks at what the child sees (pieces, ink and its marks, the hint, the faint
// glyph) and at the result address that reaches the web host. The switch's state survives
// a restart in its own file.
#include "StrokePiece.h"
#include "WebPanel.h"
#include "MainWindow.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "InkBoard.h"
#include "RectEdges.h"
#include "PlayRules.h"
#include "RecordingServer.h"
#include "ScreenLayout.h"
#include "StrokePaths.h"
#include "TestSupport.h"
#include "WebAddress.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPointingDevice>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QPointingDevice* TouchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Pixels of the board that show the writing hint's colour.
int HintPixels(const QImage& screen, const QRect& board)
{
    const QColor hint = Play::kWritingHintColour;
    int n = 0;
    for (int y = board.top(); y < BottomEdge(board); ++y)
        for (int x = board.left(); x < RightEdge(board); ++x)
            n += screen.pixelColor(x, y) == hint;
    return n;
}

} // namespace

class TestWriting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeTen_data();
    void writeTen();
    void writeTenOffTheMiddle();
    void writtenCharacterKeepsNoHint();
    void boardInWritingMode();
    void drawnDemonstration();
    void switchIsKept_data();
    void switchIsKept();

private:
    // A window in the program directory, with the switches that would get in the way off.
    void Start();
    void Click(QWidget* control);
    void Change(const char* utf8);
    // Draws a path with the mouse or a finger, in main-window pixels.
    void Draw(const QPolygonF& path, bool touch);
    QPolygonF Median(uint32_t contour) const { return m_medians.value(int(contour) - 1); }
    QPoint BoardPlace(uint32_t n) const;
    QList<QByteArray> PanelQuery() const;
    InkBoard* Board() const { return m_dlg->findChild<InkBoard*>(); }
    // What the window shows once every pending paint is done.
    QImage OnScreen() const;

    std::unique_ptr<RecordingServer> m_server;
    std::unique_ptr<FakeServices> m_fs;
    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<MainWindow> m_dlg;
    QList<QPolygonF> m_medians; // of the current character, in main-window pixels
    QList<uint32_t> m_order;
};

void TestWriting::init()
{
    m_server = std::make_unique<RecordingServer>();
    m_dir = std::make_unique<ProgramDir>();
    Start();
}

void TestWriting::cleanup()
{
    m_dlg.reset();
    m_fs.reset();
    m_dir.reset();
    m_server.reset();
}

void TestWriting::Start()
{
    m_dlg.reset();
    m_fs = std::make_unique<FakeServices>();
    InstallConfig cfg = InstallConfig::Load(QStringLiteral("mirelo.conf"));
    cfg.webHost = m_server->host();
    m_dlg = std::make_unique<MainWindow>(m_fs->services(), cfg);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    QCOMPARE(m_dlg->size(), QSize(1024, 768));
    for (int id : {IDC_HINT, IDC_DEMO_FIRST, IDC_MUSIC_ON})
        if (m_dlg->CheckBox(id)->isChecked())
            Click(m_dlg->CheckBox(id));
}

void TestWriting::Click(QWidget* control)
{
    QVERIFY(control);
    QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, control->mapTo(m_dlg.get(), control->rect().center()));
}

void TestWriting::Change(const char* utf8)
{
    const QByteArray gbk = Gbk::FromUtf8(utf8);
    m_dlg->ChangeCharacter(gbk.constData());
    const QRect& b = m_dlg->board().boardArea();
    m_medians = StrokePaths::BoardMedians(gbk, QPointF(b.left() + Play::kUnderlayOffset, b.top() + Play::kUnderlayOffset));
    m_order.clear();
    for (const QByteArray& e : m_dlg->StrokeOrder().split(','))
        if (!e.isEmpty())
            m_order << e.toUInt();
}

void TestWriting::Draw(const QPolygonF& path, bool touch)
{
    QWindow* win = m_dlg->windowHandle();
    const QPolygonF samples = StrokePaths::Follow(path, 8);
    if (touch) {
        QTest::touchEvent(win, TouchScreen()).press(0, samples.first().toPoint(), win);
        for (const QPointF& p : samples.mid(1))
            QTest::touchEvent(win, TouchScreen()).move(0, p.toPoint(), win);
        QTest::touchEvent(win, TouchScreen()).release(0, samples.last().toPoint(), win);
    } else {
        QTest::mousePress(win, Qt::LeftButton, {}, samples.first().toPoint());
        for (const QPointF& p : samples.mid(1))
            QTest::mouseMove(win, p.toPoint());
        QTest::mouseRelease(win, Qt::LeftButton, {}, samples.last().toPoint());
    }
    QCoreApplication::processEvents();
}

QPoint TestWriting::BoardPlace(uint32_t n) const
{
    return m_dlg->board().boardPlace(n).topLeft();
}

QImage TestWriting::OnScreen() const
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return m_dlg->screen()->grabWindow(m_dlg->winId()).toImage();
}

QList<QByteArray> TestWriting::PanelQuery() const
{
    const QUrl last = m_dlg->web().panel()->Navigations().last();
    if (!last.path().endsWith(QLatin1String("vorla.asp")))
        return {};
    const auto query = WebAddress::DecodeQuery(last.query(QUrl::FullyEncoded).toLatin1());
    QList<QByteArray> out;
    for (const auto& [key, value] : query)
        if (key == "z" || key == "f" || key == "b")
            out << key + '=' + value;
    return out;
}

// ---- Writing 十 ------------------------------------------------------------------------------

void TestWriting::writeTen_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("laterFirst"); // times the second stroke is drawn before the first
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("mouse, right order") << false << 0 << QByteArray("f=ok b=");
    QTest::newRow("mouse, the second stroke first once") << false << 1 << QByteArray("f=ok b=");
    QTest::newRow("mouse, the second stroke first three times") << false << 3 << QByteArray("f=no b=1,");
    QTest::newRow("finger, right order") << true << 0 << QByteArray("f=ok b=");
    QTest::newRow("finger, the second stroke first three times") << true << 3 << QByteArray("f=no b=1,");
}

void TestWriting::writeTen()
{
    QFETCH(bool, touch);
    QFETCH(int, laterFirst);
    QFETCH(QByteArray, result);

    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 1, 10000); // the start page
    Click(m_dlg->CheckBox(IDC_WRITING));
    QVERIFY(m_dlg->Engine().IsOn(Play::Switch::Writing));
    Change("十");
    QCOMPARE(m_order.size(), 2);
    QCOMPARE(m_medians.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 2, 10000); // its character page
    const uint32_t first = m_order[0], second = m_order[1];

    for (int i = 0; i < laterFirst; ++i) {
        Draw(Median(second), touch);
        // Refused: no piece, the ink fades out within half a second.
        QVERIFY(!m_dlg->board().piece(second)->isVisible());
        QVERIFY(Board()->Ink().IsFading());
        m_fs->scheduler.Advance(500);
        QVERIFY(Board()->Ink().IsEmpty());
    }
    const QImage before = m_dlg->grab().toImage();
    QCOMPARE(HintPixels(before, m_dlg->board().boardArea()) > 0, laterFirst >= Play::kHintAfterRefusals);

    for (uint32_t n : {first, second}) {
        Draw(Median(n), touch);
        StrokePiece* piece = m_dlg->board().piece(n);
        QVERIFY(piece->isVisible());
        QCOMPARE(piece->pos(), BoardPlace(n));
        QCOMPARE(piece->m_pContour, m_dlg->board().boardContour(n));
        QVERIFY(Board()->Ink().IsEmpty());
        // The next stroke drawn over this one is ink over it, not a click on its piece.
        QCOMPARE(m_dlg->childAt(Median(n)[Median(n).size() / 2].toPoint()), Board());
        // A finger never carries a piece.
        QVERIFY(!m_dlg->Engine().Carrying());
        QVERIFY(QWidget::mouseGrabber() == nullptr);
    }
    QCOMPARE(HintPixels(m_dlg->grab().toImage(), m_dlg->board().boardArea()), 0);

    // The result goes to the panel, and from there to the web host.
    const QByteArray ten = Gbk::FromUtf8("十");
    QCOMPARE(PanelQuery(), (QList<QByteArray>{"z=" + ten} + result.split(' ')));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 3, 10000);
    const QByteArray line = m_server->requests.last();
    QVERIFY2(line.startsWith("GET /vorla.asp?z=" + ten.toPercentEncoding() + "&" + result.replace(' ', '&') + "&"),
             line.constData());

    // And into the learning record, as written, with the strokes refused.
    const QList<LearningRecord::Attempt> rows = LearningRecord(m_dir->path()).Attempts();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows[0].mode == LearningRecord::Mode::Write);
    QCOMPARE(rows[0].hanzi, ten);
    QCOMPARE(rows[0].refusedPicks, laterFirst);
}

void TestWriting::writeTenOffTheMiddle()
{
    // A child writes 十 10% of the board low and to the left of the grid's middle: each
    // stroke is taken where it is written. One drawn backwards first is refused and its ink
    // says so.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 1, 10000);
    Click(m_dlg->CheckBox(IDC_WRITING));
    Change("十");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 2, 10000);
    const QRect& b = m_dlg->board().boardArea();
    const double board = std::min(b.width(), b.height());
    const QPointF off(-0.1 * board, 0.1 * board);
    const uint32_t first = m_order[0], second = m_order[1];

    QPolygonF backwards = Median(first).translated(off);
    std::reverse(backwards.begin(), backwards.end());
    Draw(backwards, false);
    QVERIFY(!m_dlg->board().piece(first)->isVisible());
    QCOMPARE(Board()->CurrentMark(), InkBoard::Mark::WrongDirection);
    QVERIFY(Board()->Ink().IsFading());
    m_fs->scheduler.Advance(500);
    QVERIFY(Board()->Ink().IsEmpty());
    QCOMPARE(Board()->CurrentMark(), InkBoard::Mark::None);

    for (uint32_t n : {first, second}) {
        Draw(Median(n).translated(off), false);
        QVERIFY2(m_dlg->board().piece(n)->isVisible(), qPrintable(QString::number(n)));
        QCOMPARE(m_dlg->board().piece(n)->pos(), BoardPlace(n));
        QVERIFY(Board()->Ink().IsEmpty());
    }
    const QByteArray ten = Gbk::FromUtf8("十");
    QCOMPARE(PanelQuery(), (QList<QByteArray>{"z=" + ten, "f=ok", "b="}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests.size(), 3, 10000);
    const QByteArray line = m_server->requests.last();
    QVERIFY2(line.startsWith("GET /vorla.asp?z=" + ten.toPercentEncoding() + "&f=ok&b=&"), line.constData());
}

void TestWriting::writtenCharacterKeepsNoHint()
{
    // With hints on, the outline the timer last drew goes when the character is written: on
    // the screen as the X server holds it, where a part not painted again keeps its pixels.
    Click(m_dlg->CheckBox(IDC_HINT));
    Click(m_dlg->CheckBox(IDC_WRITING));
    Change("十");
    const QRect& b = m_dlg->board().boardArea();
    for (uint32_t n : {m_order[0], m_order[1]}) {
        // The colour the tick outlines the stroke in: the commonest of the pixels it changed.
        const QImage before = OnScreen();
        m_dlg->timerTick(MainWindow::kHintTimerId);
        const QImage hinted = OnScreen();
        QHash<QRgb, int> changed;
        for (int y = b.top(); y < BottomEdge(b); ++y)
            for (int x = b.left(); x < RightEdge(b); ++x)
                if (hinted.pixel(x, y) != before.pixel(x, y))
                    ++changed[hinted.pixel(x, y)];
        QRgb outline = 0;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            if (it.value() > changed.value(outline))
                outline = it.key();
        auto outlined = [&](const QImage& screen) {
            int count = 0;
            for (int y = b.top(); y < BottomEdge(b); ++y)
                for (int x = b.left(); x < RightEdge(b); ++x)
                    count += screen.pixel(x, y) == outline;
            return count;
        };
        QVERIFY(outlined(hinted) > 100);
        Draw(Median(n), false);
        QVERIFY(m_dlg->board().piece(n)->isVisible());
        if (n == m_order[1])
            QCOMPARE(outlined(OnScreen()), 0);
    }
}

void TestWriting::boardInWritingMode()
{
    m_dlg->OnToggleUnderlay();
    QVERIFY(!m_dlg->CheckBox(IDC_SHOW_UNDERLAY)->isChecked());
    Change("大");
    const QRect board = m_dlg->board().boardArea();
    auto glyphPixel = [&] {
        // On the middle of the first stroke, where neither grid line runs.
        const QPolygonF m = Median(m_order[0]);
        return m_dlg->grab().toImage().pixelColor(((m[0] + m[m.size() - 1]) / 2).toPoint() + QPoint(0, 1));
    };
    const QColor plain = glyphPixel();
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QVERIFY(m_dlg->board().piece(n)->isVisible());

    Click(m_dlg->CheckBox(IDC_WRITING));
    // The tray is empty, the ink board lies over the board, the glyph shows faintly though
    // its switch is off, and the two switches writing makes moot rest.
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QVERIFY(!m_dlg->board().piece(n)->isVisible());
    QVERIFY(Board()->isVisible());
    QCOMPARE(Board()->geometry(), board);
    const QColor faint = glyphPixel();
    QVERIFY2(faint != plain && faint.value() < plain.value() && plain.value() - faint.value() < 80,
             qPrintable(plain.name() + " " + faint.name()));
    QVERIFY(!m_dlg->CheckBox(IDC_CHECK_EACH)->isEnabled());
    QVERIFY(!m_dlg->CheckBox(IDC_SHOW_UNDERLAY)->isEnabled());

    // A character change keeps the mode.
    Change("大");
    QVERIFY(!m_dlg->board().piece(1)->isVisible());
    Draw(Median(m_order[0]), false);
    QVERIFY(m_dlg->board().piece(m_order[0])->isVisible());

    // Off again: the character starts afresh with every piece in the tray.
    Click(m_dlg->CheckBox(IDC_WRITING));
    QVERIFY(!Board()->isVisible());
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n) {
        StrokePiece* p = m_dlg->board().piece(n);
        QVERIFY(p->isVisible());
        QCOMPARE(p->m_pContour, m_dlg->board().trayContour(n));
    }
    QCOMPARE(glyphPixel(), plain);
    QVERIFY(m_dlg->CheckBox(IDC_CHECK_EACH)->isEnabled());
    QVERIFY(!m_dlg->CheckBox(IDC_SHOW_UNDERLAY)->isChecked());
}

void TestWriting::drawnDemonstration()
{
    Click(m_dlg->CheckBox(IDC_WRITING));
    Change("十");
    Click(m_dlg->Control(IDC_DEMO));
    QVERIFY(m_dlg->Engine().Busy());
    m_fs->scheduler.Advance(300);
    // The pen is a third along the first stroke; a stroke drawn meanwhile is dropped.
    const QPolygonF line = Board()->Line().translated(m_dlg->board().boardArea().topLeft());
    QVERIFY(line.size() >= 2);
    QCOMPARE(line.first(), Median(m_order[0]).first());
    Draw(Median(m_order[0]), false);
    QVERIFY(Board()->Ink().IsEmpty());
    QVERIFY(!m_dlg->board().piece(m_order[0])->isVisible());
    m_fs->scheduler.Advance(400);
    QVERIFY(m_dlg->board().piece(m_order[0])->isVisible());
    QCOMPARE(m_dlg->board().piece(m_order[0])->pos(), BoardPlace(m_order[0]));
    // At its end the board is empty for the child, who writes it from the first stroke.
    QVERIFY(m_fs->scheduler.RunAll());
    QVERIFY(!m_dlg->Engine().Busy());
    QVERIFY(Board()->Line().isEmpty());
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QVERIFY(!m_dlg->board().piece(n)->isVisible());
    Draw(Median(m_order[0]), false);
    QVERIFY(m_dlg->board().piece(m_order[0])->isVisible());
}

// ---- The switch's state -----------------------------------------------------------------------

void TestWriting::switchIsKept_data()
{
    QTest::addColumn<QByteArray>("before"); // mirelo.ini before the first start; "<dir>": a folder
    QTest::addColumn<bool>("click");        // the switch clicked in the first run
    QTest::addColumn<bool>("on");           // after the restart
    QTest::newRow("turned on, kept") << QByteArray() << true << true;
    QTest::newRow("on, turned off, kept") << QByteArray("[play]\nwriting_mode=true\n") << true << false;
    QTest::newRow("left on") << QByteArray("[play]\nwriting_mode=true\n") << false << true;
    QTest::newRow("no file: off") << QByteArray() << false << false;
    QTest::newRow("a folder in its place: off") << QByteArray("<dir>") << false << false;
    QTest::newRow("junk: off") << QByteArray("\xff\xfe\x00junk", 7) << false << false;
}

void TestWriting::switchIsKept()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, click);
    QFETCH(bool, on);

    const QString ini = m_dir->file(QStringLiteral("mirelo.ini"));
    if (before == "<dir>") {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mirelo.ini")));
    } else if (!before.isEmpty()) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    Start();
    const bool wasOn = m_dlg->CheckBox(IDC_WRITING)->isChecked();
    if (click)
        Click(m_dlg->CheckBox(IDC_WRITING));
    QCOMPARE(m_dlg->CheckBox(IDC_WRITING)->isChecked(), wasOn != click);
    m_dlg->OnExit();
    // The settings record keeps its 672 bytes.
    QFile cfg(m_dir->file(QStringLiteral("tamocf.cfg")));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.size(), qint64(672));

    Start();
    QCOMPARE(m_dlg->CheckBox(IDC_WRITING)->isChecked(), on);
    QCOMPARE(m_dlg->Engine().IsOn(Play::Switch::Writing), on);
    QCOMPARE(Board()->isVisible(), on);
    // The start-up character is there to write, or to assemble.
    for (uint32_t n = 1; n <= m_dlg->board().strokeCount(); ++n)
        QCOMPARE(m_dlg->board().piece(n)->isVisible(), !on);
}

MIRELO_TEST_MAIN(TestWriting)
#include "tst_writing.moc"
