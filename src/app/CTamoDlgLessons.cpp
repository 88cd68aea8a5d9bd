#include "CTamoDlg.h"

#include "CChoiceBook.h"
#include "CMyHtmlView.h"
#include "CStartHelp.h"
#include "Gbk.h"
#include "LessonText.h"
#include "PathRelocation.h"
#include "ProgressFile.h"
#include "ReviewBook.h"
#include "ReviewSchedule.h"
#include "SettingsRecord.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace {

const QByteArray kCaption = QByteArrayLiteral("Mirelo3.2");

QByteArray AppDir(const char (&dir)[128])
{
    return QByteArray(dir, static_cast<int>(strnlen(dir, sizeof dir)));
}

QString LocalFile(const QByteArray& gbkPath)
{
    return QString::fromUtf8(Gbk::ToLocalPath(gbkPath));
}

// A file the program writes for the user. A run that keeps its state apart from its data
// (the installed program, a read-only program directory) has it in its state directory;
// otherwise it lies in the program directory, named as it always was (inProgramDir).
QString StateFileOf(const AppPaths& paths, const char* name, const QString& inProgramDir)
{
    return paths.StateDir() != paths.DataDir() ? paths.StateFile(QLatin1String(name)) : inProgramDir;
}

QRect ToQRect(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

// ---- Lessons ---------------------------------------------------------------------------

int CTamoDlg::LoadLessonLine(int32_t n)
{
    QByteArray entry;
    if (LessonText::ReadEntry(LocalFile(m_strBookPath), n, &entry) != 1)
        return -1;
    if (!m_pLessonButtons)
        return 1;

    const QList<QByteArray> chars = LessonText::Characters(entry, m_nLessonCount);
    m_nFilledButtons = 0;
    for (const QByteArray& ch : chars) {
        CMyButton& button = m_pLessonButtons[m_nFilledButtons];
        const QString text = Gbk::ToUnicode(ch);
        button.setText(text);
        button.setToolTip(Gbk::ToUnicode(Gbk::FromUtf8("学习") + ch + Gbk::FromUtf8("字")));
        std::memset(button.m_szHanzi, 0, sizeof button.m_szHanzi);
        std::memcpy(button.m_szHanzi, ch.constData(), 2);
        ++m_nFilledButtons;
    }
    for (int j = m_nFilledButtons; j < m_nLessonCount; ++j) {
        CMyButton& button = m_pLessonButtons[j];
        button.setText(QString());
        button.setToolTip(QString());
        std::memset(button.m_szHanzi, 0, sizeof button.m_szHanzi);
    }
    return 1;
}

void CTamoDlg::OnPrevLesson()
{
    if (m_nLessonIndex > 0) {
        --m_nLessonIndex;
        m_nFilledButtons = 0;
        LoadLessonLine(m_nLessonIndex);
        update(ToQRect(m_rcLabel));
        // Saved at once: a forced quit or a power cut keeps the lesson reached.
        WriteProgress();
    } else {
        m_services.messages->Show(this, Gbk::FromUtf8("已到头了"), kCaption);
    }
}

void CTamoDlg::OnNextLesson()
{
    // No lesson lies beyond the largest lesson number (whose increment would overflow).
    if (m_nLessonIndex < INT32_MAX) {
        ++m_nLessonIndex;
        m_nFilledButtons = 0;
        if (LoadLessonLine(m_nLessonIndex) != -1) {
            update(ToQRect(m_rcLabel));
            WriteProgress();
            return;
        }
        --m_nLessonIndex;
    }
    m_services.messages->Show(this, Gbk::FromUtf8("后面没有了"), kCaption);
}

void CTamoDlg::OnChooseBook()
{
    CChoiceBook chooser(this);
    chooser.m_pMessages = m_services.messages;
    std::memcpy(chooser.m_szBookDir, m_szAppDir, sizeof m_szAppDir);
    chooser.m_szBookDir[sizeof chooser.m_szBookDir - 1] = 0;
    const auto [reviewPath, reviewTitle] = UpdateReviewBook(m_strBookPath);
    chooser.m_reviewBook = {reviewPath, reviewTitle};
    const int result = m_services.dialogs->Run(chooser);
    if (result != CChoiceBook::kOK || chooser.m_strBookPath == m_strBookPath)
        return;

    WriteProgress(m_strBookPath, m_nLessonIndex);
    m_strBookPath = chooser.m_strBookPath;
    if (ReadProgress(m_strBookPath) != 1)
        m_nLessonIndex = 0;
    LoadLessonLine(m_nLessonIndex);
    update(ToQRect(m_rcLabel));
    update(ToQRect(m_rcPinyin));
    // The textbook lives in the settings file: both are saved at once.
    WriteSettings();
}

// ---- Learning record and review book ---------------------------------------------------

QString CTamoDlg::StateFile(const char* name) const
{
    return StateFileOf(m_paths, name, LocalFile(AppDir(m_szAppDir) + '/' + name));
}

QByteArray CTamoDlg::StateFolder() const
{
    return m_paths.StateDir() != m_paths.DataDir() ? Gbk::FromUnicode(m_paths.StateDir()) : AppDir(m_szAppDir);
}

LearningRecord& CTamoDlg::Record()
{
    if (!m_pRecord)
        m_pRecord = std::make_unique<LearningRecord>(LocalFile(StateFolder()));
    return *m_pRecord;
}

void CTamoDlg::CheckRecordLater()
{
    // On a thread of its own, a while after start-up: the check reads the whole file.
    QTimer::singleShot(kRecordCheckDelayMs, this, [this] {
        const QString path = LocalFile(StateFolder()) + QLatin1Char('/') + QString::fromLatin1(LearningRecord::kFileName);
        if (!QFileInfo::exists(path))
            return;
        auto* watcher = new QFutureWatcher<QString>(this);
        connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
            const QString problem = watcher->result();
            watcher->deleteLater();
            if (!problem.isEmpty() && problem != QLatin1String("ok"))
                Record().StartFreshAfter(problem);
        });
        watcher->setFuture(QtConcurrent::run(&LearningRecord::QuickCheck, path));
    });
}

QDate CTamoDlg::Today() const
{
    return QDateTime::fromSecsSinceEpoch(m_services.clock->Now()).date();
}

std::pair<QByteArray, QString> CTamoDlg::UpdateReviewBook(const QByteArray& shownBook)
{
    const QByteArray folder = StateFolder();
    ReviewBook::Book book = ReviewBook::Current(folder);
    if (book.path != shownBook) {
        QList<QByteArray> due;
        for (const ReviewSchedule::DueCharacter& c : Record().Due(Today()))
            due.append(c.hanzi);
        book = ReviewBook::Refresh(folder, due, StateFile("xxjd.cfg"));
    }
    return {book.path, ReviewBook::Title(book)};
}

// ---- Progress --------------------------------------------------------------------------

int CTamoDlg::ReadProgress(const QByteArray& bookPath)
{
    if (!ProgressFile::Fits(bookPath))
        return -1;
    ProgressRecord record = ProgressFile::MakeRecord(bookPath, 0);
    const QString file = StateFile("xxjd.cfg");
    int found = ProgressFile::Read(file, record);
    if (found != 1)
        found = PathRelocation::ReadMovedProgress(file, bookPath, AppDir(m_szAppDir), &record.nLesson);
    if (found == 1)
        m_nLessonIndex = LessonText::ClampLesson(record.nLesson, LessonText::EntryCount(LocalFile(bookPath)));
    return found;
}

int CTamoDlg::WriteProgress(const QByteArray& bookPath, int32_t lesson)
{
    // A path the record cannot hold is not stored: cut, it would name another file.
    if (!ProgressFile::Fits(bookPath))
        return -1;
    const QString file = StateFile("xxjd.cfg");
    return ProgressFile::Write(file, ProgressFile::MakeRecord(bookPath, lesson));
}

// ---- Settings --------------------------------------------------------------------------

bool CTamoDlg::ReadSettings()
{
    SettingsRecord record = SettingsFile::Empty();
    const QString file = StateFileOf(m_paths, "tamocf.cfg", QStringLiteral("tamocf.cfg"));
    const bool read = SettingsFile::Read(file, record);
    m_settingsRecord = SettingsFile::ToBytes(record);
    return read;
}

void CTamoDlg::ApplySettings(bool fromFile)
{
    const SettingsRecord record = SettingsFile::FromBytes(m_settingsRecord);
    if (fromFile) {
        // Paths of a program directory that has moved are read from the current one.
        const SettingsPaths p = PathRelocation::Relocate(SettingsFile::Paths(record), AppDir(m_szAppDir));
        m_strThemePath = p.theme;
        m_strMusicPath = p.music;
        m_strErrorSound = p.errorSound;
        m_strRightSound = p.rightSound;
        m_strBookPath = p.book;
        m_strStoredBookPath = p.book;
    } else {
        const SettingsPaths d = SettingsFile::Defaults(AppDir(m_szAppDir));
        m_strBookPath = d.book;
        m_strThemePath = d.theme;
        m_strMusicPath = d.music;
        m_strRightSound = d.rightSound;
        m_strErrorSound = d.errorSound;
        m_strStoredBookPath.clear();
    }
    // A switch and its check box always take the same state.
    for (const ControlRow& row : ControlTable::All())
        if (row.recordField)
            SetSwitchState(row.switchId, fromFile ? SettingsFile::IsOn(record.*row.recordField) : row.defaultOn);
}

int CTamoDlg::WriteSettings()
{
    const QByteArray appDir = AppDir(m_szAppDir);
    SettingsRecord record = SettingsFile::Empty();
    for (const ControlRow& row : ControlTable::All()) {
        if (!row.recordField)
            continue;
        QCheckBox* box = CheckBox(row.id);
        record.*row.recordField = box && box->isChecked() ? 1 : 0;
    }
    // A path the field cannot hold is replaced by that field's default, never cut.
    SettingsFile::SetPaths(record,
                           {m_strThemePath, m_strMusicPath, m_strRightSound, m_strErrorSound,
                            m_strBookPath},
                           SettingsFile::Defaults(appDir));

    const QString file = StateFile("tamocf.cfg");
    if (!SettingsFile::Write(file, record)) {
        Tell(QByteArrayLiteral("can't open zhe file"));
        return -1;
    }
    WriteProgress(m_strBookPath, m_nLessonIndex);
    return 0;
}

// ---- Start help ------------------------------------------------------------------------

void CTamoDlg::ShowStartHelpAfterPanel()
{
    // The panel's first page needs this thread for a few steps; the help's making and
    // drawing held them up by tens of milliseconds, so the help comes right after instead.
    // A window not shown (a test) paints no page.
    if (m_nSavedIndex != -1 || HasExited())
        return;
    if (!isVisible() || !m_pWebView || m_pWebView->FirstPageSettled()) {
        ShowStartHelp();
        return;
    }
    auto shown = std::make_shared<bool>(false);
    const auto show = [this, shown] {
        if (*shown || HasExited())
            return;
        *shown = true;
        ShowStartHelp();
    };
    connect(m_pWebView, &CMyHtmlView::firstPageSettled, this, show);
    QTimer::singleShot(kStartHelpLatestMs, this, show);
}

void CTamoDlg::ShowStartHelp()
{
    if (m_nSavedIndex != -1)
        return;
    CStartHelp help(this, m_services.browser);
    m_services.dialogs->Run(help);
}
