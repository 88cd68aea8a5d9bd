// The learning report: what the page shows for a small record, that any XML reader takes
// it, that it tells nothing of the child or the computer, and how it sits in the web panel.
#include "AtomicFile.h"
#include "BuiltInSite.h"
#include "WebPanel.h"
#include "Gbk.h"
#include "RecordReport.h"
#include "SitePages.h"
#include "StrokeChart.h"
#include "TestSupport.h"
#include "WebTestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QDate kToday(2024, 3, 30);
const QByteArray kBook = Gbk::FromUtf8("/home/xiaoming/mirelo/book/一年级上册.txt");

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

LearningRecord::Attempt At(int daysAgo, int hour, int lesson, const char* hanzi, const char* wrong, double seconds)
{
    LearningRecord::Attempt a;
    a.time = QDateTime(kToday.addDays(-daysAgo), QTime(hour, 0)).toSecsSinceEpoch();
    a.textbook = kBook;
    a.lesson = lesson;
    a.hanzi = G(hanzi);
    a.wrongPositions = wrong;
    a.ok = a.wrongPositions.isEmpty();
    a.seconds = seconds;
    return a;
}

// A writing order naming every stroke once: 1,2,...,n.
QByteArray FullOrder(const QByteArray& hanzi)
{
    QByteArrayList parts;
    for (int i = 1; i <= StrokeChart::StrokeCount(hanzi); ++i)
        parts.append(QByteArray::number(i));
    return parts.join(',');
}

// The text of a page read as XML (every element closed, attributes quoted), or a failure.
QString XmlText(const QByteArray& page, QString* error)
{
    QXmlStreamReader xml(page);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters() && !xml.isWhitespace())
            text += xml.text();
    }
    if (xml.hasError())
        *error = QStringLiteral("%1 at line %2, column %3").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
    return text;
}

// A week of play: a few characters a day, some placed in a wrong order.
QList<LearningRecord::Attempt> Week()
{
    QRandomGenerator rng(7);
    const char* chars[] = {"大", "小", "多", "少", "上", "中", "下", "童", "高", "天"};
    QList<LearningRecord::Attempt> rows;
    for (int d = 6; d >= 0; --d) {
        const int n = 3 + int(rng.bounded(9));
        for (int i = 0; i < n; ++i) {
            const int k = int(rng.bounded(10));
            QByteArray wrong;
            if (rng.bounded(3) == 0 || k == 7) {
                // Two neighbouring strokes swapped.
                const int p = 1 + int(rng.bounded(StrokeChart::StrokeCount(G(chars[k])) - 1));
                wrong = QByteArray::number(p) + ',' + QByteArray::number(p + 1) + ',';
            }
            rows.append(At(d, 17, k / 5, chars[k], wrong.constData(), 15 + rng.bounded(60)));
        }
    }
    return rows;
}

} // namespace

class TestRecordReport : public QObject {
    Q_OBJECT
private slots:
    // Titles and characters come from files and the record: markup in them stays text.
    void markupInATitleStaysText()
    {
        LearningRecord::Attempt a = At(0, 9, 0, "大", "1,", 30);
        a.textbook = G("/book/<b>一年级&amp;x.txt");
        const QByteArray page = RecordReport::Page({a}, kToday, FullOrder);
        QString error;
        const QString text = XmlText(page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(text.contains(QStringLiteral("<b>一年级&amp;x")), qPrintable(text));
        QVERIFY(!page.contains("<b>一年级"));
    }

    void writtenStrokesAreNamedAsWritten()
    {
        LearningRecord::Attempt written = At(0, 9, 0, "大", "2,", 30);
        written.mode = LearningRecord::Mode::Write;
        QString error;
        const QString text = XmlText(RecordReport::Page({written}, kToday, FullOrder), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(text.contains(QStringLiteral("写错的笔：第2笔")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("放错的笔")));
    }

    void pageShowsTheRecord()
    {
        const QList<LearningRecord::Attempt> rows = {
            At(40, 10, 0, "上", "", 30),          // before the last 30 days
            At(2, 10, 0, "大", "", 20),
            At(2, 10, 0, "小", "1,", 40),
            At(0, 9, 1, "童", "1,2,", 70),
            At(0, 9, 1, "童", "2,12,", 50),
            At(0, 10, 3, "小", "", 20),
        };
        const QByteArray page = RecordReport::Page(rows, kToday, FullOrder);
        QString error;
        const QString text = XmlText(page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString html = QString::fromUtf8(page);

        const QStringList shown = {
            QStringLiteral("学习记录"),
            QStringLiteral("最近30天：3月1日—3月30日"),
            QStringLiteral("今天 3 个字，拼对 1 个"),
            QStringLiteral("30天里练了 2 天，拼了 5 个字，拼对 2 个"),
            QStringLiteral("一年级上册"),
            QStringLiteral("学到第 4 课（练过 3 课）"),
            QStringLiteral("第一次就拼对：2/4 个字（50%）"),
            QStringLiteral("童 错了 2 次（共拼 2 次）"),
            QStringLiteral("放错的笔：第1笔、第2笔×2、第12笔"),
            QStringLiteral("小 错了 1 次（共拼 2 次）"),
            QStringLiteral("今天 2分钟，30天共 3分钟"),
            QStringLiteral("3月30日：3个字，拼对1个"), // the bar's tooltip
        };
        for (const QString& s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n---\n") + text));
        // 童 comes before 小: wrong more often.
        QVERIFY(text.indexOf(QStringLiteral("童 错了")) < text.indexOf(QStringLiteral("小 错了")));
        // 童's chart: one picture per stroke, the three wrong positions framed.
        const int strokes = StrokeChart::StrokeCount(G("童"));
        QCOMPARE(strokes, 12);
        const qsizetype hard = html.indexOf(QStringLiteral("<div class=\"hard\">"));
        const qsizetype next = html.indexOf(QStringLiteral("<div class=\"hard\">"), hard + 1);
        const QString first = html.mid(hard, next - hard);
        QCOMPARE(first.count(QStringLiteral("class=\"step wrong\"")), 3);
        QCOMPARE(first.count(QStringLiteral("<svg")), strokes);

        QVERIFY(html.contains(QStringLiteral("content=\"%1\"").arg(QString::fromLatin1(SitePages::kContentSecurityPolicy))));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        // Nothing from outside: no address but the names of the markup's namespaces.
        QVERIFY(!QString(html).remove(QRegularExpression(QStringLiteral("xmlns=\"[^\"]*\""))).contains(QStringLiteral("//")));
        // The textbook by its title only: the path would name the child's account.
        QVERIFY(!html.contains(QStringLiteral("xiaoming")));
        QVERIFY(!html.contains(QStringLiteral("/home")));
        const QString host = QSysInfo::machineHostName();
        if (host.size() >= 4)
            QVERIFY(!html.contains(host, Qt::CaseInsensitive));
    }

    void emptyRecordIsAPageToo()
    {
        const QByteArray page = RecordReport::Page({}, kToday, {});
        QString error;
        const QString text = XmlText(page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(text.contains(QStringLiteral("还没有学习记录")));
        QVERIFY(text.contains(QStringLiteral("今天 0 个字")));
    }

    void writeFileReportsFailure()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("no such folder/report.html"));
        QCOMPARE(RecordReport::WriteFile(file, dir.path(), dir.path(), {}, kToday), 1);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(RecordReport::WriteFile(dir.filePath(QStringLiteral("r.html")), dir.path(), dir.path(), {}, kToday), 0);
        // A folder without a record is reported empty and left without one.
        QVERIFY(!QFile::exists(dir.filePath(QLatin1String(LearningRecord::kFileName))));
    }

    void failedWriteKeepsThePreviousReport_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << int(AtomicFile::Step::Write) << ENOSPC;
        QTest::newRow("full disk at the flush") << int(AtomicFile::Step::Sync) << ENOSPC;
        QTest::newRow("input/output error") << int(AtomicFile::Step::Rename) << EIO;
    }
    void failedWriteKeepsThePreviousReport()
    {
        QFETCH(int, step);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.html"));
        QVERIFY(WriteWholeFile(file, "the report of yesterday"));
        AtomicFile::SetFailureForTests([=](AtomicFile::Step s) { return int(s) == step ? code : 0; });
        const int exit = RecordReport::WriteFile(file, dir.path(), dir.path(), {}, kToday);
        AtomicFile::SetFailureForTests({});
        QCOMPARE(exit, 1);
        QCOMPARE(ReadWholeFile(file), QByteArray("the report of yesterday"));
        // Reading the record made none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"r.html"});
    }

    void controlCharactersAreDropped_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("C0 controls") << QByteArray("\x01\x07\x1b[31m\x1f");
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
        QTest::newRow("tab and line feed") << QByteArray("a\tb\nc");
    }
    void controlCharactersAreDropped()
    {
        QFETCH(QByteArray, name);
        LearningRecord::Attempt a = At(0, 9, 0, "大", "1,", 5);
        a.textbook = "/book/" + name + G("课本.txt");
        a.hanzi = G("大");
        QString error;
        const QString text = XmlText(RecordReport::Page({a}, kToday, {}), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(text.contains(QStringLiteral("课本")));
    }

    // In the web panel at its size: linked from the start page, nothing sideways, the rest
    // reached by scrolling, the charts as wide as the panel.
    void inTheWebPanel()
    {
        const QList<LearningRecord::Attempt> rows = Week();
        BuiltInSite::Data data;
        data.learningRecord = [&rows] { return rows; };
        data.today = [] { return kToday; };
        data.strokeOrder = FullOrder;
        BuiltInSite direct(data);
        QCOMPARE(direct.Page(QString::fromLatin1(SitePages::kRecordPath), {}), RecordReport::Page(rows, kToday, FullOrder));

        WebPanel view;
        view.InstallSchemeHandler(BuiltInSite::kScheme, new BuiltInSite(data));
        view.resize(210, 380);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.navigate(QUrl(BuiltInSite::Host() + QStringLiteral("/soft.asp?e=")));
        QVERIFY(loaded.wait(20000));
        QCOMPARE(RunJs(view.page(), QStringLiteral("document.querySelector('.record a').textContent")).toString(),
                 QStringLiteral("学习记录"));
        RunJs(view.page(), QStringLiteral("document.querySelector('.record a').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 20000);
        QCOMPARE(loaded.last().first().toBool(), true);
        QCOMPARE(view.url().path(), QString::fromLatin1(SitePages::kRecordPath));

        const QVariantMap m = RunJs(view.page(), QStringLiteral(
            "(function(){var d=document.documentElement;"
            "var c=document.getElementById('practice-chart').getBoundingClientRect();"
            "return {scrollWidth:d.scrollWidth, clientWidth:d.clientWidth, innerHeight:window.innerHeight,"
            " chartWidth:c.width, time:document.getElementById('time').getBoundingClientRect().bottom};})()"))
                                  .toMap();
        QVERIFY2(!m.isEmpty(), "no answer from the page");
        QVERIFY2(m["scrollWidth"].toInt() <= m["clientWidth"].toInt(), qPrintable(QVariant(m).toString()));
        QVERIFY(m["chartWidth"].toDouble() >= 180);
        // Longer than the panel: the last section comes into view with the wheel.
        QVERIFY(m["time"].toDouble() > m["innerHeight"].toDouble());
        WheelDown(view.focusProxy(), 60);
        QTRY_VERIFY_WITH_TIMEOUT(RunJs(view.page(), QStringLiteral(
            "document.getElementById('time').getBoundingClientRect().bottom <= window.innerHeight + 0.5")).toBool(), 10000);

        const QString shot = qEnvironmentVariable("MIRELO_REPORT_SCREENSHOT");
        if (!shot.isEmpty()) {
            RunJs(view.page(), QStringLiteral("window.scrollTo(0, 0)"));
            QTest::qWait(500);
            QVERIFY(view.grab().save(shot));
        }
    }
};

MIRELO_TEST_MAIN(TestRecordReport)
#include "tst_recordreport.moc"
