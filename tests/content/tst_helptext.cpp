// The start help's word rule: one line per word, the 2048-byte limit, web addresses.
#include "Gbk.h"
#include "HelpText.h"

#include <QtTest>

class TestHelpText : public QObject {
    Q_OBJECT
private slots:
    void collect_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two words on one line") << Gbk::FromUtf8("你好 朋友")
                                               << Gbk::FromUtf8("你好\n朋友\n");
        QTest::newRow("trailing line break: one extra empty line")
            << QByteArray("a b\n") << QByteArray("a\nb\n\n");
        QTest::newRow("several trailing blanks: still one") << QByteArray("a b \n\n\t ")
                                                            << QByteArray("a\nb\n\n");
        QTest::newRow("no trailing break") << QByteArray("a b") << QByteArray("a\nb\n");
        QTest::newRow("runs of whitespace") << QByteArray("  a \t\r\n\n  b")
                                            << QByteArray("a\nb\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("\n");
    }
    void collect()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, text);
        QCOMPARE(HelpText::Collect(content), text);
    }

    void limitCutsAtTheLastWordThatFits()
    {
        // 3000 bytes of 9-byte words (8 + a blank): 2048 / 9 = 227 words fit.
        QByteArray content;
        for (int i = 0; content.size() < 3000; ++i)
            content += QByteArray::number(10000000 + i) + ' ';
        content.truncate(3000);
        const QByteArray text = HelpText::Collect(content);
        QCOMPARE(text.count('\n'), 227);
        QCOMPARE(text.size(), 227 * 9);
        QVERIFY(text.endsWith(QByteArray::number(10000000 + 226) + '\n'));
    }

    void limitIsInclusive()
    {
        // A text of exactly 2048 bytes is whole.
        const QByteArray word(1023, 'w');
        const QByteArray content = word + ' ' + word;
        QCOMPARE(HelpText::Collect(content).size(), 2048);
    }

    void longWordIsBroken()
    {
        const QByteArray content(1500, 'x');
        QCOMPARE(HelpText::Collect(content),
                 QByteArray(1023, 'x') + '\n' + QByteArray(477, 'x') + '\n');
    }

    void longWordIsNotBrokenInsideACharacter()
    {
        // 'a' then 600 two-byte characters: the first piece stops before the 1024th byte.
        const QByteArray content = "a" + Gbk::FromUtf8("汉").repeated(600);
        const QList<QByteArray> lines = HelpText::Collect(content).split('\n');
        QCOMPARE(lines.size(), 3); // two pieces and the end
        QCOMPARE(lines[0].size(), 1023);
        QCOMPARE(lines[1], Gbk::FromUtf8("汉").repeated(89));
    }

    void spans_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts"); // links in [brackets]
        QTest::newRow("plain") << QStringLiteral("你好") << QStringList{"你好"};
        QTest::newRow("address alone") << QStringLiteral("https://example.org/mirelo")
                                       << QStringList{"[https://example.org/mirelo]"};
        QTest::newRow("address inside Chinese")
            << QStringLiteral("请看http://example.org/a?x=1，谢谢")
            << QStringList{"请看", "[http://example.org/a?x=1]", "，谢谢"};
        QTest::newRow("full stop after it") << QStringLiteral("www.example.org.")
                                            << QStringList{"[www.example.org]", "."};
        QTest::newRow("not an address") << QStringLiteral("http:") << QStringList{"http:"};
        QTest::newRow("the program's own page") << QStringLiteral("使用帮助：help.html。")
                                                << QStringList{"使用帮助：", "[help.html]", "。"};
        QTest::newRow("a page of an address stays in it")
            << QStringLiteral("https://example.org/help.html") << QStringList{"[https://example.org/help.html]"};
        QTest::newRow("no page name") << QStringLiteral("a.htmlx b.html_ c/d.html")
                                      << QStringList{"a.htmlx b.html_ c/d.html"};
    }
    void spans()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, parts);
        QStringList got;
        for (const HelpText::Span& s : HelpText::Spans(line))
            got << (s.isLink ? QLatin1Char('[') + s.text + QLatin1Char(']') : s.text);
        QCOMPARE(got, parts);
    }

    void linkTarget()
    {
        QCOMPARE(HelpText::LinkTarget(QStringLiteral("www.example.org")),
                 QStringLiteral("http://www.example.org"));
        QCOMPARE(HelpText::LinkTarget(QStringLiteral("https://example.org/mirelo")),
                 QStringLiteral("https://example.org/mirelo"));
        QCOMPARE(HelpText::LinkTarget(QStringLiteral("help.html")), QStringLiteral("help.html"));
    }
};

QTEST_APPLESS_MAIN(TestHelpText)
#include "tst_helptext.moc"
