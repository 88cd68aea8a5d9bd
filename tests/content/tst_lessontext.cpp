// Lesson entries of a textbook and the characters they put on the buttons.
#include "Gbk.h"
#include "LessonText.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// The characters as one UTF-8 string separated by "|".
QString Joined(const QList<QByteArray>& chars)
{
    QStringList parts;
    for (const QByteArray& c : chars)
        parts << Gbk::ToUnicode(c);
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestLessonText : public QObject {
    Q_OBJECT
private slots:
    void characters_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four") << G("大小多少") << QStringLiteral("大|小|多|少");
        QTest::newRow("three") << G("上中下") << QStringLiteral("上|中|下");
        QTest::newRow("seven show five") << G("一二三四五六七") << QStringLiteral("一|二|三|四|五");
        QTest::newRow("number and full stop skipped") << G("1.天地人") << QStringLiteral("天|地|人");
        QTest::newRow("ascii between characters") << G("天1地") << QStringLiteral("天|地");
        QTest::newRow("digits only") << QByteArray("123") << QString();
        // GBK characters outside the lesson range go as a whole: their second byte never
        // starts a character.
        QTest::newRow("low lead byte passed over") << QByteArray("\x81\x40") + G("人")
                                                   << QStringLiteral("人");
        QTest::newRow("仮高人") << QByteArray("\x81\xA2") + G("高人") << QStringLiteral("高|人");
        QTest::newRow("0xFE lead") << QByteArray("\xFE\xC1") + G("高人") << QStringLiteral("高|人");
        QTest::newRow("two of them between") << G("天") + QByteArray("\xA0\xA1\x90\xFD") + G("地")
                                             << QStringLiteral("天|地");
        // A lead byte without a second byte of GBK goes alone.
        QTest::newRow("lead byte before a digit") << QByteArray("\x81") + "1" + G("高")
                                                  << QStringLiteral("高");
        QTest::newRow("lead byte before 0x7F") << QByteArray("\x81\x7F") + G("高人")
                                               << QStringLiteral("高|人");
        QTest::newRow("half a character at the end") << G("天") + QByteArray("\xCC")
                                                     << QStringLiteral("天");
    }
    void characters()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        QCOMPARE(Joined(LessonText::Characters(entry, 5)), expected);
    }

    void leadBytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("lead");
        QTest::newRow("0xA0") << 0xA0 << false;
        QTest::newRow("0xA1") << 0xA1 << true;
        QTest::newRow("0xFD") << 0xFD << true;
        QTest::newRow("0xFE") << 0xFE << false;
        QTest::newRow("digit") << int('1') << false;
    }
    void leadBytes()
    {
        QFETCH(int, byte);
        QFETCH(bool, lead);
        QCOMPARE(LessonText::IsLeadByte(static_cast<unsigned char>(byte)), lead);
    }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank lines are no lesson")
            << G("大小\n\n   \n\t\n上下\n") << QStringLiteral("大小|上下");
        QTest::newRow("two entries on a line") << G("大小 上下") << QStringLiteral("大小|上下");
        QTest::newRow("windows line ends") << G("大小\r\n上下\r\n") << QStringLiteral("大小|上下");
        QTest::newRow("empty file") << QByteArray() << QString();
        // Only the first 18 bytes of an entry are kept, never half a character.
        QTest::newRow("long entry bounded")
            << G("一二三四五六七八九十") << QStringLiteral("一二三四五六七八九");
        QTest::newRow("long entry with odd start")
            << G("1一二三四五六七八九十") << QStringLiteral("1一二三四五六七八");
    }
    void entries()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QStringList got;
        for (const QByteArray& e : LessonText::Entries(content))
            got << Gbk::ToUnicode(e);
        QCOMPARE(got.join(QLatin1Char('|')), expected);
    }

    void readEntry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(G("大小多少\n上中下\n"));
        f.close();

        QByteArray entry;
        QCOMPARE(LessonText::ReadEntry(path, 1, &entry), 1);
        QCOMPARE(entry, G("上中下"));
        QCOMPARE(LessonText::ReadEntry(path, 2, &entry), -1);
        QCOMPARE(entry, G("上中下")); // untouched when there is no such lesson
        QCOMPARE(LessonText::ReadEntry(path, -1, &entry), -1);
        QCOMPARE(LessonText::ReadEntry(dir.filePath(QStringLiteral("none.txt")), 0, &entry), -1);
        QCOMPARE(LessonText::EntryCount(path), 2);
    }

    // What is no regular file is no textbook: a FIFO would wait for a writer, /dev/zero
    // never end.
    void specialFilesAreNoTextbook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("directory") << "directory";
        QTest::newRow("missing") << "missing";
    }
    void specialFilesAreNoTextbook()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = SpecialFile(kind, dir.filePath(QStringLiteral("book.txt")));
        QByteArray entry;
        QCOMPARE(LessonText::ReadEntry(path, 0, &entry), -1);
        QCOMPARE(LessonText::EntryCount(path), -1);
    }

    // A textbook is its first megabyte: a lesson that starts beyond it is not there.
    void firstMegabyteOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        const QByteArray lesson = G("一") + '\n';
        const int within = int(LessonText::kMaxTextbookBytes / lesson.size());
        QByteArray content = lesson.repeated(within);
        content.append(QByteArray(int(LessonText::kMaxTextbookBytes) - content.size(), '\n'));
        content += G("高") + '\n';
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QCOMPARE(LessonText::EntryCount(path), within);
        QByteArray entry;
        QCOMPARE(LessonText::ReadEntry(path, within - 1, &entry), 1);
        QCOMPARE(entry, G("一"));
        QCOMPARE(LessonText::ReadEntry(path, within, &entry), -1);
    }

    void clampLesson_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lesson");
        QTest::newRow("inside") << 1 << 2 << 1;
        QTest::newRow("-5") << -5 << 2 << 0;
        QTest::newRow("INT_MIN") << INT_MIN << 2 << 0;
        QTest::newRow("1000") << 1000 << 2 << 1;
        QTest::newRow("INT_MAX") << INT_MAX << 2 << 1;
        // An unreadable or empty textbook has no lesson to clamp to: only a negative
        // number is put right.
        QTest::newRow("unreadable, 1000") << 1000 << -1 << 1000;
        QTest::newRow("empty, 3") << 3 << 0 << 3;
        QTest::newRow("unreadable, -5") << -5 << -1 << 0;
    }
    void clampLesson()
    {
        QFETCH(int, stored);
        QFETCH(int, count);
        QFETCH(int, lesson);
        QCOMPARE(LessonText::ClampLesson(stored, count), lesson);
    }
};

QTEST_APPLESS_MAIN(TestLessonText)
#include "tst_lessontext.moc"
