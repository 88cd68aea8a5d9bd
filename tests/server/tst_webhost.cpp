// The web host's pages as the program asks for them: every result report a row with the
// right child, character, result and positions; reloads, unknown codes and bad input
// answered without a wrong row.
#include "CharacterData.h"
#include "FontSetup.h"
#include "Gbk.h"
#include "Secrets.h"
#include "Store.h"
#include "WebAddress.h"
#include "WebHost.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Enc(const char* utf8)
{
    return WebAddress::EncodeValue(Gbk::FromUtf8(utf8));
}

struct Fixture {
    QTemporaryDir dir;
    Store store;
    CharacterData characters;
    qint64 now = 1'800'000'000'000;
    std::unique_ptr<WebHost> host;
    QString code;
    qint64 childId = 0;

    Fixture()
    {
        QVERIFY(store.Open(dir.path(), {}));
        characters.LoadStrokeOrders(QStringLiteral(MIRELO_SERVER_CONTENT_DIR "/stroke-order.tsv"));
        host = std::make_unique<WebHost>(
            store, [this](const QByteArray& h) { return characters.Facts(h); }, QString(), [this] { return now; });
        const qint64 t = *store.AddTeacher(QStringLiteral("t"), "h");
        const qint64 c = *store.AddClass(t, QStringLiteral("c"));
        const auto child = store.AddChild(c, QStringLiteral("小明"));
        code = child->code;
        childId = child->id;
    }
};

} // namespace

class TestWebHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(Secrets::Init());
        QVERIFY(FontSetup::RegisterProgramFonts(QStringLiteral(MIRELO_SERVER_CONTENT_DIR "/fonts")));
    }

    // The address the program builds, percent-encoded or with the raw bytes.
    void resultBecomesARow_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("percent-encoded") << false;
        QTest::newRow("raw GBK") << true;
    }
    void resultBecomesARow()
    {
        QFETCH(bool, raw);
        Fixture f;
        QByteArray address = WebAddress::ResultReport(QStringLiteral("http://h"), Gbk::FromUtf8("生"), "no", "2,5,",
                                                      f.code.toLatin1(), 5,
                                                      {Gbk::FromUtf8("上"), Gbk::FromUtf8("生"), {}, {}, {}});
        if (raw)
            address = QByteArray::fromPercentEncoding(address);
        const QByteArray query = address.mid(address.indexOf('?') + 1);
        const WebHost::Answer a = f.host->Handle(QStringLiteral("/vorla.asp"), query, QStringLiteral("10.1.2.3"));
        QCOMPARE(a.status, 200);
        QVERIFY(QString::fromUtf8(a.body).contains(QStringLiteral("笔顺错了")));
        const QList<Store::Result> rows = f.store.ChildResults(f.childId);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].hanzi, QStringLiteral("生"));
        QVERIFY(!rows[0].ok);
        QCOMPARE(rows[0].wrong, QStringLiteral("2,5"));
        QCOMPARE(rows[0].strokeCount, 5);
        QCOMPARE(rows[0].lesson, QStringLiteral("上,生,,,,"));
        QCOMPARE(rows[0].at, f.now);
        QCOMPARE(rows[0].machine, QStringLiteral("10.1.2.3"));
    }

    // A reload of the result page within the window adds nothing; the same result later does.
    void reloadIsNotCountedTwice()
    {
        Fixture f;
        const QByteArray q = "z=" + Enc("上") + "&f=ok&b=&e=" + f.code.toLatin1() + "&c=3&s=" + Enc("上") + ",,,,,";
        QCOMPARE(f.host->Handle(QStringLiteral("/vorla.asp"), q, QStringLiteral("m")).status, 200);
        f.now += 3000;
        QCOMPARE(f.host->Handle(QStringLiteral("/vorla.asp"), q, QStringLiteral("m")).status, 200);
        QCOMPARE(f.store.ResultCount(), 1);
        f.now += WebHost::kRepeatWindowMs;
        QCOMPARE(f.host->Handle(QStringLiteral("/vorla.asp"), q, QStringLiteral("m")).status, 200);
        QCOMPARE(f.store.ResultCount(), 2);
        // The start page counts the child's characters of today.
        const QString start = QString::fromUtf8(f.host->Handle(QStringLiteral("/soft.asp"), "e=" + f.code.toLatin1(), {}).body);
        QVERIFY2(start.contains(QStringLiteral("<b class=\"count\">2</b>")), qPrintable(start));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("query"); // CODE stands for the child's code
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        const QByteArray s = "&s=" + Enc("上") + ",,,,,";
        const QByteArray ok = "z=" + Enc("上") + "&f=ok&b=&c=3" + s;
        QTest::newRow("the program's own") << ok + "&e=CODE" << 200 << 1;
        QTest::newRow("code in lower case, spaces") << ok + "&e=%20LOWERCODE%20" << 200 << 1;
        QTest::newRow("unknown code: answered, kept nowhere") << ok + "&e=ZZZZ2222" << 200 << 0;
        QTest::newRow("no code") << ok + "&e=" << 200 << 0;
        QTest::newRow("SQL in e") << ok + "&e=x%27%20OR%20%271%27=%271" << 200 << 0;
        QTest::newRow("SQL in z") << "z=%27%3B%20DROP%20TABLE%20results%3B--&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("HTML in z") << "z=%3Cscript%3E&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("HTML in s") << "z=" + Enc("上") + "&f=ok&b=&c=3&e=CODE&s=%3Cb%3E,,,,," << 400 << 0;
        QTest::newRow("key missing") << "z=" + Enc("上") + "&f=ok&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("two characters in z") << "z=" + Enc("上下") + "&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("invalid GBK in z") << "z=%FF%FF&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("half a character in z") << "z=%C9&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("invalid GBK in s") << "z=" + Enc("上") + "&f=ok&b=&c=3&e=CODE&s=%C9%FF,,,,," << 400 << 0;
        QTest::newRow("f is no word of the two") << "z=" + Enc("上") + "&f=yes&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("b is no list") << "z=" + Enc("上") + "&f=no&b=1;2&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("f=ok with positions") << "z=" + Enc("上") + "&f=ok&b=2,&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("c negative") << "z=" + Enc("上") + "&f=ok&b=&c=-3&e=CODE" + s << 400 << 0;
        QTest::newRow("c no number") << "z=" + Enc("上") + "&f=ok&b=&c=three&e=CODE" + s << 400 << 0;
        QTest::newRow("stray percent signs") << "z=%%ZZ&f=ok&b=&c=3&e=CODE" + s << 400 << 0;
        QTest::newRow("overlong query") << ok + "&e=CODE&x=" + QByteArray(3000, 'a') << 414 << 0;
        QTest::newRow("empty query") << QByteArray() << 400 << 0;
    }
    void badInput()
    {
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        QFETCH(int, rows);
        Fixture f;
        query.replace("LOWERCODE", f.code.toLower().toLatin1());
        query.replace("CODE", f.code.toLatin1());
        const WebHost::Answer a = f.host->Handle(QStringLiteral("/vorla.asp"), query, QStringLiteral("m"));
        QCOMPARE(a.status, status);
        QVERIFY(!a.body.isEmpty()); // a clear answer, never an empty one
        QVERIFY(!a.body.contains("<script"));
        QVERIFY(!a.body.contains("<b>,"));
        QCOMPARE(f.store.ResultCount(), qint64(rows));
    }

    void characterPage_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shows");
        QTest::newRow("with its chart") << "z=" + Enc("上") + "&f=true&m=X" << 200 << QStringLiteral("<b class=\"pinyin\">sh");
        QTest::newRow("raw GBK") << QByteArray("z=") + Gbk::FromUtf8("上") + "&f=true&m=" << 200 << QStringLiteral("<svg");
        QTest::newRow("invalid GBK") << QByteArray("z=%FF%30&f=true&m=") << 400 << QString();
        QTest::newRow("HTML") << QByteArray("z=%3Cscript%3E&f=true&m=") << 400 << QString();
    }
    void characterPage()
    {
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        QFETCH(QString, shows);
        Fixture f;
        const WebHost::Answer a = f.host->Handle(QStringLiteral("/hanzi.asp"), query, {});
        QCOMPARE(a.status, status);
        QVERIFY(QString::fromUtf8(a.body).contains(shows));
        QVERIFY(!a.body.contains("<script"));
    }

    void unknownPathAndHelp()
    {
        Fixture f;
        QCOMPARE(f.host->Handle(QStringLiteral("/newslist.asp"), "newstype=" + Enc("软件使用帮助"), {}).status, 404);
        QVERIFY(!WebHost::Serves(QStringLiteral("/other.asp")));
        QVERIFY(WebHost::Serves(QStringLiteral("/soft.asp")));
    }
};

QTEST_GUILESS_MAIN(TestWebHost)
#include "tst_webhost.moc"
