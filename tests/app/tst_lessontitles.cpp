// The textbook lessons as the window names them: the title above the strip, the chooser's
// jump to a textbook lesson, and the reading a lesson teaches on the screen and in the voice.
#include "LessonButton.h"
#include "MainWindow.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "TestSupport.h"
#include "TextbookChooser.h"

#include <QApplication>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// A started window on a copy of the program directory, whose chooser answers with the row of
// the given title below the book of the given title (no lesson: the book itself).
struct Run {
    FakeServices fs;
    std::unique_ptr<MainWindow> dlg;
    QString book, lesson;

    Run()
    {
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        fs.dialogs.run = [this](QDialog& d) {
            auto* chooser = qobject_cast<TextbookChooser*>(&d);
            if (!chooser)
                return 1; // the start help
            chooser->setUp();
            for (int i = 0; i < chooser->m_list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = chooser->m_list->topLevelItem(i);
                if (item->text(0) != book)
                    continue;
                if (lesson.isEmpty())
                    item->setSelected(true);
                for (int j = 0; j < item->childCount(); ++j)
                    item->child(j)->setSelected(!lesson.isEmpty() && item->child(j)->text(0) == lesson);
            }
            chooser->choose();
            return chooser->result();
        };
        dlg->setUp();
        QCoreApplication::processEvents(); // the posted start help
    }
    void choose(const char* bookTitle, const char* lessonTitle)
    {
        book = QString::fromUtf8(bookTitle);
        lesson = QString::fromUtf8(lessonTitle);
        dlg->OnChooseBook();
    }
    QString strip() const
    {
        QStringList t;
        for (int i = 0; i < dlg->lessons().buttonCount(); ++i)
            t << dlg->lessons().button(i).text();
        return t.join(QLatin1Char('|'));
    }
    // The strip's top row, where the title stands, as the window paints it.
    QImage titleRow() const
    {
        const QRect& r = dlg->LabelArea();
        return dlg->grab(QRect(r.left(), r.top(), r.width(), 20)).toImage();
    }
};

} // namespace

class TestLessonTitles : public QObject {
    Q_OBJECT
private slots:
    void jumpLandsOnTheNamedLesson_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("strip");
        QTest::newRow("课文7 妈妈睡了") << QStringLiteral("二年级上册") << QStringLiteral("课文7 妈妈睡了")
                                   << QStringLiteral("课文7 妈妈睡了 1/2") << QStringLiteral("哄|先|闭|脸|沉");
        QTest::newRow("识字2 金木水火土") << QStringLiteral("一年级上册（2016版）") << QStringLiteral("识字2 金木水火土")
                                     << QStringLiteral("识字2 金木水火土") << QStringLiteral("一|二|三|上|");
        QTest::newRow("课文5 影子") << QStringLiteral("一年级上册（2016版）") << QStringLiteral("课文5 影子")
                                << QStringLiteral("课文5 影子") << QStringLiteral("在|后|我|好|");
    }
    void jumpLandsOnTheNamedLesson()
    {
        QFETCH(QString, book);
        QFETCH(QString, lesson);
        QFETCH(QString, title);
        QFETCH(QString, strip);
        ProgramDir dir;
        Run run;
        run.choose(book.toUtf8().constData(), lesson.toUtf8().constData());
        QCOMPARE(run.dlg->lessons().lessonTitle(), title);
        QCOMPARE(run.strip(), strip);
        // The lesson reached is kept for the textbook at once.
        const int32_t reached = run.dlg->lessons().lessonIndex();
        run.choose("基础篇", "");
        run.choose(book.toUtf8().constData(), "");
        QCOMPARE(run.dlg->lessons().lessonIndex(), reached);
    }

    void jumpWithinTheCurrentBook()
    {
        ProgramDir dir;
        Run run;
        run.choose("二年级上册", "课文7 妈妈睡了");
        run.choose("二年级上册", "课文1 小蝌蚪找妈妈");
        QCOMPARE(run.dlg->lessons().lessonIndex(), 0);
        QCOMPARE(run.dlg->lessons().lessonTitle(), QStringLiteral("课文1 小蝌蚪找妈妈 1/2"));
        // The book alone, already current, changes nothing.
        run.dlg->OnNextLesson();
        run.choose("二年级上册", "");
        QCOMPARE(run.dlg->lessons().lessonIndex(), 1);
    }

    // A lesson index longer than its book (the book replaced by a shorter one) cannot send the
    // strip past the book's last lesson.
    void jumpPastAShortenedBookStopsAtItsEnd()
    {
        ProgramDir dir;
        const QString book = dir.file(QStringLiteral("book/二年级上册.txt"));
        QVERIFY(WriteWholeFile(book, Gbk::FromUtf8("两哪宽顶眼\n睛肚皮孩跳\n")));
        Run run;
        run.choose("二年级上册", "课文7 妈妈睡了");
        QCOMPARE(run.dlg->lessons().lessonIndex(), 1);
        QCOMPARE(run.strip(), QStringLiteral("睛|肚|皮|孩|跳"));
    }

    void titleFollowsTheArrows()
    {
        ProgramDir dir;
        Run run;
        run.dlg->resize(1024, 768);
        run.choose("二年级上册", "课文7 妈妈睡了");
        const QImage first = run.titleRow();
        run.dlg->OnNextLesson();
        QCOMPARE(run.dlg->lessons().lessonTitle(), QStringLiteral("课文7 妈妈睡了 2/2"));
        QCOMPARE(run.strip(), QStringLiteral("发|窗|||"));
        const QImage second = run.titleRow();
        QVERIFY(first != second); // "1/2" became "2/2" on the screen
        run.dlg->OnNextLesson();
        QCOMPARE(run.dlg->lessons().lessonTitle(), QStringLiteral("课文8 古诗二首 1/2"));
        run.dlg->OnPrevLesson();
        QCOMPARE(run.dlg->lessons().lessonTitle(), QStringLiteral("课文7 妈妈睡了 2/2"));
        QCOMPARE(run.titleRow(), second);
        // A book without a lesson index has no title.
        run.choose("基础篇", "");
        QCOMPARE(run.dlg->lessons().lessonTitle(), QString());
        QVERIFY(run.titleRow() != second);
    }

    void lessonReadingOnScreenAndInTheVoice()
    {
        ProgramDir dir;
        Run run;
        QVERIFY2(run.dlg->media().voice(), "the voice is needed: espeak-ng-data");
        run.choose("二年级上册", "课文7 妈妈睡了");
        run.dlg->OnNextLesson(); // 发窗
        run.dlg->ChangeCharacter(run.dlg->lessons().button(0).m_szHanzi); // as its button does
        QVERIFY(run.fs.scheduler.RunAll()); // the demonstration, then the voice
        QCOMPARE(Gbk::ToUnicode(run.dlg->Pinyin()), QStringLiteral("fà"));
        QCOMPARE(run.dlg->Tone(), QByteArray("4"));
        QCOMPARE(run.dlg->media().spokenText(), QStringLiteral("fà"));
        // Asked again (the speaker button), it is said the same way.
        run.dlg->media().forgetSpokenText();
        run.dlg->SpeakAgain();
        QCOMPARE(run.dlg->media().spokenText(), QStringLiteral("fà"));
        // The same character outside its lesson has the main reading, and the voice is
        // given the character.
        run.choose("基础篇", "");
        run.dlg->ChangeCharacter(G("发").constData());
        QVERIFY(run.fs.scheduler.RunAll());
        QCOMPARE(Gbk::ToUnicode(run.dlg->Pinyin()), QStringLiteral("fā"));
        QCOMPARE(run.dlg->media().spokenText(), QStringLiteral("发"));
    }
};

MIRELO_TEST_MAIN(TestLessonTitles)
#include "tst_lessontitles.moc"
