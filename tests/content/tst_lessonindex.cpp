// The lesson index beside a textbook and the reading it gives a lesson's character.
#include "Gbk.h"
#include "LessonIndex.h"
#include "LessonReading.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Parses small index texts and checks the titles, textbook lessons and readings that come out,
// then lets LessonReading choose between a lesson's reading and the dictionary's. Program lessons
// are numbered from 0 by their lines, and that number is the key for titles and readings alike.
// Characters and pinyin are passed and returned as GBK while the index text is UTF-8, so the tests
// convert on both sides. Bad input is expected to cost as little as possible: a faulty reading is
// dropped alone, and a faulty line loses its title but keeps its number.
QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// Two textbook lessons: 识字1 in two program lessons, 课文7 in one with two readings.
const char* const kIndex =
    "# 课本的课\n"
    "识字1 春夏秋冬\t1/2\n"
    "识字1 春夏秋冬\t2/2\n"
    "课文7 妈妈睡了\t1/1\t哄 hǒng 3 哄我睡觉\t发 fà 4 头发\n";

} // namespace

// Most tests share kIndex. Tabs part its fields: the title, then part/parts, then any number of
// readings, each a character, its pinyin, its tone and a word, parted by spaces. The line starting
// with # takes no lesson number, so 课文7 is lesson 2.
class TestLessonIndex : public QObject {
    Q_OBJECT
private slots:
    void titles_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("title");
        const QByteArray index(kIndex);
        QTest::newRow("first part") << index << 0 << QStringLiteral("识字1 春夏秋冬 1/2");
        QTest::newRow("second part") << index << 1 << QStringLiteral("识字1 春夏秋冬 2/2");
        QTest::newRow("whole lesson has no part") << index << 2 << QStringLiteral("课文7 妈妈睡了");
        QTest::newRow("past the end") << index << 3 << QString();
        QTest::newRow("negative") << index << -1 << QString();
        QTest::newRow("no index") << QByteArray() << 0 << QString();
        // A line that cannot be read still holds its lesson's place.
        QTest::newRow("unreadable line keeps its place")
            << QByteArray("课文1\tx/2\n课文2\t1/1\n") << 1 << QStringLiteral("课文2");
        QTest::newRow("part beyond parts") << QByteArray("课文1\t3/2\n") << 0 << QString();
        // The carriage return sits at the end of the last field, here "1/1\r", and would spoil the
        // part count if it were not taken off.
        QTest::newRow("carriage returns") << QByteArray("课文1 秋天\t1/1\r\n") << 0
                                          << QStringLiteral("课文1 秋天");
    }
    void titles()
    {
        QFETCH(QByteArray, index);
        QFETCH(int, lesson);
        QFETCH(QString, title);
        QCOMPARE(LessonIndex::Parse(index).Title(lesson), title);
    }

    void readings()
    {
        const LessonIndex index = LessonIndex::Parse(kIndex);
        // The lesson number and the character together select a reading, and a null pointer means
        // that the lesson names none, hence the check before it is used.
        const LessonIndex::Reading* fa = index.ReadingOf(2, G("发"));
        QVERIFY(fa);
        // As the dictionary writes it: the tone-marked letters in GBK.
        QCOMPARE(Gbk::ToUnicode(fa->pinyin), QStringLiteral("fà"));
        QCOMPARE(fa->tone, QByteArray("4"));
        QCOMPARE(fa->word, QStringLiteral("头发"));
        // g is the dictionary's script letter.
        QCOMPARE(Gbk::ToUnicode(index.ReadingOf(2, G("哄"))->pinyin), QStringLiteral("hǒnɡ"));
        QVERIFY(!index.ReadingOf(0, G("发"))); // another lesson's character
        // 睡 stands in the lesson's title but has no reading field, and a title alone gives no
        // reading.
        QVERIFY(!index.ReadingOf(2, G("睡")));
    }

    void malformedReadingsAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("three parts") << QByteArray("发 fà 头发");
        QTest::newRow("two characters") << QByteArray("头发 fà 4 头发");
        QTest::newRow("tone 5") << QByteArray("发 fà 5 头发");
        // The two spaces leave an empty second part. Splitting that dropped empty parts would see
        // three parts instead and hide the missing pinyin.
        QTest::newRow("no pinyin") << QByteArray("发  4 头发");
        QTest::newRow("not in GBK") << QByteArray("发 fȁ 4 头发");
    }
    void malformedReadingsAreLeftOut()
    {
        QFETCH(QByteArray, field);
        // The good reading comes after the bad one on the same line, so giving up at the first
        // fault would lose it.
        const LessonIndex index = LessonIndex::Parse("课文7\t1/1\t" + field + "\t哄 hǒng 3 哄我睡觉\n");
        QVERIFY(!index.ReadingOf(0, G("发")));
        QVERIFY(index.ReadingOf(0, G("哄"))); // the lesson keeps its other readings
        QCOMPARE(index.Title(0), QStringLiteral("课文7"));
    }

    void textbookLessons()
    {
        // Adds program lessons 3 and 4, parts 1 and 2 of 3; the third part is absent, and the two
        // are still grouped as one textbook lesson.
        const LessonIndex index = LessonIndex::Parse(QByteArray(kIndex) + "课文8\t1/3\n课文8\t2/3\n");
        const QList<LessonIndex::TextbookLesson> lessons = index.TextbookLessons();
        // Five program lessons make three textbook lessons, each pointing to its first part: 0, 2
        // and 3.
        QCOMPARE(lessons.size(), 3);
        QCOMPARE(lessons[0].title, QStringLiteral("识字1 春夏秋冬"));
        QCOMPARE(lessons[0].firstLesson, 0);
        QCOMPARE(lessons[1].title, QStringLiteral("课文7 妈妈睡了"));
        QCOMPARE(lessons[1].firstLesson, 2);
        QCOMPARE(lessons[2].firstLesson, 3);
        QVERIFY(LessonIndex::Parse({}).TextbookLessons().isEmpty());
    }

    void pathBesideTheBook_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("index");
        QTest::newRow("txt") << QStringLiteral("/a/book/一年级下册.txt") << QStringLiteral("/a/book/一年级下册.idx");
        QTest::newRow("upper case") << QStringLiteral("/a/B.TXT") << QStringLiteral("/a/B.idx");
        // Only a name ending in .txt, in either case, has an index. Others give an empty path, so
        // that no unrelated file is read.
        QTest::newRow("no txt") << QStringLiteral("/a/B.text") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void pathBesideTheBook()
    {
        QFETCH(QString, book);
        QFETCH(QString, index);
        QCOMPARE(LessonIndex::PathFor(book), index);
    }

    void readsTheFileBesideTheBook()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("书.txt"));
        // A missing index is normal and gives one with no lessons, not an error.
        QCOMPARE(LessonIndex::ForBook(book).Count(), 0); // an old book: no index
        QFile f(dir.filePath(QStringLiteral("书.idx")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kIndex);
        // Closing writes out the buffered text before ForBook reads the file.
        f.close();
        // The same book gave 0 before the file existed, so an earlier miss is not remembered. The
        // # line is not counted.
        QCOMPARE(LessonIndex::ForBook(book).Count(), 3);
        QCOMPARE(LessonIndex::ForBook(book).Title(2), QStringLiteral("课文7 妈妈睡了"));
        // A folder where the index would be is no index.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("夹.idx")));
        QCOMPARE(LessonIndex::ForBook(dir.filePath(QStringLiteral("夹.txt"))).Count(), 0);
    }

    void choice_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("hanzi");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QByteArray>("tone");
        QTest::addColumn<QString>("spoken");
        // The main reading is the dictionary's fā.
        QTest::newRow("lesson's character") << 2 << QStringLiteral("发") << QStringLiteral("fà")
                                            << QByteArray("4") << QStringLiteral("fà");
        // What is shown keeps the dictionary's letter ɡ, but the text to be spoken has the
        // ordinary g.
        QTest::newRow("script g spoken as g") << 2 << QStringLiteral("哄") << QStringLiteral("hǒnɡ")
                                              << QByteArray("3") << QStringLiteral("hǒng");
        // Without a reading from the lesson, the dictionary's pinyin and tone are used and the
        // character itself is spoken, not its pinyin.
        QTest::newRow("another lesson") << 0 << QStringLiteral("发") << QStringLiteral("fā")
                                        << QByteArray("1") << QStringLiteral("发");
        QTest::newRow("no reading named") << 2 << QStringLiteral("睡") << QStringLiteral("fā")
                                          << QByteArray("1") << QStringLiteral("睡");
        QTest::newRow("no such lesson") << 9 << QStringLiteral("发") << QStringLiteral("fā")
                                        << QByteArray("1") << QStringLiteral("发");
    }
    void choice()
    {
        QFETCH(int, lesson);
        QFETCH(QString, hanzi);
        QFETCH(QString, pinyin);
        QFETCH(QByteArray, tone);
        QFETCH(QString, spoken);
        const LessonIndex index = LessonIndex::Parse(kIndex);
        const QByteArray h = Gbk::FromUnicode(hanzi);
        // fā and 1 are handed in as the dictionary's reading for each case, even for 睡, so getting
        // them back shows that the fallback was passed through unchanged.
        const LessonReading::Choice c = LessonReading::Choose(index, lesson, h, G("fā"), "1");
        QCOMPARE(Gbk::ToUnicode(c.pinyin), pinyin);
        QCOMPARE(c.tone, tone);
        QCOMPARE(LessonReading::SpokenText(h, c), spoken);
    }
};

QTEST_GUILESS_MAIN(TestLessonIndex)
#include "tst_lessonindex.moc"
