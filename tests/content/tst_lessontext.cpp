// Lesson entries of a textbook and the characters they put on the buttons.
#include "Gbk.h"
#include "LessonText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
        // 0x81..0xA0 begin GBK characters outside the lesson range: passed over bytewise.
        QTest::newRow("low lead byte passed over") << QByteArray("\x81\x40") + G("人")
                                                   << QStringLiteral("人");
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
    }
};

QTEST_APPLESS_MAIN(TestLessonText)
#include "tst_lessontext.moc"
