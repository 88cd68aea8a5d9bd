// The example words of the character page: the table, the words chosen for a child, and the
// characters a child has met in a textbook.
#include "ExampleWords.h"
#include "Gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const kTable =
    "发\t发展 fā zhǎn\t发现 fā xiàn\t头发 tóu fa\t出发 chū fā\n"
    "头\t点头 diǎn tóu\n"
    "划\t计划 jì huà\t规划 guī huà\t划船 huá chuán\t比划 bǐ hua\n"
    "绿\t绿色 lǜ sè\t嫩绿 nèn lü\n";

QSet<QChar> Chars(const QString& s) { return QSet<QChar>(s.begin(), s.end()); }

QString Texts(const QList<ExampleWords::Word>& words)
{
    QStringList t;
    for (const ExampleWords::Word& w : words)
        t << w.text;
    return t.join(u'|');
}

} // namespace

class TestExampleWords : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("hanzi");
        QTest::addColumn<QString>("met");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("words");
        QTest::newRow("nothing met: the most frequent") << QStringLiteral("发") << QString() << 3
                                                      << QStringLiteral("发展|发现|头发");
        QTest::newRow("met words first, then by frequency") << QStringLiteral("发") << QStringLiteral("头出") << 3
                                                            << QStringLiteral("头发|出发|发展");
        QTest::newRow("two asked") << QStringLiteral("发") << QStringLiteral("出") << 2
                                   << QStringLiteral("出发|发展");
        QTest::newRow("fewer in the table") << QStringLiteral("头") << QString() << 3 << QStringLiteral("点头");
        QTest::newRow("not in the table") << QStringLiteral("天") << QString() << 3 << QString();
        QTest::newRow("two characters asked") << QStringLiteral("头发") << QString() << 3 << QString();
    }
    void choice()
    {
        QFETCH(QString, hanzi);
        QFETCH(QString, met);
        QFETCH(int, count);
        QFETCH(QString, words);
        QCOMPARE(Texts(ExampleWords::Parse(kTable).For(hanzi, Chars(met), count)), words);
    }

    // With the page's reading: only the words that say the character so, when there are any.
    void reading_data()
    {
        QTest::addColumn<QString>("hanzi");
        QTest::addColumn<QString>("met");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("words");
        QTest::newRow("lesson reading huá") << QStringLiteral("划") << QString() << QStringLiteral("huá")
                                            << QStringLiteral("划船|比划");
        QTest::newRow("main reading huà, met first") << QStringLiteral("划") << QStringLiteral("规") << QStringLiteral("huà")
                                                     << QStringLiteral("规划|计划|比划");
        QTest::newRow("toneless syllable goes with fà") << QStringLiteral("发") << QString() << QStringLiteral("fà")
                                                        << QStringLiteral("头发");
        QTest::newRow("none such: the others") << QStringLiteral("划") << QString() << QStringLiteral("hú")
                                               << QStringLiteral("计划|规划|划船");
        QTest::newRow("ü and its tone") << QStringLiteral("绿") << QString() << QStringLiteral("lǜ")
                                       << QStringLiteral("绿色|嫩绿");
        QTest::newRow("ü is not u") << QStringLiteral("绿") << QString() << QStringLiteral("lù")
                                    << QStringLiteral("绿色|嫩绿");
    }
    void reading()
    {
        QFETCH(QString, hanzi);
        QFETCH(QString, met);
        QFETCH(QString, reading);
        QFETCH(QString, words);
        QCOMPARE(Texts(ExampleWords::Parse(kTable).For(hanzi, Chars(met), ExampleWords::kShown, reading)), words);
    }

    void pinyinComesWithItsWord()
    {
        const QList<ExampleWords::Word> w = ExampleWords::Parse(kTable).For(QStringLiteral("发"), Chars(u"头"_qs), 1);
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0].pinyin, QStringLiteral("tóu fa"));
    }

    void malformedEntriesAreLeftOut()
    {
        // A word without pinyin, a word without the character, a line for two characters.
        const ExampleWords table = ExampleWords::Parse("发\t发展\t点头 diǎn tóu\t出发 chū fā\n头发\t头发 tóu fa\n");
        QCOMPARE(Texts(table.For(QStringLiteral("发"), {})), QStringLiteral("出发"));
        QCOMPARE(Texts(table.For(QStringLiteral("头"), {})), QString());
    }

    void sharedReadsTheFileOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        QCOMPARE(Texts(ExampleWords::Shared(dir.filePath(QStringLiteral("none.tsv"))).For(QStringLiteral("发"), {})),
                 QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTable);
        f.close();
        QCOMPARE(Texts(ExampleWords::Shared(path).For(QStringLiteral("头"), {})), QStringLiteral("点头"));
        QVERIFY(f.remove());
        QCOMPARE(Texts(ExampleWords::Shared(path).For(QStringLiteral("头"), {})), QStringLiteral("点头"));
    }

    void metInBook_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("met");
        QTest::newRow("first lesson") << 0 << QStringLiteral("大小");
        QTest::newRow("up to the second") << 1 << QStringLiteral("大小上下");
        QTest::newRow("past the end") << 9 << QStringLiteral("大小上下天");
        QTest::newRow("none shown") << -1 << QString();
    }
    void metInBook()
    {
        QFETCH(int, lesson);
        QFETCH(QString, met);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("书.txt"));
        QFile f(book);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Gbk::FromUtf8("大小\n上下\n1.天\n"));
        f.close();
        QCOMPARE(ExampleWords::MetInBook(book, lesson), Chars(met));
    }
};

QTEST_GUILESS_MAIN(TestExampleWords)
#include "tst_examplewords.moc"
