// Start-up and exit as the lessons see them: the first run, the run after it, a run without
// settings, and a run started from another directory.
#include "CChoiceBook.h"
#include "CTamoDlg.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "LearningRecord.h"
#include "ProgressFile.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One run of the program: start-up, the posted start help, and (on request) the exit.
struct Run {
    FakeServices fs;
    std::unique_ptr<CTamoDlg> dlg;
    QStringList modals;

    Run()
    {
        dlg = std::make_unique<CTamoDlg>(
            fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        dlg->m_runModal = [this](QDialog& d) {
            modals << QString::fromLatin1(d.metaObject()->className());
            return 1;
        };
        dlg->OnInitDialog();
        QCoreApplication::processEvents(); // the posted start help
    }
    QString firstCharacter() const { return Gbk::ToUnicode(QByteArray(dlg->m_szHanzi)); }
    void exit() { dlg->OnExit(); }
};

} // namespace

class TestLessonsStartup : public QObject {
    Q_OBJECT
private slots:
    void firstRunThenSecondRun()
    {
        ProgramDir dir;
        {
            Run first;
            QCOMPARE(first.dlg->m_nSavedIndex, -1);
            QCOMPARE(first.dlg->m_nLessonIndex, 0);
            QCOMPARE(first.modals, QStringList{"CStartHelp"});
            QCOMPARE(first.firstCharacter(), QStringLiteral("高"));
            QVERIFY(first.dlg->m_pLessonButtons);
            QCOMPARE(first.dlg->m_pLessonButtons[0].text(), QStringLiteral("一"));
            QCOMPARE(first.dlg->m_strBookPath,
                     Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/book/基础篇.txt"));
            first.dlg->OnNextLesson();
            first.dlg->OnNextLesson();
            first.dlg->CheckBox(IDC_SHOW_GRID)->click();
            first.exit();
        }
        QCOMPARE(FileBytes(dir.file(QStringLiteral("tamocf.cfg"))).size(), 672);
        QCOMPARE(FileBytes(dir.file(QStringLiteral("xxjd.cfg"))).size(), 132);
        {
            Run second;
            QCOMPARE(second.dlg->m_nSavedIndex, 1);
            QCOMPARE(second.dlg->m_nLessonIndex, 2);
            QVERIFY(second.modals.isEmpty());
            QCOMPARE(second.dlg->m_pLessonButtons[0].text(), QStringLiteral("百"));
            QCOMPARE(second.firstCharacter(), QStringLiteral("百"));
            QVERIFY(!second.dlg->CheckBox(IDC_SHOW_GRID)->isChecked());
            QCOMPARE(second.dlg->m_bShowGrid, 0);
            second.exit();
        }
        // Saving an existing record keeps the file's length.
        QCOMPARE(FileBytes(dir.file(QStringLiteral("xxjd.cfg"))).size(), 132);
    }

    void startWithoutSettingsIgnoresProgress()
    {
        ProgramDir dir;
        const QByteArray book = Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/book/基础篇.txt");
        QCOMPARE(ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")),
                                     ProgressFile::MakeRecord(book, 4)),
                 -1);
        Run run;
        QCOMPARE(run.dlg->m_nSavedIndex, -1);
        QCOMPARE(run.dlg->m_nLessonIndex, 0);
        QCOMPARE(run.firstCharacter(), QStringLiteral("高"));
        QCOMPARE(run.modals, QStringList{"CStartHelp"});
    }

    void filesStayInTheStartDirectory()
    {
        ProgramDir dir;
        {
            Run first;
            first.dlg->OnNextLesson();
            first.exit();
        }
        // Started from a copy elsewhere: that copy's files are read and written.
        const QString firstDir = dir.path();
        ProgramDir other; // a second program directory, now the current one
        for (const QString& f : {QStringLiteral("tamocf.cfg"), QStringLiteral("xxjd.cfg")}) {
            QVERIFY(QFile::copy(dir.file(f), other.file(f)));
            QFile::remove(dir.file(f));
        }
        {
            Run run;
            QCOMPARE(run.dlg->m_szAppDir, Gbk::FromUnicode(other.path()).constData());
            // The settings name the first directory's textbook, whose progress is here.
            QCOMPARE(run.dlg->m_nSavedIndex, 1);
            QCOMPARE(run.dlg->m_nLessonIndex, 1);
            QDir::setCurrent(firstDir); // a file dialog may move the current directory
            run.dlg->OnNextLesson();
            run.exit();
        }
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("tamocf.cfg"))));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("xxjd.cfg"))));
        const QByteArray progress = FileBytes(other.file(QStringLiteral("xxjd.cfg")));
        QCOMPARE(progress.size(), 132);
        QCOMPARE(qFromLittleEndian<qint32>(progress.constData() + 128), 2);
        QCOMPARE(FileBytes(other.file(QStringLiteral("tamocf.cfg"))).size(), 672);
    }

    void reviewBookIsWrittenAnewAtStart()
    {
        ProgramDir dir;
        const qint64 now = FakeClock().now;
        auto add = [&](const char* hanzi, bool ok) {
            LearningRecord record(dir.path());
            LearningRecord::Attempt row;
            row.time = now;
            row.hanzi = Gbk::FromUtf8(hanzi);
            row.ok = ok;
            QVERIFY(record.Add(row));
        };
        add("天", false);
        add("地", false);
        {
            Run first;
            first.dlg->m_runModal = [](QDialog& d) {
                auto& chooser = dynamic_cast<CChoiceBook&>(d);
                chooser.OnInitDialog();
                chooser.m_list->topLevelItem(0)->setSelected(true); // the review book
                chooser.OnOK();
                return chooser.result();
            };
            first.dlg->OnChooseBook();
            QCOMPARE(first.dlg->m_pLessonButtons[1].text(), QStringLiteral("地"));
            first.exit();
        }
        add("天", true);
        add("人", false);
        Run second;
        QCOMPARE(second.dlg->m_strBookPath, Gbk::FromUnicode(dir.path()) + Gbk::FromUtf8("/复习.txt"));
        QCOMPARE(second.dlg->m_pLessonButtons[0].text(), QStringLiteral("地"));
        QCOMPARE(second.dlg->m_pLessonButtons[1].text(), QStringLiteral("人"));
        QCOMPARE(second.dlg->m_pLessonButtons[2].text(), QString());
        QCOMPARE(second.firstCharacter(), QStringLiteral("地"));
    }
};

MIRELO_TEST_MAIN(TestLessonsStartup)
#include "tst_lessons_startup.moc"
