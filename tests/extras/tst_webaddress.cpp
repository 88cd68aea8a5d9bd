// The web site's addresses: exact bytes after the host, every value percent-encoded from
// its GBK bytes, list commas kept.
#include "Gbk.h"
#include "WebAddress.h"

#include <QtTest>

namespace {
// There is no slash at the end: the expected addresses show that the functions put it in
// themselves.
const QString kHost = QStringLiteral("http://127.0.0.1:8080");
// Literals here are UTF-8 while the addresses carry GBK, so 上 turns into the two bytes C9 CF, seen
// as %C9%CF in the expected strings.
QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }
// A blank button stays in the list as an empty entry, since its place counts in the report.
QList<QByteArray> Buttons(std::initializer_list<const char*> utf8)
{
    QList<QByteArray> out;
    for (const char* s : utf8)
        out.append(G(s));
    return out;
}
} // namespace

class TestWebAddress : public QObject {
    Q_OBJECT
private slots:
    // An empty value still leaves its key, "e=". A space becomes %20 and not a plus sign, and @
    // becomes %40.
    void startPage()
    {
        QCOMPARE(WebAddress::StartPage(kHost, {}), QByteArray("http://127.0.0.1:8080/soft.asp?e="));
        QCOMPARE(WebAddress::StartPage(kHost, "a b@c"),
                 QByteArray("http://127.0.0.1:8080/soft.asp?e=a%20b%40c"));
    }

    // The hanzi column holds raw bytes, not text, so a row can pass sequences that are no
    // character at all, such as "&f=".
    void characterPage_data()
    {
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<bool>("hasOrder");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("with order") << G("上") << true << QByteArray("hanzi.asp?z=%C9%CF&f=true&m=");
        QTest::newRow("without order") << G("高") << false << QByteArray("hanzi.asp?z=%B8%DF&f=false&m=");
        // A trail byte that is ASCII ('@' = 0x40 in 丂 81 40) is encoded as well.
        QTest::newRow("ascii trail byte") << QByteArray("\x81\x40") << true
                                          << QByteArray("hanzi.asp?z=%81%40&f=true&m=");
        // Bytes that would end the value or add a key stay inside it.
        QTest::newRow("query bytes") << QByteArray("&f=") << false
                                     << QByteArray("hanzi.asp?z=%26f%3D&f=false&m=");
    }
    // The flag is spelled out as true or false, and the empty last argument leaves "m=" at the
    // end.
    void characterPage()
    {
        QFETCH(QByteArray, hanzi);
        QFETCH(bool, hasOrder);
        QFETCH(QByteArray, expected);
        QCOMPARE(WebAddress::CharacterPage(kHost, hanzi, hasOrder, {}),
                 "http://127.0.0.1:8080/" + expected);
    }

    // A comma follows each button rather than separating them, so five buttons give five commas.
    // With 上, 中, 下 and two blanks, the three commas after %CF%C2 are its own and those of the
    // blanks.
    void resultReport_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QList<QByteArray>>("buttons");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("right order")
            << QByteArray("ok") << QByteArray() << Buttons({"上", "中", "下", "", ""})
            << QByteArray("vorla.asp?z=%C9%CF&f=ok&b=&e=&c=3&s=%C9%CF,%D6%D0,%CF%C2,,,");
        // The list of wrong places goes into b with its commas unencoded, including the last one.
        QTest::newRow("wrong 2 and 5")
            << QByteArray("no") << QByteArray("2,5,") << Buttons({"上", "中", "下", "", ""})
            << QByteArray("vorla.asp?z=%C9%CF&f=no&b=2,5,&e=&c=3&s=%C9%CF,%D6%D0,%CF%C2,,,");
        // Blanks are not dropped: five of them leave just the five commas.
        QTest::newRow("all blank buttons")
            << QByteArray("ok") << QByteArray() << Buttons({"", "", "", "", ""})
            << QByteArray("vorla.asp?z=%C9%CF&f=ok&b=&e=&c=3&s=,,,,,");
        QTest::newRow("five full buttons")
            << QByteArray("ok") << QByteArray() << Buttons({"一", "二", "三", "四", "五"})
            << QByteArray("vorla.asp?z=%C9%CF&f=ok&b=&e=&c=3&s=%D2%BB,%B6%FE,%C8%FD,%CB%C4,%CE%E5,");
    }
    void resultReport()
    {
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, wrong);
        QFETCH(QList<QByteArray>, buttons);
        QFETCH(QByteArray, expected);
        // The empty argument fills e and the 3 fills c, which is why these are the same in all
        // rows.
        QCOMPARE(WebAddress::ResultReport(kHost, G("上"), result, wrong, {}, 3, buttons),
                 "http://127.0.0.1:8080/" + expected);
    }

    void helpPage()
    {
        QCOMPARE(WebAddress::HelpPage(kHost),
                 QByteArray("http://127.0.0.1:8080/newslist.asp?newstype=%C8%ED%BC%FE%CA%B9%D3%C3%B0%EF%D6%FA"));
    }

    // The URL keeps the encoded bytes as they are.
    void urlIsNotReencoded()
    {
        const QByteArray encoded = WebAddress::ResultReport(kHost, G("上"), "no", "2,5,", {}, 3,
                                                            Buttons({"上", "中", "下", "", ""}));
        const QUrl url = WebAddress::ToUrl(encoded);
        QVERIFY(url.isValid());
        // C9 CF is not valid UTF-8, so a URL built by decoding and encoding again could not give
        // these bytes back. Comparing the whole encoded form catches that as well as a changed
        // comma.
        QCOMPARE(url.toEncoded(), encoded);
        QCOMPARE(url.path(), QStringLiteral("/vorla.asp"));
    }

    void decodeQuery()
    {
        // A blank between two full buttons and a count of 7 set this report apart from the rows
        // above.
        const QUrl url = WebAddress::ToUrl(WebAddress::ResultReport(
            kHost, G("上"), "no", "2,5,", {}, 7, Buttons({"上", "", "下", "", ""})));
        // The query is taken fully encoded so that the percent sequences reach DecodeQuery
        // untouched; in that form it is plain ASCII and toLatin1() loses nothing.
        const auto q = WebAddress::DecodeQuery(url.query(QUrl::FullyEncoded).toLatin1());
        QCOMPARE(WebAddress::QueryValue(q, "z"), G("上"));
        QCOMPARE(WebAddress::QueryValue(q, "f"), QByteArray("no"));
        QCOMPARE(WebAddress::QueryValue(q, "b"), QByteArray("2,5,"));
        QCOMPARE(WebAddress::QueryValue(q, "c"), QByteArray("7"));
        // The places survive the round trip: 上 and its comma, the blank's comma, 下 and its comma,
        // then two more blanks.
        QCOMPARE(WebAddress::QueryValue(q, "s"), G("上,,下,,,"));
        // QCOMPARE treats a null and an empty QByteArray as equal, so this does not tell an absent
        // key from one with an empty value.
        QCOMPARE(WebAddress::QueryValue(q, "missing"), QByteArray());
    }
};

QTEST_APPLESS_MAIN(TestWebAddress)
#include "tst_webaddress.moc"
