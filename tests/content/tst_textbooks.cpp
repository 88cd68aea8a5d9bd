// The textbooks and the help text of the assembled program directory.
#include "Gbk.h"
#include "HelpText.h"
#include "InstallConfig.h"
#include "LessonIndex.h"
#include "LessonText.h"
#include "OutlineSource.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSet>
#include <QtTest>

#include <vector>

namespace {

QString BookDir() { return QStringLiteral(MIRELO_PROGRAM_DIR "/book"); }

QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsGb2312Hanzi(const QByteArray& c)
{
    if (c.size() != 2)
        return false;
    const auto lead = static_cast<unsigned char>(c[0]);
    const auto trail = static_cast<unsigned char>(c[1]);
    return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE
        && !(lead == 0xD7 && trail >= 0xFA); // D7FA..D7FE are unassigned
}

// The textbook lessons of a reviewed 写字表 file: (lesson name, its characters in GBK).
QList<QPair<QString, QByteArray>> TextbookLessons(const QString& path)
{
    QList<QPair<QString, QByteArray>> lessons;
    for (const QByteArray& line : Content(path).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2)
            lessons.append({QString::fromUtf8(f[0]), Gbk::FromUtf8(f[1].constData())});
    }
    return lessons;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QStringList Textbooks()
{
    return QDir(QStringLiteral(MIRELO_SOURCE_DIR "/data/textbooks"))
        .entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
}

} // namespace

class TestTextbooks : public QObject {
    Q_OBJECT
    StrokeOrderDb m_orders;
private slots:
    void initTestCase() { RegisterTestFonts(); }

    // Every book the chooser lists: not empty, each lesson one to five characters and nothing
    // else (every byte is shown), each a GB2312 hanzi, none taught twice in one book.
    void books_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList books = QDir(BookDir()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QStringList expected{QStringLiteral("基础篇.txt")};
        for (const QString& tsv : Textbooks())
            expected << tsv.chopped(4) + QStringLiteral(".txt");
        QCOMPARE(QSet<QString>(books.begin(), books.end()),
                 QSet<QString>(expected.begin(), expected.end()));
        for (const QString& book : books)
            QTest::newRow(book.toUtf8().constData()) << book;
    }
    void books()
    {
        QFETCH(QString, file);
        const QList<QByteArray> entries = LessonText::Entries(Content(BookDir() + QLatin1Char('/') + file));
        QVERIFY(!entries.isEmpty());
        QSet<QByteArray> seen;
        for (const QByteArray& entry : entries) {
            const QString shown = Gbk::ToUnicode(entry);
            const QList<QByteArray> chars = LessonText::Characters(entry, 5);
            QVERIFY2(!chars.isEmpty() && entry.size() == 2 * chars.size(), qPrintable(shown));
            for (const QByteArray& c : chars) {
                QVERIFY2(IsGb2312Hanzi(c), qPrintable(shown));
                QVERIFY2(!seen.contains(c), qPrintable(Gbk::ToUnicode(c)));
                seen.insert(c);
            }
        }
    }

    // A textbook's program lessons are its textbook lessons cut into pieces of five: read in
    // order they give back every textbook lesson, and no program lesson holds characters of two.
    void textbookLessonsStayWhole_data()
    {
        QTest::addColumn<QString>("tsv");
        QVERIFY(!Textbooks().isEmpty());
        for (const QString& tsv : Textbooks())
            QTest::newRow(tsv.toUtf8().constData()) << tsv;
    }
    void textbookLessonsStayWhole()
    {
        QFETCH(QString, tsv);
        const auto lessons = TextbookLessons(QStringLiteral(MIRELO_SOURCE_DIR "/data/textbooks/") + tsv);
        QVERIFY(!lessons.isEmpty());
        const QList<QByteArray> entries =
            LessonText::Entries(Content(BookDir() + QLatin1Char('/') + tsv.chopped(4) + QStringLiteral(".txt")));
        qsizetype next = 0;
        for (const auto& [name, chars] : lessons) {
            QByteArray rebuilt;
            while (rebuilt.size() < chars.size() && next < entries.size()) {
                const QByteArray& entry = entries[next++];
                QVERIFY2(entry.size() <= 10, qPrintable(Gbk::ToUnicode(entry)));
                QVERIFY2(chars.mid(rebuilt.size()).startsWith(entry),
                         qPrintable(name + QStringLiteral(": ") + Gbk::ToUnicode(entry)));
                rebuilt += entry;
            }
            QVERIFY2(rebuilt == chars, qPrintable(name));
        }
        QCOMPARE(next, entries.size());
    }

    // The first book: only characters of the grade 1-2 lists, and none of more than ten strokes
    // in its first half.
    void foundationBookStartsEasy()
    {
        QSet<QByteArray> grades12;
        for (const QString& tsv : Textbooks())
            if (tsv.startsWith(QStringLiteral("一年级")) || tsv.startsWith(QStringLiteral("二年级")))
                for (const auto& lesson : TextbookLessons(QStringLiteral(MIRELO_SOURCE_DIR "/data/textbooks/") + tsv))
                    for (qsizetype i = 0; i + 1 < lesson.second.size(); i += 2)
                        grades12.insert(lesson.second.mid(i, 2));
        QVERIFY(!grades12.isEmpty());
        const QByteArray password =
            InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
        const QList<QByteArray> entries = LessonText::Entries(Content(BookDir() + QStringLiteral("/基础篇.txt")));
        QVERIFY(entries.size() >= 2);
        for (qsizetype n = 0; n < entries.size(); ++n) {
            for (const QByteArray& c : LessonText::Characters(entries[n], 5)) {
                QVERIFY2(grades12.contains(c), qPrintable(Gbk::ToUnicode(c)));
                if (2 * n >= entries.size())
                    continue;
                const StrokeOrderDb::Result r =
                    m_orders.Read(QByteArray(MIRELO_PROGRAM_DIR "/hz.mdb"), password, c);
                QVERIFY2(r.order.split(',').size() <= 10, qPrintable(Gbk::ToUnicode(c)));
            }
        }
    }

    void everyCharacterHasAGlyph()
    {
        // The stroke font must cut every textbook character into pieces.
        const QStringList books = QDir(BookDir()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(!books.isEmpty());
        for (const QString& book : books) {
            for (const QByteArray& entry : LessonText::Entries(Content(BookDir() + '/' + book))) {
                for (const QByteArray& c : LessonText::Characters(entry, 5)) {
                    const uint16_t code = static_cast<uint16_t>(
                        (static_cast<unsigned char>(c[0]) << 8) | static_cast<unsigned char>(c[1]));
                    long error = 0;
                    QVERIFY2(!OutlineSource::Shared().Outline(code, 180, error).empty(),
                             qPrintable(Gbk::ToUnicode(c) + " in " + book));
                }
            }
        }
    }

    void everyCharacterHasAStrokeOrder()
    {
        const QByteArray password =
            InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
        const QByteArray db = Gbk::FromUnicode(QStringLiteral(MIRELO_PROGRAM_DIR "/hz.mdb"));
        const QStringList books = QDir(BookDir()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(!books.isEmpty());
        for (const QString& book : books) {
            for (const QByteArray& entry : LessonText::Entries(Content(BookDir() + '/' + book))) {
                for (const QByteArray& c : LessonText::Characters(entry, 5)) {
                    const StrokeOrderDb::Result r = m_orders.Read(db, password, c);
                    QVERIFY2(r.status == StrokeOrderDb::Result::Found && !r.order.isEmpty(),
                             qPrintable(Gbk::ToUnicode(c) + " in " + book + ": "
                                        + QString::fromUtf8(r.error)));
                }
            }
        }
    }

    // Each textbook's lesson index has a line for every program lesson, titled with its
    // textbook lesson, and names the textbook lessons in the book's order.
    void everyLessonHasItsTitle_data() { textbookLessonsStayWhole_data(); }
    void everyLessonHasItsTitle()
    {
        QFETCH(QString, tsv);
        const QString book = BookDir() + QLatin1Char('/') + tsv.chopped(4) + QStringLiteral(".txt");
        const LessonIndex index = LessonIndex::ForBook(book);
        const int count = static_cast<int>(LessonText::Entries(Content(book)).size());
        QCOMPARE(index.Count(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY2(!index.Title(i).isEmpty(), qPrintable(QString::number(i)));
        QStringList names, titles;
        for (const auto& lesson : TextbookLessons(QStringLiteral(MIRELO_SOURCE_DIR "/data/textbooks/") + tsv))
            names << lesson.first;
        for (const LessonIndex::TextbookLesson& lesson : index.TextbookLessons())
            titles << lesson.title;
        QCOMPARE(titles, names);
    }

    // The build's book check stops on a lesson index that lost a title or a lesson reading, or
    // names a reading the dictionary does not have; the books as built pass it.
    void bookCheckStops_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("fault");
        QTest::newRow("as built") << QByteArray() << QByteArray() << QString();
        QTest::newRow("no lesson reading") << QByteArray("\t发 fà 4 头发") << QByteArray()
                                           << QStringLiteral("发 has the readings fā fà");
        QTest::newRow("a reading the dictionary lacks") << QByteArray("发 fà 4") << QByteArray("发 fǎ 3")
                                                        << QStringLiteral("发 fǎ (头发) is not a reading");
        QTest::newRow("no title") << QByteArray("课文7 妈妈睡了\t2/2") << QByteArray("\t2/2")
                                  << QStringLiteral("no title or part");
    }
    void bookCheckStops()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString name = QStringLiteral("二年级上册");
        QByteArray index = Content(BookDir() + QLatin1Char('/') + name + QStringLiteral(".idx"));
        if (!from.isEmpty()) {
            QVERIFY(index.contains(from));
            index.replace(from, to);
        }
        QVERIFY(QFile::copy(BookDir() + QLatin1Char('/') + name + QStringLiteral(".txt"),
                            dir.filePath(name + QStringLiteral(".txt"))));
        QVERIFY(WriteFile(dir.filePath(name + QStringLiteral(".idx")), index));
        const QString chardata = QStringLiteral(MIRELO_BINARY_DIR "/chardata/");
        QProcess check;
        check.setWorkingDirectory(QStringLiteral(MIRELO_SOURCE_DIR "/tools/chardata"));
        check.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("check_books.py"), dir.path(),
                     QStringLiteral(MIRELO_PROGRAM_DIR "/fonts/MireloStrokeKai.ttf"),
                     chardata + QStringLiteral("stroke-order.tsv"), chardata + QStringLiteral("pinyin151.txt"),
                     QStringLiteral(MIRELO_SOURCE_DIR "/data/pinyin-main-readings.tsv"),
                     chardata + QStringLiteral("independent.tsv"), dir.filePath(QStringLiteral("stamp"))});
        QVERIFY(check.waitForFinished(60000));
        const QString errors = QString::fromUtf8(check.readAllStandardError());
        QCOMPARE(check.exitCode() != 0, !fault.isEmpty());
        QVERIFY2(errors.contains(fault), qPrintable(errors));
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("stamp"))), fault.isEmpty());
    }

    // The build stops on a 写字表 file that does not hold the total its first comment line states
    // (the figure of the list it was transcribed from), or that teaches a character twice.
    void textbookToolStops_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fault");
        const QByteArray lessons = "阅读1 找春天\t冲寻眉\n语文园地一\t剧场\n";
        QTest::newRow("its total") << "# 写字表 5 字\n" + lessons << QString();
        QTest::newRow("one more than the list") << "# 写字表 6 字\n" + lessons
                                                << QStringLiteral("5 characters, the 写字表 states 6");
        QTest::newRow("one fewer than the list") << "# 写字表 4 字\n" + lessons
                                                 << QStringLiteral("5 characters, the 写字表 states 4");
        QTest::newRow("no total") << lessons << QStringLiteral("must state the total");
        QTest::newRow("a character twice") << QByteArray("# 写字表 5 字\n阅读1\t冲寻眉\n语文园地一\t剧寻\n")
                                           << QStringLiteral("'寻' already in line 2");
    }
    void textbookToolStops()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("课本.tsv")), file));
        QProcess tool;
        tool.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(MIRELO_SOURCE_DIR "/tools/make_content.py"), QStringLiteral("textbook"),
                    dir.filePath(QStringLiteral("课本.tsv")), dir.filePath(QStringLiteral("课本.txt")),
                    QStringLiteral(MIRELO_SOURCE_DIR "/data/lesson-readings.tsv")});
        QVERIFY(tool.waitForFinished(60000));
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode() != 0, !fault.isEmpty());
        QVERIFY2(errors.contains(fault), qPrintable(errors));
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("课本.txt"))), fault.isEmpty());
        if (fault.isEmpty())
            QCOMPARE(LessonText::Entries(Content(dir.filePath(QStringLiteral("课本.txt")))).size(), 2);
    }

    void helpTextFitsAndHasOneAddress()
    {
        const QByteArray content = Content(QStringLiteral(MIRELO_PROGRAM_DIR "/首页帮助.txt"));
        QVERIFY(!content.isEmpty());
        const QByteArray text = HelpText::Collect(content);
        // Nothing is cut: every word of the file is shown.
        QCOMPARE(text.count('\n'), LessonText::Entries(content).size() + 1);
        int links = 0;
        for (const QString& line : Gbk::ToUnicode(text).split(QLatin1Char('\n')))
            for (const HelpText::Span& s : HelpText::Spans(line))
                links += s.isLink ? 1 : 0;
        QCOMPARE(links, 1);
    }
};

QTEST_APPLESS_MAIN(TestTextbooks)
#include "tst_textbooks.moc"
