#include "MainWindow.h"
#include "ProgramCaption.h"
#include "WebPanel.h"

#include "AnimatedCursor.h"
#include "FontSetup.h"
#include "Gbk.h"
#include "Notices.h"
#include "OutlineSource.h"
#include "QtDialogs.h"
#include "QtMessageBoxes.h"
#include "ReviewBook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>

namespace {

// Dialog units of the template's 9-point font: 4 horizontal units per average character
// width (6 px), 8 vertical units per character height (12 px), rounded as MulDiv rounds.
int DuToPixelsX(int du) { return (du * 6 + 2) / 4; }
int DuToPixelsY(int du) { return (du * 12 + 4) / 8; }

} // namespace

MainWindow::MainWindow(const Services& services, const InstallConfig& config,
                       const CharacterSources& sources, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window),
      m_btnMusic(this), m_btnTheme(this), m_btnPrev(this), m_btnNext(this), m_btnExit(this),
      m_btnDemo(this), m_btnChooseBook(this), m_btnHelp(this), m_btnMinimize(this),
      m_btnClose(this), m_services(services), m_config(config), m_sources(sources),
      m_ownClock(services.clock ? nullptr : new SystemClock),
      m_ownMessages(services.messages ? nullptr : new QtMessageBoxes),
      m_ownDialogs(services.dialogs ? nullptr : new QtDialogs),
      m_ownBrowser(services.browser ? nullptr : new DesktopUrlOpener),
      m_ownScheduler(services.scheduler ? nullptr : new QtScheduler),
      m_ownEffects(services.effects ? nullptr : new QtScheduler),
      m_settings(AppPaths::Current()), m_board(*this), m_lessons(*this), m_web(*this, config.webHost, config.childCode),
      m_engine(m_board, services.scheduler ? *services.scheduler : *m_ownScheduler,
               services.clock ? *services.clock : *m_ownClock),
      m_feedback(*this, m_board, m_lessons, services.effects ? *services.effects : *m_ownEffects)
{
    // From here on every service but the display is there.
    if (m_ownClock)
        m_services.clock = m_ownClock.get();
    if (m_ownMessages)
        m_services.messages = m_ownMessages.get();
    if (m_ownDialogs)
        m_services.dialogs = m_ownDialogs.get();
    if (m_ownBrowser)
        m_services.browser = m_ownBrowser.get();
    if (m_ownScheduler)
        m_services.scheduler = m_ownScheduler.get();
    if (m_ownEffects)
        m_services.effects = m_ownEffects.get();
    if (!m_sources.strokeOrders)
        m_sources.strokeOrders = std::make_shared<StrokeOrderDb>();
    if (!m_sources.pinyin)
        m_sources.pinyin = std::make_shared<PinyinIndex::Lazy>();
    WireBoard();
    m_settings.setTeller([this](const QString& text) { TellState(text); });
    WireFeedback();
    m_hIcon = QIcon(QStringLiteral(":/icons/138.png"));
    setWindowIcon(m_hIcon);
    setMouseTracking(true);
    // paintEvent covers every pixel it is asked for (the theme or the plain background
    // first): no erase before it, which a hint tick would pay ten times a second.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createControls();
}

MainWindow::~MainWindow()
{
    m_engine.Abort();
    if (!m_bExited) {
        // A window destroyed without the exit sequence (a test) still frees what it owns.
        FreeCharacter();
        m_lessons.freeButtons();
        DestroyWebPanel();
        m_media.releaseVoice();
    }
    qApp->removeEventFilter(this);
    stopProgramTimer(kHintTimerId); // the cursors keep time on their own again
    delete m_hCurNormal;
    delete m_hCurMove;
    delete m_hCurOn;
}

void MainWindow::WireBoard()
{
    // What the play asks of the rest of the window, at once (direct connections).
    m_board.setEngine(m_engine);
    connect(&m_board, &BoardView::soundRequested, this, &MainWindow::PlaySound);
    connect(&m_board, &BoardView::carryingChanged, this, &MainWindow::SetCarrying);
    connect(&m_board, &BoardView::checked, this, &MainWindow::CheckDone);
    connect(&m_board, &BoardView::hintTimerRequested, this, &MainWindow::SetHintTimer);
    connect(&m_board, &BoardView::switchChanged, this, &MainWindow::SwitchChanged);
    connect(&m_board, &BoardView::musicRequested, this, &MainWindow::SetMusicPlaying);
    connect(&m_board, &BoardView::feedbackStopRequested, &m_media, &MediaDirector::stopEffect);
    connect(&m_board, &BoardView::characterReady, this, &MainWindow::CharacterReady);
    connect(&m_lessons, &LessonStrip::characterChosen, this, [this](const char* text) { OnGoToCharacter(text); });
    connect(&m_board, &BoardView::outlineFailed, this, [this](long error) {
        m_services.messages->Show(this, QByteArray("error"), QByteArray::number(static_cast<qlonglong>(error)));
    });
}

void MainWindow::createControls()
{
    // The owner-drawn push buttons of the template; the check boxes are made here.
    const std::map<int, FlatButton*> buttons = {
        {IDC_EXIT, &m_btnExit},         {IDC_PREV, &m_btnPrev},     {IDC_NEXT, &m_btnNext},
        {IDC_CHOOSE_BOOK, &m_btnChooseBook}, {IDC_HELP, &m_btnHelp}, {IDC_DEMO, &m_btnDemo},
        {IDC_CHANGE_MUSIC, &m_btnMusic}, {IDC_CHANGE_THEME, &m_btnTheme},
        {IDC_CLOSE, &m_btnClose},       {IDC_MINIMIZE, &m_btnMinimize},
    };
    for (const ControlRow& c : ControlTable::All()) {
        QAbstractButton* w;
        if (c.checkBox) {
            auto* box = new QCheckBox(QString::fromUtf8(c.text), this);
            box->setAutoFillBackground(true); // the standard look, its own opaque background
            w = box;
        } else {
            w = buttons.at(c.id);
            w->setText(QString::fromUtf8(c.text));
        }
        w->setObjectName(QStringLiteral("control%1").arg(c.id));
        m_designSizes[c.id] = QSize(DuToPixelsX(c.widthDu), DuToPixelsY(c.heightDu));
        w->resize(m_designSizes[c.id]);
        if (c.checkBox)
            m_checkBoxFont = w->font();
        w->setFocusPolicy(Qt::TabFocus);
        m_controls[c.id] = w;
        connect(w, &QAbstractButton::clicked, this, c.onClick);
    }
}

QWidget* MainWindow::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QCheckBox* MainWindow::CheckBox(int id) const
{
    return qobject_cast<QCheckBox*>(Control(id));
}

bool MainWindow::setUp()
{
    if (m_bInitialised)
        return !m_bExited;
    m_bInitialised = true;
    m_bStarting = true;
    const bool started = Start();
    m_bStarting = false;
    return started;
}

bool MainWindow::Start()
{
    // The controls are bound by the constructor; the icon is the window's.
    setWindowIcon(m_hIcon);
    qApp->installEventFilter(this);

    // Cursors, from the data directory of this run.
    m_settings.setPaths(AppPaths::Current());
    const AppPaths& paths = m_settings.paths();
    m_hCurNormal = AnimatedCursor::Load(paths.DataFile(QStringLiteral("cur/normal.ani")));
    m_hCurMove = AnimatedCursor::Load(paths.DataFile(QStringLiteral("cur/move.ani")));
    m_hCurOn = AnimatedCursor::Load(paths.DataFile(QStringLiteral("cur/on.ani")));
    m_hCurCurrent = m_hCurNormal;
    updateCursor();

    // Music on.
    m_engine.Set(Play::Switch::Music, true);

    // The program directory is the data directory, which is also the current directory.
    m_settings.takeProgramDir();

    // Without the stroke font no character can be cut into its strokes.
    if (OutlineSource::Shared().FamilyName() != FontSetup::kStrokeFamily) {
        FailStart(Notices::StrokeFontMissing(m_settings.programDir() + '/' + FontSetup::kStrokeFontFile));
        return false;
    }

    // Settings or defaults.
    ApplySettings(m_settings.read());
    m_bSettingsApplied = true;

    // Theme bitmap. Its decoding takes milliseconds that the web panel's creation below,
    // which holds this thread much longer, can hide; nothing paints before it is set.
    std::future<QImage> theme = std::async(std::launch::async, &MainWindow::ReadThemeBitmap, m_strThemePath);
    m_bReady = 1;

    // Display mode.
    if (m_services.display && m_config.displaySwitch) {
        m_dmSaved = m_services.display->Current();
        if (NeedsDisplaySwitch(m_dmSaved))
            m_bDisplaySwitched = m_services.display->Apply(SwitchedDisplayMode(m_dmSaved));
    }

    // Cover the screen. Without a window manager a full-screen request leaves the window
    // small, so the geometry is set explicitly.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The demonstration draws a frame per refresh of the screen.
    if (screen && screen->refreshRate() > 0)
        m_engine.SetFrameInterval(1000.0 / screen->refreshRate());
    if (m_bDisplaySwitched)
        geo.setSize(QSize(1024, 768)); // the window system reports the new size only later
    const int W = geo.width();
    const int H = geo.height();
    setGeometry(geo.x(), geo.y(), W, H);

    // Lessons and progress. The review book is brought up to date first: its lessons are
    // the characters due today.
    const QByteArray reviewPath = ReviewBook::Path(m_settings.stateFolder());
    if (m_settings.storedBookPath() == reviewPath && UpdateReviewBook({}).empty) {
        // Nothing is due: the child goes on in the textbook played before, or the first one.
        QByteArray previous = m_settings.learningRecord().LastTextbookBut(reviewPath);
        if (previous.isEmpty())
            previous = m_settings.defaultPaths().book;
        m_lessons.setBookPath(previous);
        m_settings.setStoredBookPath(previous);
    }
    m_nSavedIndex = ReadProgress(m_settings.storedBookPath());
    if (m_nSavedIndex != 1)
        m_lessons.setLessonIndex(0);

    // Layout, character buttons and the current lesson on them.
    LayoutControls(W, H);
    SetUpWriting();
    SetSwitchesLocked(m_settings.switchesLocked());
    PlaceChildControls();
    SetUpFeedback();

    // Web panel on its start page.
    CreateWebPanel();
    SetThemeBitmap(theme.get());

    // Music. The feedback sounds are made ready once the window is up.
    if (m_engine.IsOn(Play::Switch::Music))
        m_media.startMusic();
    QMetaObject::invokeMethod(this, &MainWindow::PrepareEffects, Qt::QueuedConnection);

    // The first character, loaded alone.
    const QByteArray first = (m_nSavedIndex == -1 || m_lessons.buttonCount() == 0)
        ? Gbk::FromUtf8("高")
        : m_lessons.character(0).left(3);
    char buffer[4] = {0, 0, 0, 0};
    std::memcpy(buffer, first.constData(), static_cast<size_t>(std::min<qsizetype>(first.size(), 3)));
    LoadCharacter(buffer);
    if (HasExited())
        return false; // the stroke-order database could not be opened

    // Caption; the lesson buttons show icons only.
    setWindowTitle(QStringLiteral(MIRELO_CAPTION));
    m_btnNext.SetShowText(false);
    m_btnPrev.SetShowText(false);

    // Speech.
    m_media.createVoice();

    // Start help, once the window is up.
    QMetaObject::invokeMethod(this, &MainWindow::ShowStartHelpAfterPanel, Qt::QueuedConnection);
    CheckRecordLater();

    // Hints.
    if (m_engine.IsOn(Play::Switch::Hint))
        startProgramTimer(kHintTimerId, kHintPeriodMs);
    return true;
}

void MainWindow::FailStart(const QByteArray& message)
{
    m_nExitCode = 1;
    m_services.skipCredits = true;
    Tell(message);
    OnExit();
}

void MainWindow::Tell(const QByteArray& text)
{
    if (m_bEndingBySignal)
        std::fprintf(stderr, "mirelo: %s\n", Gbk::ToUnicode(text).toUtf8().constData());
    else
        m_services.messages->Show(this, text, QByteArrayLiteral(MIRELO_CAPTION));
}

void MainWindow::TellState(const QString& text)
{
    if (!text.isEmpty())
        Tell(Gbk::FromUnicode(text));
}

void MainWindow::RestoreDisplayMode()
{
    if (m_bDisplaySwitched && m_services.display) {
        m_services.display->Apply(m_dmSaved);
        m_bDisplaySwitched = false;
    }
}

void MainWindow::EndBySignal()
{
    m_bEndingBySignal = true;
    m_services.skipCredits = true;
    RestoreDisplayMode();
    // A dialog or message box open over the window would keep its own loop running; the
    // topmost first. An exit already in progress (in a box of its own) then goes on.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    OnExit();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setUp(); // once: the application may have run it before the modal run
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    return filterInput(watched, event) || QDialog::eventFilter(watched, event);
}

bool MainWindow::filterInput(QObject* target, QEvent* event)
{
    if (IsDroppedWhileBusy(target, event) || IsDroppedByLock(target, event))
        return true;
    if (IsBoardPointer(target, event))
        return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (key == Qt::Key_Escape && event->type() == QEvent::KeyPress)
            keyTyped(27);
        return true; // dropped: neither key closes the window or presses a button
    }
    return false;
}

bool MainWindow::IsBoardPointer(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || (w != this && !isAncestorOf(w)) || w->window() != this)
        return false;
    // The web panel's page is its own.
    if (QWidget* panel = m_web.panel(); panel && (w == panel || panel->isAncestorOf(w)))
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint at = mapFromGlobal(me->globalPosition().toPoint());
    return m_board.pointerInput(event->type(), me->button(), me->buttons(), at, childAt(at));
}

void MainWindow::startProgramTimer(int id, int periodMs)
{
    stopProgramTimer(id);
    m_timers[id] = startTimer(periodMs, Qt::PreciseTimer);
    // The animated cursors step on the hint's ticks: one wake-up for both.
    if (id == kHintTimerId)
        AnimatedCursor::FollowTicks(true);
}

void MainWindow::stopProgramTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
    if (id == kHintTimerId)
        AnimatedCursor::FollowTicks(false);
}

bool MainWindow::isProgramTimerRunning(int id) const
{
    return m_timers.count(id) != 0;
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            timerTick(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void MainWindow::timerTick(int id)
{
    if (id == kHintTimerId) {
        AnimatedCursor::Tick(kHintPeriodMs);
        OnHintTimer();
    }
}

void MainWindow::updateCursor()
{
    // Without a cursor of its own the window shows the hand, over every control too.
    if (m_hCurCurrent)
        m_hCurCurrent->Attach(this);
    else {
        AnimatedCursor::Detach(this);
        setCursor(Qt::PointingHandCursor);
    }
}

void MainWindow::keyTyped(int ch)
{
    // Escape ends a carry where the piece is, with the normal cursor back.
    if (ch == 27)
        m_engine.EndCarry();
}

void MainWindow::OnMinimize()
{
    showMinimized();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter never reach the dialog's default handling.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_board.pointerMoved(QPoint(static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())));
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    // A press on the title may be an adult's long press (timed by the events themselves).
    if (event->button() == Qt::LeftButton && TitleArea().contains(event->position().toPoint()))
        m_nTitlePressAt = static_cast<qint64>(event->timestamp());
    else
        m_nTitlePressAt = -1;
    QDialog::mousePressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        const bool hearIt = !m_engine.Carrying() && AsksToHearIt(p);
        m_board.pointerReleased(QPoint(static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())));
        const qint64 pressedAt = m_nTitlePressAt;
        m_nTitlePressAt = -1;
        if (pressedAt >= 0 && TitleArea().contains(p)
            && static_cast<qint64>(event->timestamp()) - pressedAt >= kAdultPressMs)
            OpenAdultMenu(event->globalPosition().toPoint());
        if (hearIt)
            SpeakAgain();
    }
    QDialog::mouseReleaseEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    // A hint tick repaints only the hint's place, from a copy of what lies under it: with
    // no painter at all where it can.
    if (m_board.writeHintTick(event->region()))
        return;
    QPainter dc(this);
    if (m_board.paintHintTick(dc, event->region()))
        return;
    paintBackground(dc);
    // The painter's clip leaves out what the window system clips: the event says what is
    // being painted.
    paintScene(dc, event->region());
}

bool MainWindow::IsPressOrKey(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

bool MainWindow::IsDroppedWhileBusy(QObject* target, QEvent* event) const
{
    if (!m_engine.Busy() || !IsPressOrKey(event))
        return false;
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // Ending the program is never refused.
    for (int id : {IDC_EXIT, IDC_CLOSE, IDC_MINIMIZE})
        if (w == Control(id))
            return false;
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request of the window system ends the program like "X".
    event->ignore();
    if (!m_bExited)
        OnExit();
}

void MainWindow::reject()
{
}

void MainWindow::done(int result)
{
    if (m_bExited)
        QDialog::done(result);
}

void MainWindow::OnExit()
{
    if (m_bExited)
        return;
    m_bExited = true;
    // A running demonstration or flash ends here; the play is over.
    m_engine.Abort();
    m_feedback.stop();
    // The switches and the progress are saved first (not when start-up ended before it
    // had read them).
    m_bReady = 0;
    if (m_bSettingsApplied)
        WriteSettings();
    // Hints off.
    stopProgramTimer(kHintTimerId);
    // Free the pieces, buttons, colours, web panel and outlines.
    FreeCharacter();
    m_lessons.freeButtons();
    DestroyWebPanel();
    // Music.
    if (m_engine.IsOn(Play::Switch::Music))
        m_media.stopMusic();
    RestoreDisplayMode();
    // Hide, credits.
    hide();
    if (!m_services.skipCredits)
        ShowCredits();
    // Theme bitmap, voice, speech text.
    m_bmpBackground = QPixmap();
    m_media.releaseVoice();
    // End of the modal run.
    done(1);
}
