// What the window shows a child who cannot read yet, driven with real mouse events in
// virtual time: the frame around the character in play, the stars and the pulse after a
// right character, the 再试一次 button after a wrong one, the flash of a refused piece, the
// 看一看 cue of a demonstration, the speaker button, and the adult's two play options.
// With MIRELO_SHOTS set to a folder, the moments a child sees are saved there as PNG files.
#include "BoardOverlay.h"
#include "ButtonRing.h"
#include "Celebration.h"
#include "ContrastRules.h"
#include "Gbk.h"
#include "LessonButton.h"
#include "MainWindow.h"
#include "PieceDriving.h"
#include "RectEdges.h"
#include "PlayRules.h"
#include "RetryButton.h"
#include "SpeakerButton.h"
#include "StrokePiece.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WebPanel.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Each of red, green and blue replaced by 255 minus its value.
QColor Inverted(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

// How many pixels of `area` in `image` have exactly `colour`.
int Count(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// The contrast of text in `ink` against what lies around it in `area` of a screenshot: the
// average of the pixels far from the ink (antialiased edges left out).
double TextContrast(const QImage& image, const QRect& area, const QColor& ink)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (ContrastRules::DeltaE76(c, ink) < 40)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    if (n == 0)
        return 1;
    return ContrastRules::ContrastRatio(ink, QColor(int(r / n), int(g / n), int(b / n)));
}

// The average colour of `area` in a screenshot.
QColor Mean(const QImage& image, const QRect& area)
{
    return image.copy(area).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

} // namespace

class TestFeedback : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theCharacterInPlayIsFramed();
    void rightCharacterCelebratesAndPulsesTheNext();
    void wrongCharacterOffersToTryAgain();
    void refusedPickFlashes();
    void demonstrationSaysWatch();
    void speakerSaysItAgain();
    void adultsOptionsFromTheIni_data();
    void adultsOptionsFromTheIni();
    void clearColours();

private:
    void Click(QWidget* control);
    void ClickAt(const QPoint& p);
    // Clicks the strip's button i; false when it shows no character.
    bool Choose(int button);
    void PlaceOnBoard(uint32_t n);
    QList<uint32_t> StrokeOrder() const;
    QImage Screen() const { return m_dlg->grab().toImage(); }
    void Shot(const char* name) const;
    void Start();

    std::unique_ptr<WindowFixture> m_window;
    MainWindow* m_dlg = nullptr; // the fixture's window, once started
};

void TestFeedback::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void TestFeedback::Start()
{
    QVERIFY(m_window->show());
    m_dlg = m_window->dlg.get();
    QVERIFY(m_window->switchOffForPlay());
}

void TestFeedback::cleanup()
{
    m_dlg = nullptr;
    m_window.reset();
}

void TestFeedback::Click(QWidget* control)
{
    QVERIFY(control);
    m_window->click(control);
}

void TestFeedback::ClickAt(const QPoint& p)
{
    QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, p);
}

bool TestFeedback::Choose(int button)
{
    const QByteArray c = m_dlg->lessons().character(button);
    if (c.isEmpty())
        return false;
    Click(&m_dlg->lessons().button(button));
    QCoreApplication::processEvents(); // the button's request comes through the event loop
    return m_dlg->Character() == c;
}

QList<uint32_t> TestFeedback::StrokeOrder() const
{
    return StrokeNumbers(m_dlg->StrokeOrder());
}

void TestFeedback::PlaceOnBoard(uint32_t n)
{
    QWindow* win = m_dlg->windowHandle();
    StrokePiece* p = m_dlg->board().piece(n);
    QVERIFY(p);
    const QPoint grab = Inside(*p);
    QTest::mouseClick(win, Qt::LeftButton, {}, grab);
    QCOMPARE(QWidget::mouseGrabber(), m_dlg);
    const QPoint target = grab + m_dlg->board().boardPlace(n).topLeft() - p->pos();
    for (int s = 1; s <= 8; ++s)
        QTest::mouseMove(win, grab + (target - grab) * s / 8);
    QTest::mouseClick(win, Qt::LeftButton, {}, target);
}

void TestFeedback::Shot(const char* name) const
{
    const QString dir = qEnvironmentVariable("MIRELO_SHOTS");
    if (!dir.isEmpty())
        QVERIFY(Screen().save(QDir(dir).filePath(QString::fromLatin1(name))));
}

// ---- The strip -------------------------------------------------------------------------------

void TestFeedback::theCharacterInPlayIsFramed()
{
    Start();
    QVERIFY(Choose(2));
    const ButtonRing* frame = m_dlg->feedback().frame();
    QVERIFY(frame->isVisible());
    QCOMPARE(m_dlg->feedback().currentButton(), 2);
    QCOMPARE(frame->button(), m_dlg->lessons().button(2).geometry());
    // Measured on the screen: the frame against the strip just outside it.
    const QImage screen = Screen();
    const QRect outer = frame->geometry();
    QList<QColor> behind;
    for (int x = outer.left(); x <= outer.right(); x += 2) {
        behind << screen.pixelColor(x, outer.top() - 2) << screen.pixelColor(x, outer.bottom() + 2);
        QCOMPARE(screen.pixelColor(x, outer.top() + 1), frame->colour());
    }
    const double worst = ContrastRules::WorstContrast(frame->colour(), behind);
    qInfo("frame %s: worst contrast %.2f against the strip", qPrintable(frame->colour().name()), worst);
    QVERIFY2(worst >= FeedbackLayer::kFrameContrast, qPrintable(QString::number(worst)));

    // What the strip and the right column show today, measured the same way (printed for
    // the record; their colours are the program's own).
    for (int i = 0; i < m_dlg->lessons().buttonCount(); ++i) {
        const LessonButton& b = m_dlg->lessons().button(i);
        qInfo("strip %s %s: %.2f", qPrintable(b.text()), qPrintable(b.NormalColor().name()),
              TextContrast(screen, b.geometry().adjusted(20, 20, -20, -20), b.NormalColor()));
    }
    for (int id : {IDC_CHANGE_THEME, IDC_CHANGE_MUSIC, IDC_EXIT}) {
        const FlatButton* b = m_dlg->Button(id);
        qInfo("caption %s: %.2f", qPrintable(b->text()), TextContrast(screen, b->geometry(), b->NormalColor()));
    }
    const QRect& p = m_dlg->PinyinArea();
    qInfo("pinyin: %.2f", TextContrast(screen, QRect(p.left() + 10, p.top() + 40, p.width() - 70, 110), QColor(255, 0, 0)));
    qInfo("title: %.2f", TextContrast(screen, QRect(p.left() + 10, p.top() + 10, 150, 22), QColor(255, 200, 0)));

    // Another lesson without it: no frame; the character's lesson again: framed again.
    Click(m_dlg->Control(IDC_NEXT));
    QVERIFY(!frame->isVisible());
    Click(m_dlg->Control(IDC_PREV));
    QVERIFY(frame->isVisible());
    QCOMPARE(m_dlg->feedback().currentButton(), 2);
}

// ---- After a character -----------------------------------------------------------------------

void TestFeedback::rightCharacterCelebratesAndPulsesTheNext()
{
    Start();
    QVERIFY(Choose(1));
    const uint32_t n = m_dlg->board().strokeCount();
    if (n < 1 || StrokeOrder().size() != static_cast<int>(n))
        QSKIP("the strip's second character has no full stroke order here");
    for (uint32_t k : StrokeOrder())
        PlaceOnBoard(k);
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(m_dlg->web().panel()->Navigations().last().toString().contains(QStringLiteral("f=ok")));

    const BoardOverlay* overlay = m_dlg->feedback().overlay();
    QVERIFY(m_dlg->feedback().effects().Running(FeedbackEffects::Effect::Celebration));
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry().topLeft(), m_dlg->board().boardArea().topLeft());
    // Partway up, the stars show in gold on the board.
    m_window->fs.effects.Advance(600);
    QVERIFY(!overlay->stars().empty());
    const QImage screen = Screen();
    QVERIFY(Count(screen, overlay->geometry(), Celebration::StarFill()) > 200);
    const QColor board = Mean(screen, overlay->geometry());
    qInfo("stars: fill on the board %.2f, edge on the board %.2f, fill on its edge %.2f",
          ContrastRules::ContrastRatio(Celebration::StarFill(), board), ContrastRules::ContrastRatio(Celebration::StarEdge(), board),
          ContrastRules::ContrastRatio(Celebration::StarFill(), Celebration::StarEdge()));
    Shot("screenshot-right.png");
    // The next character's button pulses: a ring that grows and shrinks around it.
    const ButtonRing* pulse = m_dlg->feedback().pulse();
    QVERIFY(pulse->isVisible());
    QCOMPARE(pulse->button(), m_dlg->lessons().button(2).geometry());
    QVERIFY(Count(screen, pulse->geometry(), pulse->colour()) > 100);
    QSet<int> widths;
    for (int t = 0; t < 800; t += FeedbackEffects::kTickMs) {
        widths << pulse->thickness();
        m_window->fs.effects.Advance(FeedbackEffects::kTickMs);
    }
    QVERIFY(widths.size() >= 3);

    // Nothing waits for it: a piece can be picked up meanwhile.
    const QPoint grab = Inside(*m_dlg->board().piece(1));
    QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, grab);
    QVERIFY(m_dlg->Engine().Carrying());
    QTest::mouseClick(m_dlg->windowHandle(), Qt::LeftButton, {}, grab);

    // Both end by themselves: the stars within 2 s, the pulse after it.
    m_window->fs.effects.Advance(2000 - 600 - 800);
    QVERIFY(!m_dlg->feedback().effects().Running(FeedbackEffects::Effect::Celebration));
    QVERIFY(!overlay->isVisible());
    QVERIFY(m_window->fs.effects.RunAll());
    QVERIFY(!pulse->isVisible());
}

void TestFeedback::wrongCharacterOffersToTryAgain()
{
    Start();
    QVERIFY(Choose(2));
    const uint32_t n = m_dlg->board().strokeCount();
    QList<uint32_t> order = StrokeOrder();
    if (n < 2 || order.size() != static_cast<int>(n))
        QSKIP("the strip's third character has too few pieces or no full stroke order here");
    std::reverse(order.begin(), order.end());
    for (uint32_t k : order)
        PlaceOnBoard(k);
    // Not while the wrong pieces flash: after them.
    const RetryButton* retry = m_dlg->feedback().retryButton();
    QVERIFY(m_dlg->Engine().Busy());
    QVERIFY(!retry->isVisible());
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(m_dlg->web().panel()->Navigations().last().toString().contains(QStringLiteral("f=no")));
    QVERIFY(retry->isVisible());
    QCOMPARE(m_dlg->childAt(retry->geometry().center()), retry);
    QVERIFY(m_dlg->board().boardArea().contains(retry->geometry()));
    // At the window's scale: a larger screen shows a larger button.
    QCOMPARE(retry->width(), qRound(retry->sizeHint().width() * m_dlg->Design().scale()));
    QVERIFY(!m_dlg->feedback().effects().Running(FeedbackEffects::Effect::Celebration));
    const QImage screen = Screen();
    QVERIFY(Count(screen, retry->geometry(), RetryButton::Plate()) > 5000);
    const QRect above(retry->x(), retry->y() - 12, retry->width(), 8);
    qInfo("retry: words on its plate %.2f, plate on the board %.2f",
          TextContrast(screen, retry->geometry().adjusted(90, 20, -20, -20), RetryButton::Ink()),
          ContrastRules::ContrastRatio(RetryButton::Plate(), Mean(screen, above)));
    QVERIFY(ContrastRules::ContrastRatio(RetryButton::Plate(), Mean(screen, above)) >= 3.0);
    Shot("screenshot-wrong.png");

    // One piece already taken up again and put down on the board, then the click.
    PlaceOnBoard(order.first());
    QCOMPARE(m_dlg->Engine().PlacedCount(), 1u);
    QVERIFY(!retry->isVisible()); // the child went on by hand: it goes
    QVERIFY(m_window->fs.scheduler.RunAll());
    // A second wrong assembly brings it back; its click sends every piece home.
    for (uint32_t k : order)
        if (k != order.first())
            PlaceOnBoard(k);
    QVERIFY(m_window->fs.scheduler.RunAll());
    QCOMPARE(m_dlg->Engine().PlacedCount(), 0u); // checked again
    QVERIFY(retry->isVisible());
    Click(const_cast<RetryButton*>(retry));
    QVERIFY(!retry->isVisible());
    QCOMPARE(m_dlg->Engine().UserOrder(), QByteArray());
    QCOMPARE(m_dlg->Engine().PlacedCount(), 0u);
    for (uint32_t k = 1; k <= n; ++k) {
        const StrokePiece* p = m_dlg->board().piece(k);
        QCOMPARE(p->pos(), p->m_rcHome.topLeft());
        QCOMPARE(p->m_pContour, m_dlg->board().trayContour(k));
    }
    // And the assembly starts afresh: the right order now is right.
    for (uint32_t k : StrokeOrder())
        PlaceOnBoard(k);
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(m_dlg->web().panel()->Navigations().last().toString().contains(QStringLiteral("f=ok")));
}

void TestFeedback::refusedPickFlashes()
{
    Start();
    QVERIFY(Choose(2));
    const QList<uint32_t> order = StrokeOrder();
    if (order.size() < 2)
        QSKIP("the strip's third character has too few strokes here");
    Click(m_dlg->CheckBox(IDC_CHECK_EACH));
    QVERIFY(m_dlg->CheckBox(IDC_CHECK_EACH)->isChecked());
    const uint32_t wrong = order[1];
    const StrokePiece* p = m_dlg->board().piece(wrong);
    const QPoint at = Inside(*p);
    const QColor own = p->m_crColor;
    ClickAt(at);
    QVERIFY(!m_dlg->Engine().Carrying());
    // Seen without a sound: the piece in its inverted colour, then its own after 300 ms.
    QCOMPARE(Screen().pixelColor(at), Inverted(p->m_crColor));
    m_window->fs.effects.Advance(FeedbackEffects::kRefusalMs - FeedbackEffects::kTickMs);
    QCOMPARE(Screen().pixelColor(at), Inverted(p->m_crColor));
    m_window->fs.effects.Advance(FeedbackEffects::kTickMs);
    QCOMPARE(Screen().pixelColor(at), own);
    // The right piece is picked up, and does not flash.
    const StrokePiece* next = m_dlg->board().piece(order[0]);
    const QPoint nextAt = Inside(*next);
    ClickAt(nextAt);
    QVERIFY(m_dlg->Engine().Carrying());
    QVERIFY(!m_dlg->feedback().effects().Running(FeedbackEffects::Effect::Refusal));
}

void TestFeedback::demonstrationSaysWatch()
{
    Start();
    QVERIFY(Choose(2));
    if (StrokeOrder().isEmpty())
        QSKIP("no stroke order for the strip's third character here");
    const BoardOverlay* overlay = m_dlg->feedback().overlay();
    QVERIFY(!overlay->isVisible());
    Click(m_dlg->Control(IDC_DEMO));
    m_window->fs.scheduler.Advance(1200);
    QVERIFY(m_dlg->Engine().Busy());
    QVERIFY(overlay->watchCue());
    QVERIFY(overlay->isVisible());
    const QRect cue = overlay->cueRect().translated(overlay->pos());
    const QImage screen = Screen();
    QVERIFY(Count(screen, cue, BoardOverlay::CuePlate()) > 3000);
    QVERIFY(Count(screen, cue, BoardOverlay::CueText()) > 100);
    const QColor around = Mean(screen, QRect(cue.left(), cue.top() - 12, cue.width(), 8));
    qInfo("cue: text on its plate %.2f, plate on the board %.2f", TextContrast(screen, cue.adjusted(8, 8, -8, -8), BoardOverlay::CueText()),
          ContrastRules::ContrastRatio(BoardOverlay::CuePlate(), around));
    QVERIFY(ContrastRules::ContrastRatio(BoardOverlay::CuePlate(), around) >= 3.0);
    Shot("screenshot-watch.png");
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(!overlay->watchCue());
    QVERIFY(!overlay->isVisible());
    // Before a new character too, when that switch is on.
    Click(m_dlg->CheckBox(IDC_DEMO_FIRST));
    QVERIFY(Choose(1));
    QVERIFY(overlay->watchCue());
    QVERIFY(m_window->fs.scheduler.RunAll());
    QVERIFY(!overlay->watchCue());
}

void TestFeedback::speakerSaysItAgain()
{
    Start();
    QVERIFY(Choose(2));
    const QString character = Gbk::ToUnicode(m_dlg->Character());
    const SpeakerButton* speaker = m_dlg->feedback().speakerButton();
    QVERIFY(speaker->isVisible());
    const QRect& pinyin = m_dlg->PinyinArea();
    QVERIFY(pinyin.contains(speaker->geometry()));
    const QImage screen = Screen();
    // Its round edge, in its ink, is what parts it from the column.
    const QColor column = Mean(screen, QRect(speaker->x() - 10, speaker->y(), 6, speaker->height()));
    qInfo("speaker: its ink on its plate %.2f, its edge on the column %.2f",
          ContrastRules::ContrastRatio(SpeakerButton::Ink(), SpeakerButton::Plate()),
          ContrastRules::ContrastRatio(SpeakerButton::Ink(), column));
    QVERIFY(ContrastRules::ContrastRatio(SpeakerButton::Ink(), column) >= 3.0);
    const QRect& sample = m_dlg->board().sampleArea();
    const QPoint places[] = {speaker->geometry().center(), QPoint(pinyin.left() + pinyin.width() / 2, pinyin.top() + 55),
                             QPoint(sample.left() + sample.width() / 2, sample.top() + sample.height() / 2)};
    for (const QPoint& at : places) {
        m_dlg->media().forgetSpokenText();
        ClickAt(at);
        QCOMPARE(m_dlg->media().spokenText(), character);
    }
    // A click elsewhere on the window says nothing.
    m_dlg->media().forgetSpokenText();
    ClickAt(QPoint(pinyin.left() + 10, BottomEdge(pinyin) - 60 > pinyin.top() + 165 ? pinyin.top() + 165 : pinyin.top() + 5));
    ClickAt(QPoint(RightEdge(m_dlg->board().boardArea()) - 5, BottomEdge(m_dlg->board().boardArea()) - 5));
    QVERIFY(m_dlg->media().spokenText().isEmpty());
}

// ---- The adult's options -------------------------------------------------------------------------

void TestFeedback::adultsOptionsFromTheIni_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<int>("travel");
    QTest::addColumn<bool>("placement");
    QTest::newRow("no file: jumps, no placement check") << QByteArray() << 0 << false;
    QTest::newRow("neither named") << QByteArray("[play]\nwriting_mode=false\n") << 0 << false;
    QTest::newRow("gliding") << QByteArray("[play]\n慢慢演示=true\n") << 250 << false;
    QTest::newRow("placement check") << QByteArray("[play]\n摆对位置=true\n") << 0 << true;
}

void TestFeedback::adultsOptionsFromTheIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, travel);
    QFETCH(bool, placement);
    if (!ini.isNull())
        QVERIFY(WriteWholeFile(m_window->dir.file(QStringLiteral("mirelo.ini")), ini));
    Start();
    QCOMPARE(m_dlg->Engine().DemoTravel(), travel);
    QCOMPARE(m_dlg->Engine().PlacementCheck(), placement);
    QVERIFY(!m_dlg->board().clearColours());
    if (!placement)
        return;
    // On the board far from its place, a piece goes home and does not count.
    QVERIFY(Choose(1));
    StrokePiece* p = m_dlg->board().piece(1);
    const QPoint grab = Inside(*p);
    QWindow* win = m_dlg->windowHandle();
    QTest::mouseClick(win, Qt::LeftButton, {}, grab);
    const QRect& board = m_dlg->board().boardArea();
    const QPoint far(RightEdge(board) - 30, BottomEdge(board) - 30);
    for (int s = 1; s <= 8; ++s)
        QTest::mouseMove(win, grab + (far - grab) * s / 8);
    QTest::mouseClick(win, Qt::LeftButton, {}, far);
    QCOMPARE(m_dlg->Engine().PlacedCount(), 0u);
    QCOMPARE(p->pos(), p->m_rcHome.topLeft());
}

void TestFeedback::clearColours()
{
    QVERIFY(WriteWholeFile(m_window->dir.file(QStringLiteral("mirelo.ini")), QByteArray("[play]\n清楚颜色=true\n")));
    Start();
    QVERIFY(m_dlg->board().clearColours());
    // Several seconds, several characters: the pieces always apart and standing out against
    // the tray they lie in.
    const QRect& tray = m_dlg->board().trayArea();
    const QColor trayMean = m_dlg->ThemeBitmap()
                                .copy(tray)
                                .toImage()
                                .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .pixelColor(0, 0);
    for (int second = 0; second < 4; ++second) {
        m_window->fs.clock.now += 1;
        for (int b = 0; b < m_dlg->lessons().filledButtons(); ++b) {
            QVERIFY(Choose(b));
            const uint32_t n = m_dlg->board().strokeCount();
            for (uint32_t i = 1; i <= n; ++i) {
                const QColor ci = m_dlg->board().pieceColour(i);
                QVERIFY2(ContrastRules::ContrastRatio(ci, trayMean) >= 3.0, qPrintable(ci.name()));
                for (uint32_t j = 1; j < i; ++j)
                    QVERIFY(ContrastRules::DeltaE76(ci, m_dlg->board().pieceColour(j)) >= 25);
            }
        }
    }
    // The hint: 3 pixels wide in its steady colour, on for half a second, off for the next.
    QVERIFY(Choose(2));
    Click(m_dlg->CheckBox(IDC_HINT));
    const QColor steady = m_dlg->board().steadyHintColour();
    const QRect board = m_dlg->board().boardArea();
    QList<int> seen;
    for (int tick = 0; tick < 10; ++tick) {
        m_dlg->OnHintTimer();
        seen << Count(Screen(), board, steady);
    }
    const QList<int> on = seen.mid(0, 5), off = seen.mid(5);
    QVERIFY(seen[0] > 300);
    QVERIFY(std::all_of(on.begin(), on.end(), [&](int c) { return c == seen[0]; }));
    QVERIFY(std::all_of(off.begin(), off.end(), [](int c) { return c == 0; }));
    QVERIFY(ContrastRules::DeltaE76(steady, QColor(255, 0, 255)) >= 25);
    m_dlg->OnHintTimer(); // the second second's bright half
    Shot("screenshot-clear-colours.png");
}

MIRELO_TEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
