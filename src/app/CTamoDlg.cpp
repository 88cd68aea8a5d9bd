#include "CTamoDlg.h"

#include "AnimatedCursor.h"
#include "FontSetup.h"
#include "Gbk.h"
#include "Notices.h"
#include "OutlineSource.h"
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

CTamoDlg::CTamoDlg(const Services& services, const InstallConfig& config, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window),
      m_btnMusic(this), m_btnTheme(this), m_btnPrev(this), m_btnNext(this), m_btnExit(this),
      m_btnDemo(this), m_btnChooseBook(this), m_btnHelp(this), m_btnMinimize(this),
      m_btnClose(this), m_services(services), m_config(config), m_paths(AppPaths::Current()),
      m_ownClock(services.clock ? nullptr : new SystemClock),
      m_ownMessages(services.messages ? nullptr : new QtMessageBoxes),
      m_ownDialogs(services.dialogs ? nullptr : new QtDialogs),
      m_ownBrowser(services.browser ? nullptr : new DesktopUrlOpener),
      m_ownScheduler(services.scheduler ? nullptr : new QtScheduler),
      m_engine(*this, services.scheduler ? *services.scheduler : *m_ownScheduler,
               services.clock ? *services.clock : *m_ownClock)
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
    m_hIcon = QIcon(QStringLiteral(":/icons/138.png"));
    setWindowIcon(m_hIcon);
    setMouseTracking(true);
    DoDataExchange();
}

CTamoDlg::~CTamoDlg()
{
    m_engine.Abort();
    if (!m_bExited) {
        // A window destroyed without the exit sequence (a test) still frees what it owns.
        FreeCharacter();
        delete[] m_pLessonButtons;
        m_pLessonButtons = nullptr;
        DestroyWebPanel();
        ReleaseVoice();
    }
    qApp->removeEventFilter(this);
    delete m_hCurNormal;
    delete m_hCurMove;
    delete m_hCurOn;
}

void CTamoDlg::DoDataExchange()
{
    // The owner-drawn push buttons of the template; the check boxes are made here.
    const std::map<int, CButtonST*> buttons = {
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
        w->resize(DuToPixelsX(c.widthDu), DuToPixelsY(c.heightDu));
        w->setFocusPolicy(Qt::TabFocus);
        m_controls[c.id] = w;
        connect(w, &QAbstractButton::clicked, this, c.onClick);
    }
}

QWidget* CTamoDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QCheckBox* CTamoDlg::CheckBox(int id) const
{
    return qobject_cast<QCheckBox*>(Control(id));
}

bool CTamoDlg::OnInitDialog()
{
    if (m_bInitialised)
        return !m_bExited;
    m_bInitialised = true;
    m_bStarting = true;
    const bool started = Start();
    m_bStarting = false;
    return started;
}

bool CTamoDlg::Start()
{
    // The controls are bound by the constructor; the icon is the window's.
    setWindowIcon(m_hIcon);
    qApp->installEventFilter(this);

    // Cursors, from the data directory of this run.
    m_paths = AppPaths::Current();
    m_hCurNormal = AnimatedCursor::Load(m_paths.DataFile(QStringLiteral("cur/normal.ani")));
    m_hCurMove = AnimatedCursor::Load(m_paths.DataFile(QStringLiteral("cur/move.ani")));
    m_hCurOn = AnimatedCursor::Load(m_paths.DataFile(QStringLiteral("cur/on.ani")));
    m_hCurCurrent = m_hCurNormal;
    OnSetCursor();

    // Music on; both players closed.
    m_engine.Set(Play::Switch::Music, true);
    m_musicPlayer.m_bOpen = 0;
    m_effectPlayer.m_bOpen = 0;

    // The program directory is the data directory, which is also the current directory.
    // A directory that the 128-byte field cannot hold, or that GBK cannot spell, would make
    // every path built from it wrong; "." names the same directory, since it stays current.
    std::memset(m_szAppDir, 0, sizeof m_szAppDir);
    const QString dataDir = m_paths.DataDir();
    QByteArray dir = Gbk::FromUnicode(dataDir);
    if (dir.size() >= static_cast<int>(sizeof m_szAppDir) || Gbk::ToUnicode(dir) != dataDir)
        dir = ".";
    std::memcpy(m_szAppDir, dir.constData(), static_cast<size_t>(dir.size()));

    // Without the stroke font no character can be cut into its strokes.
    if (OutlineSource::Shared().FamilyName() != FontSetup::kStrokeFamily) {
        FailStart(Notices::StrokeFontMissing(QByteArray(m_szAppDir) + '/' + FontSetup::kStrokeFontFile));
        return false;
    }

    // Settings or defaults.
    ApplySettings(ReadSettings());
    m_bSettingsApplied = true;

    // Theme bitmap. Its decoding takes milliseconds that the web panel's creation below,
    // which holds this thread much longer, can hide; nothing paints before it is set.
    std::future<QImage> theme = std::async(std::launch::async, &CTamoDlg::ReadThemeBitmap, m_strThemePath);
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
    if (m_strStoredBookPath == ReviewBook::Path(StateFolder()))
        UpdateReviewBook({});
    m_nLessonCount = 5;
    m_nSavedIndex = ReadProgress(m_strStoredBookPath);
    if (m_nSavedIndex != 1)
        m_nLessonIndex = 0;

    // Layout, character buttons and the current lesson on them.
    LayoutControls(W, H);
    SetUpWriting();

    // Web panel on its start page.
    CreateWebPanel();
    SetThemeBitmap(theme.get());

    // Music. The feedback sounds are made ready once the window is up.
    m_effectPlayer.m_bOpen = 0;
    if (m_engine.IsOn(Play::Switch::Music))
        StartBackgroundMusic();
    QMetaObject::invokeMethod(this, &CTamoDlg::PrepareEffects, Qt::QueuedConnection);

    // The first character, loaded alone.
    const QByteArray first = (m_nSavedIndex == -1 || !m_pLessonButtons)
        ? Gbk::FromUtf8("高")
        : QByteArray(m_pLessonButtons[0].m_szHanzi, static_cast<int>(strnlen(m_pLessonButtons[0].m_szHanzi, 3)));
    char buffer[4] = {0, 0, 0, 0};
    std::memcpy(buffer, first.constData(), static_cast<size_t>(std::min<qsizetype>(first.size(), 3)));
    LoadCharacter(buffer);
    if (HasExited())
        return false; // the stroke-order database could not be opened

    // Caption; the lesson buttons show icons only.
    setWindowTitle(QStringLiteral("Mirelo3.2"));
    m_btnNext.SetShowText(false);
    m_btnPrev.SetShowText(false);

    // Speech.
    CreateVoice();

    // Start help, once the window is up.
    QMetaObject::invokeMethod(this, &CTamoDlg::ShowStartHelpAfterPanel, Qt::QueuedConnection);
    CheckRecordLater();

    // Hints.
    if (m_engine.IsOn(Play::Switch::Hint))
        SetTimer(kHintTimerId, kHintPeriodMs);
    return true;
}

void CTamoDlg::FailStart(const QByteArray& message)
{
    m_nExitCode = 1;
    m_services.skipCredits = true;
    Tell(message);
    OnExit();
}

void CTamoDlg::Tell(const QByteArray& text)
{
    if (m_bEndingBySignal)
        std::fprintf(stderr, "mirelo: %s\n", Gbk::ToUnicode(text).toUtf8().constData());
    else
        m_services.messages->Show(this, text, QByteArrayLiteral("Mirelo3.2"));
}

void CTamoDlg::RestoreDisplayMode()
{
    if (m_bDisplaySwitched && m_services.display) {
        m_services.display->Apply(m_dmSaved);
        m_bDisplaySwitched = false;
    }
}

void CTamoDlg::EndBySignal()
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

void CTamoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OnInitDialog(); // once: the application may have run it before the modal run
}

bool CTamoDlg::eventFilter(QObject* watched, QEvent* event)
{
    return PreTranslateMessage(watched, event) || QDialog::eventFilter(watched, event);
}

bool CTamoDlg::PreTranslateMessage(QObject* target, QEvent* event)
{
    if (IsDroppedWhileBusy(target, event))
        return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (key == Qt::Key_Escape && event->type() == QEvent::KeyPress)
            OnChar(27);
        return true; // dropped: neither key closes the window or presses a button
    }
    return false;
}

void CTamoDlg::OnMciNotify(unsigned code, unsigned deviceId)
{
    if (code == 1 && m_musicPlayer.m_bOpen && deviceId == m_musicPlayer.m_wDeviceID) {
        // The music loop: close the device, then start the file again from its beginning.
        m_musicPlayer.Stop();
        m_musicPlayer.Close();
        StartBackgroundMusic();
    }
}

void CTamoDlg::SetTimer(int id, int periodMs)
{
    KillTimer(id);
    m_timers[id] = startTimer(periodMs, Qt::PreciseTimer);
}

void CTamoDlg::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

bool CTamoDlg::IsTimerRunning(int id) const
{
    return m_timers.count(id) != 0;
}

void CTamoDlg::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void CTamoDlg::OnTimer(int id)
{
    if (id == kHintTimerId)
        OnHintTimer();
}

void CTamoDlg::OnSetCursor()
{
    // Without a cursor of its own the window shows the hand, over every control too.
    if (m_hCurCurrent)
        m_hCurCurrent->Attach(this);
    else {
        AnimatedCursor::Detach(this);
        setCursor(Qt::PointingHandCursor);
    }
}

void CTamoDlg::OnChar(int ch)
{
    // Escape ends a carry where the piece is, with the normal cursor back.
    if (ch == 27)
        m_engine.EndCarry();
}

void CTamoDlg::OnMinimize()
{
    showMinimized();
}

void CTamoDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter never reach the dialog's default handling.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void CTamoDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseMove(static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y()));
}

void CTamoDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnLButtonUp(static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y()));
    }
    QDialog::mouseReleaseEvent(event);
}

void CTamoDlg::paintEvent(QPaintEvent* event)
{
    QPainter dc(this);
    OnEraseBkgnd(dc);
    // The painter's clip leaves out what the window system clips: the event says what is
    // being painted.
    OnPaint(dc, event->region());
}

bool CTamoDlg::IsDroppedWhileBusy(QObject* target, QEvent* event) const
{
    if (!m_engine.Busy())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // Ending the program is never refused.
    for (int id : {IDC_EXIT, IDC_CLOSE, IDC_MINIMIZE})
        if (w == Control(id))
            return false;
    return true;
}

void CTamoDlg::closeEvent(QCloseEvent* event)
{
    // A close request of the window system ends the program like "X".
    event->ignore();
    if (!m_bExited)
        OnExit();
}

void CTamoDlg::reject()
{
}

void CTamoDlg::done(int result)
{
    if (m_bExited)
        QDialog::done(result);
}

void CTamoDlg::OnExit()
{
    if (m_bExited)
        return;
    m_bExited = true;
    // A running demonstration or flash ends here; the play is over.
    m_engine.Abort();
    // The switches and the progress are saved first (not when start-up ended before it
    // had read them).
    m_bReady = 0;
    if (m_bSettingsApplied)
        WriteSettings();
    // Hints off.
    KillTimer(kHintTimerId);
    // Free the pieces, buttons, colours, web panel and outlines.
    FreeCharacter();
    delete[] m_pLessonButtons;
    m_pLessonButtons = nullptr;
    DestroyWebPanel();
    // Music.
    if (m_engine.IsOn(Play::Switch::Music))
        StopBackgroundMusic();
    RestoreDisplayMode();
    // Hide, credits.
    hide();
    if (!m_services.skipCredits)
        ShowCredits();
    // Theme bitmap, voice, speech text.
    m_bmpBackground = QPixmap();
    ReleaseVoice();
    delete[] m_pwszSpeech;
    m_pwszSpeech = nullptr;
    // End of the modal run.
    done(1);
}
