// The program's own web site: the four paths with their query keys, offline, through the
// web panel's engine, and the stroke-order chart drawn from the stroke font.
#include "BuiltInSite.h"
#include "WebPanel.h"
#include "Gbk.h"
#include "StrokeChart.h"
#include "TestSupport.h"
#include "WebAddress.h"
#include "WebTestSupport.h"

#include <QApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QWebEnginePage>
#include <QtTest>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// A writing order naming every stroke of the character once: 1,2,...,n.
QByteArray FullOrder(const QByteArray& hanzi)
{
    QList<QByteArray> parts;
    for (int i = 1; i <= StrokeChart::StrokeCount(hanzi); ++i)
        parts.append(QByteArray::number(i));
    return parts.join(',');
}

struct Fixture {
    RunRecord record;
    BuiltInSite::Data data()
    {
        BuiltInSite::Data d;
        d.character = [](const QByteArray& hanzi) {
            CharacterFacts f;
            if (hanzi == G("上")) {
                f.pinyin = G("shàng");
                f.tone = "4";
                f.strokeCount = 3;
                f.strokeOrder = FullOrder(hanzi);
                f.words = {{QStringLiteral("上下"), QStringLiteral("shàng xià")},
                           {QStringLiteral("<上>"), QStringLiteral("a&b")}};
            } else if (hanzi == G("童")) {
                f.strokeCount = 12;
                f.strokeOrder = FullOrder(hanzi);
            }
            return f; // anything else: no stroke-order row, no pinyin
        };
        d.record = [this]() -> const RunRecord& { return record; };
        return d;
    }
};

QString PageText(const QByteArray& html)
{
    return QString::fromUtf8(html);
}

} // namespace

class TestBuiltInSite : public QObject {
    Q_OBJECT
private slots:
    void startPageCountsThisRun_data()
    {
        QTest::addColumn<int>("completed");
        QTest::newRow("none yet") << 0;
        QTest::newRow("two") << 2;
    }
    void startPageCountsThisRun()
    {
        QFETCH(int, completed);
        Fixture fx;
        for (int i = 0; i < completed; ++i)
            fx.record.Add(G("上"), true);
        BuiltInSite site(fx.data());
        const QString html = PageText(site.Page("/soft.asp", "e="));
        QVERIFY(html.contains(QStringLiteral("你好")));
        QVERIFY(html.contains(QStringLiteral("<b class=\"count\">%1</b>").arg(completed)));
        QVERIFY(html.contains(QStringLiteral("楷体_GB2312")));
        QVERIFY(!html.contains(QStringLiteral("<script")));
    }

    void characterPage()
    {
        Fixture fx;
        BuiltInSite site(fx.data());
        const QUrl url = WebAddress::ToUrl(WebAddress::CharacterPage(BuiltInSite::Host(), G("上"), true, {}));
        const QString html = PageText(site.Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()));
        QVERIFY(html.contains(QStringLiteral("<p class=\"big\">上</p>")));
        QVERIFY(html.contains(QStringLiteral("<b class=\"pinyin\">shàng</b>")));
        QVERIFY(html.contains(QStringLiteral("<b class=\"tone\">第4声</b>")));
        QVERIFY(html.contains(QStringLiteral("<b class=\"strokes\">3</b>")));
        // The example words in their order, each under its pinyin, escaped.
        QVERIFY(html.contains(QStringLiteral("<p class=\"words\"><span class=\"word\"><small>shàng xià</small>上下</span>"
                                             "<span class=\"word\"><small>a&amp;b</small>&lt;上&gt;</span></p>")));
        // One picture per stroke, each showing the strokes written so far.
        const int strokes = StrokeChart::StrokeCount(G("上"));
        QVERIFY(strokes > 0);
        QCOMPARE(html.count(QStringLiteral("<svg")), strokes);
        QVERIFY(!html.contains(QStringLiteral("nochart")));
    }

    void characterWithoutStrokeOrderRow()
    {
        Fixture fx;
        BuiltInSite site(fx.data());
        const QUrl url = WebAddress::ToUrl(WebAddress::CharacterPage(BuiltInSite::Host(), G("高"), false, {}));
        const QString html = PageText(site.Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()));
        QVERIFY(html.contains(QStringLiteral("<p class=\"big\">高</p>")));
        QVERIFY(html.contains(QStringLiteral("nochart")));
        QVERIFY(!html.contains(QStringLiteral("组词"))); // no words known: no heading for them
        // The stroke count comes from the stroke font when the program gives none.
        QCOMPARE(html.contains(QStringLiteral("<b class=\"strokes\">%1</b>").arg(StrokeChart::StrokeCount(G("高")))), true);
        QCOMPARE(html.count(QStringLiteral("<svg")), 1); // the whole character only
    }

    void resultPage_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right") << QByteArray("ok") << QByteArray() << QStringLiteral("笔顺全对");
        QTest::newRow("wrong 2 and 5") << QByteArray("no") << QByteArray("2,5,") << QStringLiteral("第2笔、第5笔");
    }
    void resultPage()
    {
        QFETCH(QByteArray, result);
        QFETCH(QByteArray, wrong);
        QFETCH(QString, expected);
        Fixture fx;
        fx.record.Add(G("中"), false);
        fx.record.Add(G("上"), result == "ok");
        BuiltInSite site(fx.data());
        const QUrl url = WebAddress::ToUrl(WebAddress::ResultReport(
            BuiltInSite::Host(), G("上"), result, wrong, {}, 3, {G("上"), G("中"), G("下"), {}, {}}));
        const QString html = PageText(site.Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()));
        QVERIFY2(QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).contains(expected), qPrintable(html));
        // The lesson: 上 right or only done, 中 done with a wrong order, 下 not yet.
        QVERIFY(html.contains(result == "ok" ? QStringLiteral("<span class=\"right\">上</span>")
                                             : QStringLiteral("<span class=\"done\">上</span>")));
        QVERIFY(html.contains(QStringLiteral("<span class=\"done\">中</span>")));
        QVERIFY(html.contains(QStringLiteral("<span class=\"todo\">下</span>")));
        const qsizetype row = html.indexOf(QStringLiteral("<p class=\"lesson row\">"));
        QVERIFY(row >= 0);
        const QString lessonRow = html.mid(row, html.indexOf(QStringLiteral("</p>"), row) - row);
        QCOMPARE(lessonRow.count(QStringLiteral("<span")), 3); // blank buttons show nothing
        // Wrong positions are framed in the chart.
        const int framed = html.count(QStringLiteral("class=\"step wrong\""));
        const int strokes = StrokeChart::StrokeCount(G("上"));
        QCOMPARE(framed, result == "ok" ? 0 : int((2 <= strokes) + (5 <= strokes)));
    }

    void helpAndUnknownPaths()
    {
        QTemporaryFile help;
        QVERIFY(help.open());
        help.write("<html><body>help words</body></html>");
        help.flush();
        Fixture fx;
        BuiltInSite::Data d = fx.data();
        d.helpFile = help.fileName();
        BuiltInSite site(d);
        const QUrl url = WebAddress::ToUrl(WebAddress::HelpPage(BuiltInSite::Host()));
        QCOMPARE(url.path(), QStringLiteral("/newslist.asp"));
        QVERIFY(PageText(site.Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1())).contains("help words"));
        QVERIFY(site.Page("/other.asp", {}).isEmpty());
    }

    void orderEntries_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plain") << QByteArray("3,1,2") << 3 << QList<int>{3, 1, 2};
        QTest::newRow("empty") << QByteArray() << 3 << QList<int>{};
        QTest::newRow("beyond the strokes") << QByteArray("1,4,2") << 3 << QList<int>{1};
        QTest::newRow("not a number") << QByteArray("2,x,1") << 3 << QList<int>{2};
        // Never more steps than strokes, however long the row.
        QTest::newRow("longer than the strokes") << QByteArray("3,1,2,1") << 3 << QList<int>{3, 1, 2};
        QTest::newRow("100,000 entries") << QByteArray("2") + QByteArray(",1").repeated(99999) << 2
                                         << QList<int>{2, 1};
    }
    void orderEntries()
    {
        QFETCH(QByteArray, order);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        QCOMPARE(StrokeChart::ParseOrder(order, count), expected);
    }

    // A stroke-order row far longer than the character's strokes draws one picture per
    // stroke on the character page.
    void longRowChartsEachStrokeOnce()
    {
        Fixture fx;
        BuiltInSite::Data d = fx.data();
        d.character = [](const QByteArray&) {
            CharacterFacts f;
            f.strokeOrder = FullOrder(G("上")) + QByteArray(",1").repeated(100000);
            return f;
        };
        BuiltInSite site(d);
        const QUrl url = WebAddress::ToUrl(WebAddress::CharacterPage(BuiltInSite::Host(), G("上"), true, {}));
        const QString html = PageText(site.Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()));
        QCOMPARE(html.count(QStringLiteral("<svg")), StrokeChart::StrokeCount(G("上")));
    }

    // 童 (12 strokes) assembled with 11 strokes at wrong places, at the web panel's size:
    // the list wraps between whole items, nothing sticks out sideways, and what does not
    // fit is reached by scrolling down.
    void longResultFitsThePanel()
    {
        Fixture fx;
        fx.record.Add(G("童"), false);
        WebPanel view;
        view.InstallSchemeHandler(BuiltInSite::kScheme, new BuiltInSite(fx.data()));
        view.resize(210, 380);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.navigate(WebAddress::ToUrl(WebAddress::ResultReport(
            BuiltInSite::Host(), G("童"), "no", "1,2,3,4,5,6,7,8,9,10,11,", {}, 12,
            {G("童"), G("大"), G("小"), G("多"), G("少")})));
        QVERIFY(loaded.wait(20000));
        const QVariantMap m = RunJs(view.page(), QStringLiteral(
            "(function(){var d=document.documentElement;"
            "var items=[].slice.call(document.querySelectorAll('.pos'));"
            "var lines={};items.forEach(function(e){lines[Math.round(e.getBoundingClientRect().top)]=1;});"
            "var widest=0;[].slice.call(document.body.querySelectorAll('*')).forEach(function(e){"
            " widest=Math.max(widest,e.getBoundingClientRect().right);});"
            "return {items:items.map(function(e){return e.textContent;}).join(''),"
            " broken:items.filter(function(e){return e.getClientRects().length!=1;}).length,"
            " lines:Object.keys(lines).length, steps:document.querySelectorAll('svg.step').length,"
            " widest:widest, clientWidth:d.clientWidth, scrollWidth:d.scrollWidth,"
            " innerHeight:window.innerHeight,"
            " lesson:document.querySelector('.lesson').getBoundingClientRect().bottom};})()")).toMap();
        const QString seen = QString::fromUtf8(QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact));
        QCOMPARE(m["items"].toString(), QStringLiteral("第1笔、第2笔、第3笔、第4笔、第5笔、第6笔、第7笔、第8笔、第9笔、第10笔、第11笔"));
        QCOMPARE(m["broken"].toInt(), 0);
        QVERIFY2(m["lines"].toInt() > 1, qPrintable(seen));
        QCOMPARE(m["steps"].toInt(), 12);
        QVERIFY2(m["scrollWidth"].toInt() <= m["clientWidth"].toInt(), qPrintable(seen));
        QVERIFY2(m["widest"].toDouble() <= m["clientWidth"].toDouble() + 0.5, qPrintable(seen));
        // The lesson row lies below the panel's edge and comes into view with the wheel.
        QVERIFY2(m["lesson"].toDouble() > m["innerHeight"].toDouble(), qPrintable(seen));
        QVERIFY(view.focusProxy());
        WheelDown(view.focusProxy(), 10);
        const QString lessonInView = QStringLiteral(
            "document.querySelector('.lesson').getBoundingClientRect().bottom <= window.innerHeight + 0.5");
        QTRY_VERIFY_WITH_TIMEOUT(RunJs(view.page(), lessonInView).toBool(), 10000);
    }

    // A right result and a short wrong one, at the web panel's size (1024 x 768): every line
    // is in view without scrolling, the link to the learning record too; so is the
    // character page of a character with many strokes.
    void everydayPagesFitThePanel_data()
    {
        QTest::addColumn<QByteArray>("address");
        const QString host = BuiltInSite::Host();
        const QList<QByteArray> lesson{G("童"), G("大"), G("小"), G("多"), G("少")};
        QTest::newRow("right") << WebAddress::ResultReport(host, G("童"), "ok", {}, {}, 12, lesson);
        QTest::newRow("wrong, short") << WebAddress::ResultReport(host, G("大"), "no", "2,3,", {}, 3, lesson);
        QTest::newRow("wrong, 童") << WebAddress::ResultReport(host, G("童"), "no", "4,5,", {}, 12, lesson);
        QTest::newRow("character") << WebAddress::CharacterPage(host, G("童"), true, {});
    }
    void everydayPagesFitThePanel()
    {
        QFETCH(QByteArray, address);
        Fixture fx;
        fx.record.Add(G("大"), true);
        WebPanel view;
        view.InstallSchemeHandler(BuiltInSite::kScheme, new BuiltInSite(fx.data()));
        view.resize(214, 384);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.navigate(WebAddress::ToUrl(address));
        QVERIFY(loaded.wait(20000));
        const QVariantMap m = RunJs(view.page(), QStringLiteral(
            "(function(){var bottom=0;[].slice.call(document.body.querySelectorAll('*')).forEach(function(e){"
            " bottom=Math.max(bottom,e.getBoundingClientRect().bottom);});"
            "return {bottom:bottom, innerHeight:window.innerHeight,"
            " record:!!document.querySelector('a[href$=\"record.html\"]')};})()")).toMap();
        const QString seen = QString::fromUtf8(QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact));
        QVERIFY2(m["bottom"].toDouble() <= m["innerHeight"].toDouble() + 0.5, qPrintable(seen));
        QVERIFY2(m["record"].toBool(), qPrintable(seen));
    }

    // Through the engine: every path loads offline from the program's own scheme.
    void servedThroughTheWebPanel_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("expected");
        const QString host = BuiltInSite::Host();
        QTest::newRow("start") << WebAddress::StartPage(host, {}) << QStringLiteral("你好");
        QTest::newRow("character") << WebAddress::CharacterPage(host, G("上"), true, {}) << QStringLiteral("shàng");
        QTest::newRow("no stroke order") << WebAddress::CharacterPage(host, G("高"), false, {})
                                         << QStringLiteral("还没有笔顺图");
        QTest::newRow("result") << WebAddress::ResultReport(host, G("上"), "no", "2,", {}, 3,
                                                            {G("上"), G("中"), G("下"), {}, {}})
                                << QStringLiteral("第2笔");
        QTest::newRow("help") << WebAddress::HelpPage(host) << QStringLiteral("找不到");
    }
    void servedThroughTheWebPanel()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, expected);
        Fixture fx;
        WebPanel view;
        view.InstallSchemeHandler(BuiltInSite::kScheme, new BuiltInSite(fx.data()));
        view.resize(210, 380);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.navigate(WebAddress::ToUrl(address));
        QVERIFY(loaded.wait(20000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QString text;
        bool got = false;
        view.page()->toPlainText([&](const QString& t) { text = t; got = true; });
        QTRY_VERIFY_WITH_TIMEOUT(got, 10000);
        QVERIFY2(text.contains(expected), qPrintable(text));
    }
};

MIRELO_TEST_MAIN(TestBuiltInSite)
#include "tst_builtinsite.moc"
