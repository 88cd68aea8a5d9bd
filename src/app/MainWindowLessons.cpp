#include "MainWindow.h"
#include "ProgramCaption.h"

#include "TextbookChooser.h"
#include "WebPanel.h"
#include "ScaledWidgets.h"
#include "StartHelp.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "LessonText.h"
#include "ReviewBook.h"
#include "ReviewSchedule.h"
#include "SettingsRecord.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const QByteArray kCaption = QByteArrayLiteral(MIRELO_CAPTION);

QString LocalFile(const QByteArray& gbkPath)
{
    return QString::fromUtf8(Gbk::ToLocalPath(gbkPath));
}

} // namespace

// ---- Lessons ---------------------------------------------------------------------------

void MainWindow::OnPrevLesson()
{
    if (m_lessons.previous()) {
        update(m_rcLabel);
        // Saved at once: a forced quit or a power cut keeps the lesson reached.
        WriteProgress();
    } else {
        m_services.messages->Show(this, Gbk::FromUtf8("已到头了"), kCaption);
    }
}

void MainWindow::OnNextLesson()
{
    if (m_lessons.next()) {
        update(m_rcLabel);
        WriteProgress();
        return;
    }
    m_services.messages->Show(this, Gbk::FromUtf8("后面没有了"), kCaption);
}

void MainWindow::OnChooseBook()
{
    TextbookChooser chooser(this);
    chooser.m_pMessages = m_services.messages;
    const QByteArray& dir = m_settings.programDir();
    std::memset(chooser.m_szBookDir, 0, sizeof chooser.m_szBookDir);
    std::memcpy(chooser.m_szBookDir, dir.constData(),
                static_cast<size_t>(std::min<qsizetype>(dir.size(), sizeof chooser.m_szBookDir - 1)));
    chooser.m_reviewBook = UpdateReviewBook(m_lessons.bookPath());
    const int result = m_services.dialogs->Run(chooser);
    const bool jump = chooser.m_nLesson >= 0; // a textbook lesson chosen, not the book alone
    if (result != TextbookChooser::kOK || (chooser.m_strBookPath == m_lessons.bookPath() && !jump))
        return;

    if (chooser.m_strBookPath != m_lessons.bookPath()) {
        WriteProgress();
        m_lessons.setBookPath(chooser.m_strBookPath);
        if (ReadProgress(m_lessons.bookPath()) != 1)
            m_lessons.setLessonIndex(0);
    }
    // An index that outlived its book names no lesson beyond the book's last.
    if (jump)
        m_lessons.setLessonIndex(
            LessonText::ClampLesson(chooser.m_nLesson, LessonText::EntryCount(LocalFile(m_lessons.bookPath()))));
    m_lessons.loadLesson();
    if (jump)
        WriteProgress();
    update(m_rcLabel);
    update(m_rcPinyin);
    // The textbook lives in the settings file: both are saved at once.
    WriteSettings();
}

// ---- Review book -----------------------------------------------------------------------

void MainWindow::CheckRecordLater()
{
    // On a thread of its own, a while after start-up: the check reads the whole file.
    QTimer::singleShot(kRecordCheckDelayMs, this, [this] {
        const QString path = LocalFile(m_settings.stateFolder()) + QLatin1Char('/') + QString::fromLatin1(LearningRecord::kFileName);
        if (!QFileInfo::exists(path))
            return;
        auto* watcher = new QFutureWatcher<QString>(this);
        connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
            const QString problem = watcher->result();
            watcher->deleteLater();
            if (!problem.isEmpty() && problem != QLatin1String("ok"))
                m_settings.learningRecord().StartFreshAfter(problem);
        });
        watcher->setFuture(QtConcurrent::run(&LearningRecord::QuickCheck, path));
    });
}

QDate MainWindow::Today() const
{
    return QDateTime::fromSecsSinceEpoch(m_services.clock->Now()).date();
}

TextbookChooser::ListedBook MainWindow::UpdateReviewBook(const QByteArray& shownBook)
{
    const QByteArray folder = m_settings.stateFolder();
    ReviewBook::Book book = ReviewBook::Current(folder);
    if (book.path != shownBook) {
        QList<QByteArray> due;
        for (const ReviewSchedule::DueCharacter& c : m_settings.learningRecord().Due(Today()))
            due.append(c.hanzi);
        FileError error;
        book = ReviewBook::Refresh(folder, due, m_settings.stateFile("xxjd.cfg"), &error);
        m_settings.tellSaveFailed(LocalFile(book.path), error);
    }
    return {book.path, ReviewBook::Title(book), book.characters == 0};
}

// ---- Progress --------------------------------------------------------------------------

int MainWindow::ReadProgress(const QByteArray& bookPath)
{
    int32_t lesson = 0;
    const int found = m_settings.readProgress(bookPath, &lesson);
    if (found == 1)
        m_lessons.setLessonIndex(LessonText::ClampLesson(lesson, LessonText::EntryCount(LocalFile(bookPath))));
    return found;
}

ProgressFile::WriteResult MainWindow::WriteProgress(const QByteArray& bookPath, int32_t lesson)
{
    const ProgressFile::WriteResult result = m_settings.writeProgress(bookPath, lesson);
    if (result == ProgressFile::WriteResult::Failed)
        std::fprintf(stderr, "mirelo: the lesson reached in %s could not be saved in %s\n",
                     Gbk::ToUnicode(bookPath).toUtf8().constData(),
                     QFile::encodeName(m_settings.stateFile("xxjd.cfg")).constData());
    return result;
}

// ---- Settings --------------------------------------------------------------------------

void MainWindow::ApplySettings(bool fromFile)
{
    const SettingsRecord record = m_settings.record();
    if (fromFile) {
        // Paths of a program directory that has moved are read from the current one.
        const SettingsPaths p = m_settings.storedPaths();
        m_strThemePath = p.theme;
        m_media.setMusicFile(p.music);
        m_media.setFeedbackFiles(p.rightSound, p.errorSound);
        m_lessons.setBookPath(p.book);
        m_settings.setStoredBookPath(p.book);
    } else {
        const SettingsPaths d = m_settings.defaultPaths();
        m_lessons.setBookPath(d.book);
        m_strThemePath = d.theme;
        m_media.setMusicFile(d.music);
        m_media.setFeedbackFiles(d.rightSound, d.errorSound);
        m_settings.setStoredBookPath({});
    }
    // A switch and its check box always take the same state.
    for (const ControlRow& row : ControlTable::All())
        if (row.recordField)
            SetSwitchState(row.switchId, fromFile ? SettingsFile::IsOn(record.*row.recordField) : row.defaultOn);
}

int MainWindow::WriteSettings()
{
    SettingsRecord record = SettingsFile::Empty();
    for (const ControlRow& row : ControlTable::All()) {
        if (!row.recordField)
            continue;
        QCheckBox* box = CheckBox(row.id);
        record.*row.recordField = box && box->isChecked() ? 1 : 0;
    }
    // A path the field cannot hold is replaced by that field's default, never cut.
    const SettingsPaths paths{m_strThemePath, m_media.musicFile(), m_media.rightFile(),
                              m_media.errorFile(), m_lessons.bookPath()};
    FileError error;
    if (!m_settings.write(record, paths, &error)) {
        // A file that cannot even be created has its own old message; a write that fails
        // later (a full disk) or a refused path says what happened.
        const bool notCreated = error.kind == FileError::Kind::Missing
            || (error.kind == FileError::Kind::System
                && (error.code == EACCES || error.code == EPERM || error.code == EROFS || error.code == ENOTDIR));
        if (notCreated)
            Tell(QByteArrayLiteral("can't open zhe file"));
        else
            m_settings.tellSaveFailed(m_settings.stateFile("tamocf.cfg"), error);
        return -1;
    }
    WriteProgress();
    return 0;
}

// ---- Start help ------------------------------------------------------------------------

void MainWindow::ShowStartHelpAfterPanel()
{
    // The panel's first page needs this thread for a few steps; the help's making and
    // drawing held them up by tens of milliseconds, so the help comes right after instead.
    // A window not shown (a test) paints no page.
    if (m_nSavedIndex != -1 || HasExited())
        return;
    if (!isVisible() || !m_web.panel() || m_web.panel()->FirstPageSettled()) {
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
    // Queued: the help's modal run must not happen inside the panel's signal, which a
    // failed load sends from within the web engine's own callback (the engine would wait on
    // it while the help is open), and whose sender the exit sequence deletes.
    connect(m_web.panel(), &WebPanel::firstPageSettled, this, show, Qt::QueuedConnection);
    QTimer::singleShot(kStartHelpLatestMs, this, show);
}

void MainWindow::ShowStartHelp()
{
    if (m_nSavedIndex != -1)
        return;
    StartHelp help(this, m_services.browser);
    ScaledWidgets::Scale(help, m_design);
    m_services.dialogs->Run(help);
}
