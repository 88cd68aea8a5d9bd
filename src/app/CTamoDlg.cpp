#include "CTamoDlg.h"

#include "AnimatedCursor.h"
#include "Gbk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

namespace {

// The controls of the main window's dialog template: id, text, size in dialog units.
struct TemplateControl {
    int id;
    const char* text; // UTF-8
    bool checkBox;
    int widthDu, heightDu;
};

constexpr TemplateControl kTemplate[] = {
    {IDC_EXIT, "退出", false, 50, 14},
    {IDC_SHOW_SAMPLE, "显示字样", true, 48, 10},
    {IDC_SHOW_GRID, "显示米字框", true, 56, 10},
    {IDC_SHOW_UNDERLAY, "显示底字", true, 48, 10},
    {IDC_PREV, "<|", false, 50, 33},
    {IDC_NEXT, "|>", false, 50, 33},
    {IDC_CHOOSE_BOOK, "选课本", false, 50, 14},
    {IDC_HELP, "帮助", false, 50, 14},
    {IDC_DEMO_FIRST, "拼字前演示", true, 56, 10},
    {IDC_DEMO, "拼字演示", false, 50, 14},
    {IDC_CHECK_EACH, "逐笔检查", true, 48, 10},
    {IDC_HINT, "提示", true, 32, 10},
    {IDC_MUSIC_ON, "背景音乐", true, 48, 10},
    {IDC_CHANGE_MUSIC, "换音乐", false, 52, 15},
    {IDC_CHANGE_THEME, "换背景", false, 52, 15},
    {IDC_CLOSE, "X", false, 13, 14},
    {IDC_MINIMIZE, "-", false, 13, 14},
    {IDC_SHOW_PINYIN, "显示拼音", true, 48, 10},
};

// Dialog units of the template's 9-point font: 4 horizontal units per average character
// width (6 px), 8 vertical units per character height (12 px), rounded as MulDiv rounds.
int DuToPixelsX(int du) { return (du * 6 + 2) / 4; }
int DuToPixelsY(int du) { return (du * 12 + 4) / 8; }

} // namespace

CTamoDlg::CTamoDlg(const Services& services, const InstallConfig& config, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window),
      m_btnMusic(this), m_btnTheme(this), m_btnPrev(this), m_btnNext(this), m_btnExit(this),
      m_btnDemo(this), m_btnChooseBook(this), m_btnHelp(this), m_btnMinimize(this),
      m_btnClose(this), m_services(services), m_config(config)
{
    m_hIcon = QIcon(QStringLiteral(":/icons/138.png"));
    setWindowIcon(m_hIcon);
    setMouseTracking(true);
    DoDataExchange();
}

CTamoDlg::~CTamoDlg()
{
    if (!m_bExited) {
        // A window destroyed without the exit sequence (a test) still frees what it owns.
        delete[] m_pPieces;
        m_pPieces = nullptr;
        delete[] m_pLessonButtons;
        m_pLessonButtons = nullptr;
        delete[] m_pPieceColors;
        m_pPieceColors = nullptr;
        FreeContourList(m_smallOutline.m_pHead);
        FreeContourList(m_largeOutline.m_pHead);
        m_smallOutline = {};
        m_largeOutline = {};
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
    CButtonST* bound[] = {&m_btnExit, nullptr, nullptr, nullptr, &m_btnPrev, &m_btnNext,
                          &m_btnChooseBook, &m_btnHelp, nullptr, &m_btnDemo, nullptr, nullptr,
                          nullptr, &m_btnMusic, &m_btnTheme, &m_btnClose, &m_btnMinimize, nullptr};
    int i = 0;
    for (const TemplateControl& c : kTemplate) {
        QWidget* w;
        if (c.checkBox) {
            auto* box = new QCheckBox(QString::fromUtf8(c.text), this);
            box->setAutoFillBackground(true); // the standard look, its own opaque background
            w = box;
        } else {
            CButtonST* btn = bound[i];
            btn->setText(QString::fromUtf8(c.text));
            w = btn;
        }
        w->setObjectName(QStringLiteral("control%1").arg(c.id));
        w->resize(DuToPixelsX(c.widthDu), DuToPixelsY(c.heightDu));
        w->setFocusPolicy(Qt::TabFocus);
        m_controls[c.id] = w;
        ++i;
    }

    auto click = [this](int id, void (CTamoDlg::*handler)()) {
        QWidget* w = m_controls[id];
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    click(IDC_EXIT, &CTamoDlg::OnExit);
    click(IDC_CLOSE, &CTamoDlg::OnExit);
    click(IDC_MINIMIZE, &CTamoDlg::OnMinimize);
    click(IDC_SHOW_SAMPLE, &CTamoDlg::OnToggleSample);
    click(IDC_SHOW_GRID, &CTamoDlg::OnToggleGrid);
    click(IDC_SHOW_UNDERLAY, &CTamoDlg::OnToggleUnderlay);
    click(IDC_SHOW_PINYIN, &CTamoDlg::OnTogglePinyin);
    click(IDC_PREV, &CTamoDlg::OnPrevLesson);
    click(IDC_NEXT, &CTamoDlg::OnNextLesson);
    click(IDC_CHOOSE_BOOK, &CTamoDlg::OnChooseBook);
    click(IDC_HELP, &CTamoDlg::OnHelpButton);
    click(IDC_DEMO_FIRST, &CTamoDlg::OnDemoFirstToggle);
    click(IDC_DEMO, &CTamoDlg::OnDemonstrate);
    click(IDC_CHECK_EACH, &CTamoDlg::OnCheckEachStrokeToggle);
    click(IDC_HINT, &CTamoDlg::OnHintToggle);
    click(IDC_MUSIC_ON, &CTamoDlg::OnMusicToggle);
    click(IDC_CHANGE_MUSIC, &CTamoDlg::OnChangeMusic);
    click(IDC_CHANGE_THEME, &CTamoDlg::OnChangeTheme);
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
    // 1-2: the controls are bound by the constructor; the icon is the window's.
    setWindowIcon(m_hIcon);
    qApp->installEventFilter(this);

    // 3: cursors.
    m_hCurNormal = AnimatedCursor::Load(QStringLiteral("cur/normal.ani"));
    m_hCurMove = AnimatedCursor::Load(QStringLiteral("cur/move.ani"));
    m_hCurOn = AnimatedCursor::Load(QStringLiteral("cur/on.ani"));
    m_hCurCurrent = m_hCurNormal;
    OnSetCursor();

    // 4: music on; both players closed.
    m_bMusicOn = 1;
    m_musicPlayer.m_bOpen = 0;
    m_effectPlayer.m_bOpen = 0;

    // 5: the program directory is the current directory. A directory that the 128-byte
    // field cannot hold, or that GBK cannot spell, would make every path built from it
    // wrong; "." names the same directory, since it stays current.
    std::memset(m_szAppDir, 0, sizeof m_szAppDir);
    const QString cwdPath = QDir::currentPath();
    QByteArray cwd = Gbk::FromUnicode(cwdPath);
    if (cwd.size() >= static_cast<int>(sizeof m_szAppDir) || Gbk::ToUnicode(cwd) != cwdPath)
        cwd = ".";
    std::memcpy(m_szAppDir, cwd.constData(), static_cast<size_t>(cwd.size()));

    // 6: settings or defaults.
    ApplySettings(ReadSettings());

    // 7: theme bitmap.
    LoadThemeBitmap(m_strThemePath);
    m_bReady = 1;

    // 8: display mode.
    if (m_services.display && m_config.displaySwitch) {
        m_dmSaved = m_services.display->Current();
        if (NeedsDisplaySwitch(m_dmSaved))
            m_bDisplaySwitched = m_services.display->Apply(SwitchedDisplayMode(m_dmSaved));
    }

    // 9: cover the screen. Without a window manager a full-screen request leaves the window
    // small, so the geometry is set explicitly.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect geo = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (m_bDisplaySwitched)
        geo.setSize(QSize(1024, 768)); // the window system reports the new size only later
    const int W = geo.width();
    const int H = geo.height();
    setGeometry(geo.x(), geo.y(), W, H);

    // 10-11: lessons and progress.
    m_nLessonCount = 5;
    m_nSavedIndex = ReadProgress(m_strStoredBookPath);
    if (m_nSavedIndex != 1)
        m_nLessonIndex = 0;

    // 12: layout, character buttons and the current lesson on them.
    LayoutControls(W, H);

    // 13: web panel on its start page.
    CreateWebPanel();

    // 14: music. The feedback sounds are made ready once the window is up.
    m_effectPlayer.m_bOpen = 0;
    if (m_bMusicOn == 1)
        StartBackgroundMusic();
    QMetaObject::invokeMethod(this, &CTamoDlg::PrepareEffects, Qt::QueuedConnection);

    // 15: the first character, loaded alone.
    const QByteArray first = (m_nSavedIndex == -1 || !m_pLessonButtons)
        ? Gbk::FromUtf8("高")
        : QByteArray(m_pLessonButtons[0].m_szHanzi, static_cast<int>(strnlen(m_pLessonButtons[0].m_szHanzi, 3)));
    char buffer[4] = {0, 0, 0, 0};
    std::memcpy(buffer, first.constData(), static_cast<size_t>(std::min<qsizetype>(first.size(), 3)));
    LoadCharacter(buffer);

    // 16-17: caption; the lesson buttons show icons only.
    setWindowTitle(QStringLiteral("Mirelo3.2"));
    m_btnNext.SetShowText(false);
    m_btnPrev.SetShowText(false);

    // 18: speech.
    CreateVoice();

    // 19: start help, once the window is up.
    QMetaObject::invokeMethod(this, [this] { ShowStartHelp(); }, Qt::QueuedConnection);

    // 20: hints.
    if (m_bHint == 1)
        SetTimer(1, 100);

    m_bInitialised = true;
    return true;
}

void CTamoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInitialised)
        OnInitDialog();
}

bool CTamoDlg::eventFilter(QObject* watched, QEvent* event)
{
    return PreTranslateMessage(watched, event) || QDialog::eventFilter(watched, event);
}

bool CTamoDlg::PreTranslateMessage(QObject* target, QEvent* event)
{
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
    if (id == 1)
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
    if (ch == 27 && m_bDragging) {
        // The carry ends where the piece is, as a drop would, with the normal cursor back.
        m_bDragging = 0;
        releaseMouse();
        m_hCurCurrent = m_hCurNormal;
        OnSetCursor();
    }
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

void CTamoDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    m_pPaintDc = &dc;
    if (!m_bInDirectDraw)
        m_directDraws.clear();
    OnEraseBkgnd(dc);
    OnPaint(dc);
    for (auto& draw : m_directDraws)
        draw(dc);
    m_pPaintDc = nullptr;
}

void CTamoDlg::DrawOnWindow(const QRect& bounds, std::function<void(QPainter&)> fn)
{
    if (m_pPaintDc) { // inside painting: draw with the painter in use
        fn(*m_pPaintDc);
        return;
    }
    m_directDraws.push_back(std::move(fn));
    m_bInDirectDraw = true;
    repaint(bounds);
    m_bInDirectDraw = false;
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
    // 1-2: the switches and the progress are saved first.
    m_bReady = 0;
    WriteSettings();
    // 3: hints off.
    KillTimer(1);
    if (m_bDragging) {
        m_bDragging = 0;
        releaseMouse();
    }
    // 4-8: free the pieces, buttons, colours, web panel and outlines.
    delete[] m_pPieces;
    m_pPieces = nullptr;
    delete[] m_pLessonButtons;
    m_pLessonButtons = nullptr;
    delete[] m_pPieceColors;
    m_pPieceColors = nullptr;
    DestroyWebPanel();
    FreeContourList(m_smallOutline.m_pHead);
    FreeContourList(m_largeOutline.m_pHead);
    m_smallOutline = {};
    m_largeOutline = {};
    m_nStrokeCount = 0;
    // 9: music.
    if (m_bMusicOn == 1)
        StopBackgroundMusic();
    // 10: display mode.
    if (m_bDisplaySwitched && m_services.display) {
        m_services.display->Apply(m_dmSaved);
        m_bDisplaySwitched = false;
    }
    // 11-12: hide, credits.
    hide();
    if (!m_services.skipCredits)
        ShowCredits();
    // 13-15: theme bitmap, voice, speech text.
    m_bmpBackground = QPixmap();
    ReleaseVoice();
    delete[] m_pwszSpeech;
    m_pwszSpeech = nullptr;
    // 16: end of the modal run.
    done(1);
}
