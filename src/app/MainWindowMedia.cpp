#include "MainWindow.h"

#include "Gbk.h"


#include <cstdio>
#include <cstring>

namespace {

// Menu 141: the themes pop-up and the music pop-up, items in menu order.
struct MenuEntry {
    int commandId;
    const char* text; // UTF-8
    const char* file; // empty for "其他"
};

constexpr MenuEntry kThemeMenu[] = {
    {32780, "主题1", "/charming1.bmp"},   {32781, "主题2", "/charming2.bmp"},
    {32812, "主题3", "/charming3.bmp"},   {32813, "主题4", "/charming4.bmp"},
    {32814, "主题5", "/charming5.bmp"},   {32815, "主题6", "/charming6.bmp"},
    {32816, "主题7", "/charming7.bmp"},   {32817, "主题8", "/charming8.bmp"},
    {32818, "主题9", "/charming9.bmp"},   {32819, "主题10", "/charming10.bmp"},
    {32786, "其他", ""},
};

constexpr MenuEntry kMusicMenu[] = {
    {32787, "音乐1", "/start1.mp3"},  {32784, "音乐2", "/start2.mp3"},
    {32804, "音乐3", "/start3.mp3"},  {32805, "音乐4", "/start4.mp3"},
    {32806, "音乐5", "/start5.mp3"},  {32807, "音乐6", "/start6.mp3"},
    {32808, "音乐7", "/start7.mp3"},  {32809, "音乐8", "/start8.mp3"},
    {32810, "音乐9", "/start9.mp3"},  {32811, "音乐10", "/start10.mp3"},
    {32785, "其他", ""},
};

template <size_t N>
const MenuEntry* FindEntry(const MenuEntry (&menu)[N], int commandId)
{
    for (const MenuEntry& e : menu)
        if (e.commandId == commandId)
            return &e;
    return nullptr;
}

// A filter of the form "description|pattern|...||" as Qt writes it. The patterns are
// matched without regard to case, as the file system the filter was written for does.
QString QtFilter(const char* filter)
{
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p;
            if (p.toUpper() != p)
                patterns << p.toUpper();
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

// ---- The feedback sounds ----------------------------------------------------------

void MainWindow::PrepareEffects()
{
    // Ready while a mode that answers each stroke with them is on.
    m_media.keepFeedbackReady(m_engine.IsOn(Play::Switch::CheckEachStroke)
                              || m_engine.IsOn(Play::Switch::Writing));
}

// ---- Theme and music menus ------------------------------------------------------------

namespace {

template <size_t N>
int ShowMenu(Dialogs& dialogs, QWidget* parent, const MenuEntry (&menu)[N], QWidget& button)
{
    QList<Dialogs::MenuItem> items;
    for (const MenuEntry& e : menu)
        items.append({e.commandId, QString::fromUtf8(e.text)});
    // Top-left corner at the button's right edge and top edge.
    return dialogs.PopUp(parent, items, button.mapToGlobal(QPoint(button.width(), 0)));
}

QByteArray ChooseFile(Dialogs& dialogs, QWidget* parent, const QByteArray& programDir, const char* filter,
                      const char* defaultSuffix, const char* folder)
{
    Dialogs::FileRequest request;
    request.directory = QString::fromUtf8(Gbk::ToLocalPath(programDir + '/' + folder));
    request.filter = QtFilter(filter);
    request.defaultSuffix = QString::fromLatin1(defaultSuffix);
    return Gbk::FromUnicode(dialogs.OpenFile(parent, request));
}

} // namespace

void MainWindow::OnChangeTheme()
{
    if (const int id = ShowMenu(*m_services.dialogs, this, kThemeMenu, m_btnTheme))
        OnMenuCommand(id);
}

void MainWindow::OnChangeMusic()
{
    if (const int id = ShowMenu(*m_services.dialogs, this, kMusicMenu, m_btnMusic))
        OnMenuCommand(id);
}

void MainWindow::OnMenuCommand(int commandId)
{
    if (commandId == 32786)
        OnThemeOther();
    else if (commandId == 32785)
        OnMusicOther();
    else if (FindEntry(kThemeMenu, commandId))
        OnThemeItem(commandId);
    else if (FindEntry(kMusicMenu, commandId))
        OnMusicItem(commandId);
}

void MainWindow::OnThemeItem(int commandId)
{
    const MenuEntry* e = FindEntry(kThemeMenu, commandId);
    if (!e || !*e->file)
        return;
    m_strThemePath = m_settings.programDir() + "/theme" + Gbk::FromUtf8(e->file);
    ApplyTheme();
}

void MainWindow::OnThemeOther()
{
    const QByteArray path = ChooseFile(*m_services.dialogs, this, m_settings.programDir(), "BMP文件(*.BMP)|*.bmp||", "BMP", "theme");
    if (path.isEmpty())
        return; // cancelled
    m_strThemePath = path;
    ApplyTheme();
}

void MainWindow::ApplyTheme()
{
    m_bmpBackground = QPixmap();
    LoadThemeBitmap(m_strThemePath); // a file that cannot be read leaves no bitmap
    // Everything but the web panel, which paints itself.
    for (const QRect& rc : {m_board.trayArea(), m_board.sampleArea(), m_board.boardArea(), m_rcLabel, m_rcPanel, m_rcPinyin})
        update(rc);
    RefreshButtonBackgrounds();
    m_feedback.stripChanged(); // the frame's colour follows the new theme
}

void MainWindow::OnMusicItem(int commandId)
{
    const MenuEntry* e = FindEntry(kMusicMenu, commandId);
    if (!e || !*e->file)
        return;
    m_media.changeMusic(m_settings.programDir() + "/bmusic" + Gbk::FromUtf8(e->file));
}

void MainWindow::OnMusicOther()
{
    const QByteArray path = ChooseFile(*m_services.dialogs, this, m_settings.programDir(), "mp3文件(*.mp3)|*.mp3||", "mp3", "bmusic");
    if (path.isEmpty())
        return; // cancelled
    m_media.changeMusic(path);
}

void MainWindow::OnMusicToggle()
{
    // The music and the stroke-by-stroke check's sounds are never on together.
    m_engine.Toggle(Play::Switch::Music);
}
