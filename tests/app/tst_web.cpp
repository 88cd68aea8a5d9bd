// The web panel in the main window: the exact addresses that reach a web host (a small
// recording HTTP server on 127.0.0.1), the help button, the built-in site when no host is
// set, and the panel's end at exit.
#include "CreditsScreen.h"
#include "WebPanel.h"
#include "MainWindow.h"
#include "Profiles.h"
#include "StrokePiece.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "RecordingServer.h"
#include "TestSupport.h"
#include "WebAddress.h"

#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QWebEngineHistory>
#include <QtTest>

#include <cstring>
#include <memory>
#include <optional>

namespace {

QByteArray Get(const QByteArray& pathAndQuery)
{
    return "GET /" + pathAndQuery + " HTTP/1.1";
}

QByteArray Hanzi(const char* text)
{
    return QByteArray(text, static_cast<int>(strnlen(text, 4)));
}

struct Window {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<MainWindow> dlg;
    QStringList modals;

    explicit Window(const QString& webHost, const QString& childCode = {})
    {
        // The installation's own settings (the database key among them), with this host.
        InstallConfig cfg = InstallConfig::Load(dir.file(QStringLiteral("mirelo.conf")));
        cfg.webHost = webHost;
        cfg.childCode = childCode;
        cfg.displaySwitch = false;
        dlg = std::make_unique<MainWindow>(fs.services(), cfg);
        fs.dialogs.run = [this](QDialog& d) {
            modals << QString::fromLatin1(d.metaObject()->className());
            return 1;
        };
        dlg->show();
        QCoreApplication::processEvents(); // start-up and the posted start help
    }
    WebPanel* view() const { return dlg->web().panel(); }
};

// Places every piece of the current character on the board in the given order (1-based
// piece numbers), as the child's drops do.
void DropInOrder(MainWindow& dlg, const QList<int>& pieces)
{
    const QRect& b = dlg.board().boardArea();
    const QPoint middle(b.left() + b.width() / 2, b.top() + b.height() / 2);
    for (int n : pieces) {
        const StrokePiece* piece = dlg.board().piece(static_cast<uint32_t>(n));
        QVERIFY(piece);
        const QPoint at = piece->pos() + piece->rect().center();
        dlg.board().pieceClicked(static_cast<uint32_t>(n), at);
        dlg.board().pointerMoved(middle);
        dlg.board().pointerReleased(middle);
    }
}

QList<int> Entries(const QByteArray& order)
{
    QList<int> out;
    for (const QByteArray& e : order.split(','))
        if (!e.isEmpty())
            out.append(e.toInt());
    return out;
}

void SetLesson(MainWindow& dlg, const QList<QByteArray>& chars)
{
    for (int i = 0; i < dlg.lessons().buttonCount(); ++i) {
        std::memset(dlg.lessons().button(i).m_szHanzi, 0, 4);
        const QByteArray c = chars.value(i);
        std::memcpy(dlg.lessons().button(i).m_szHanzi, c.constData(), static_cast<size_t>(std::min<qsizetype>(c.size(), 3)));
    }
}

// mirelo-server as its own process on a free port, with a fresh data directory.
struct ClassroomServer {
    QTemporaryDir dir;
    QProcess process;
    QString host;

    // Standard output of one command; nothing when it failed.
    std::optional<QString> Admin(const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        p.start(qEnvironmentVariable("MIRELO_SERVER"),
                QStringList{QStringLiteral("--data"), dir.path(), QStringLiteral("--content"),
                            QStringLiteral(MIRELO_SERVER_CONTENT_DIR)} + args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    bool Start()
    {
        process.start(qEnvironmentVariable("MIRELO_SERVER"),
                      {QStringLiteral("--data"), dir.path(), QStringLiteral("--content"),
                       QStringLiteral(MIRELO_SERVER_CONTENT_DIR), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        QByteArray err;
        const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)/"));
        for (int i = 0; i < 200 && host.isEmpty() && process.state() != QProcess::NotRunning; ++i) {
            process.waitForReadyRead(50);
            err += process.readAllStandardError();
            host = listening.match(QString::fromUtf8(err)).captured(1);
        }
        return !host.isEmpty();
    }
    ~ClassroomServer()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

// The panel's text, as the engine gives it.
QString PlainText(WebPanel* view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}

// The markup of the panel's whole document, as the engine serialises it.
QString Markup(WebPanel* view)
{
    QString markup;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("document.documentElement.outerHTML"), [&](const QVariant& v) {
        markup = v.toString();
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return markup;
}

// Counts the pages the panel showed: loaded, or changed in place.
struct PagesShown {
    explicit PagesShown(WebPanel* view)
        : view(view), loaded(view, &QWebEngineView::loadFinished), inPlace(view, &WebPanel::shownInPlace)
    {
    }
    int count() const { return int(loaded.size() + inPlace.size()); }
    void clear()
    {
        loaded.clear();
        inPlace.clear();
    }
    // Waits for the engine's events rather than by turns: QTest::qWaitFor sleeps between its
    // turns, and each of the many steps of a load the engine takes on this thread would wait
    // out one of them. No nested event loop either, so deferred deletions are done as before.
    bool wait()
    {
        QElapsedTimer clock;
        clock.start();
        QTimer wake; // a wait for events ends at least this often, to look at the clock
        wake.start(100);
        while (count() == 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return count() > 0;
    }
    WebPanel* view;
    QSignalSpy loaded;
    QSignalSpy inPlace;
};

} // namespace

class TestWeb : public QObject {
    Q_OBJECT
private slots:
    void startUpRequestsOnlyTheStartPage()
    {
        RecordingServer server;
        Window w(server.host());
        WebPanel* view = w.view();
        QVERIFY(view);
        // The panel: a visible child in the web area less 4 pixels at the right and bottom.
        const QRect& r = w.dlg->WebArea();
        QCOMPARE(view->parentWidget(), w.dlg.get());
        QCOMPARE(view->geometry(), r.adjusted(0, 0, -4, -4));
        QCOMPARE(view->objectName(), QStringLiteral("ZODADODO"));
        QCOMPARE(view->ControlId(), 2978);
        QVERIFY(view->isVisible());
        // The first character is loaded, and only the start page was asked for.
        QVERIFY(!w.dlg->Character().isEmpty());
        QCOMPARE(view->Navigations().size(), 1);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QCOMPARE(server.requests, QList<QByteArray>{Get("soft.asp?e=")});
        QCOMPARE(view->Navigations().size(), 1);
    }

    void characterButtonRequestsItsPage()
    {
        RecordingServer server;
        Window w(server.host());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        LessonButton& button = w.dlg->lessons().button(1);
        const QByteArray hanzi = Hanzi(button.m_szHanzi);
        QVERIFY2(!hanzi.isEmpty(), "the lesson has a second character");
        QTest::mouseClick(&button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QCOMPARE(w.dlg->Character(), hanzi);
        QVERIFY(!w.dlg->StrokeOrder().isEmpty()); // the database knows it
        QCOMPARE(server.requests.last(), Get("hanzi.asp?z=" + hanzi.toPercentEncoding() + "&f=true&m="));
    }

    void characterWithoutStrokeOrderRow()
    {
        RecordingServer server;
        Window w(server.host());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        // A character (full-width A) the database has no row for: f is "false".
        w.dlg->OnGoToCharacter("\xA3\xC1");
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QVERIFY(w.dlg->StrokeOrder().isEmpty());
        QCOMPARE(server.requests.last(), Get("hanzi.asp?z=%A3%C1&f=false&m="));
    }

    void resultReport_data()
    {
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<bool>("swapSecondAndFifth");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("right order") << Gbk::FromUtf8("上") << false
                                     << QByteArray("vorla.asp?z=%C9%CF&f=ok&b=&e=&c=3&s=%C9%CF,%D6%D0,%CF%C2,,,");
        QTest::newRow("wrong 2 and 5") << Gbk::FromUtf8("生") << true
                                       << QByteArray("vorla.asp?z=%C9%FA&f=no&b=2,5,&e=&c=5&s=%C9%CF,%D6%D0,%CF%C2,,,");
    }
    void resultReport()
    {
        QFETCH(QByteArray, hanzi);
        QFETCH(bool, swapSecondAndFifth);
        QFETCH(QByteArray, expected);
        RecordingServer server;
        Window w(server.host());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        SetLesson(*w.dlg, {Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下")});
        w.dlg->OnGoToCharacter(hanzi.constData());
        QVERIFY(w.fs.scheduler.RunAll()); // the demonstration before the character
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QList<int> order = Entries(w.dlg->StrokeOrder());
        QCOMPARE(order.size(), int(w.dlg->board().strokeCount()));
        if (swapSecondAndFifth)
            order.swapItemsAt(1, 4);
        DropInOrder(*w.dlg, order);
        QVERIFY(w.fs.scheduler.RunAll()); // the wrong pieces' flashes
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 3, 10000);
        QCOMPARE(server.requests.last(), Get(expected));
    }

    // A classroom machine's child code goes out as e (and m) of every page, nothing else
    // of the addresses changes; a playing child's own code takes the machine's place.
    void childCodeIsSentWithEveryPage_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("withProfile");
        QTest::addColumn<QString>("profileCode");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the machine's code") << QStringLiteral("K7PQ2M") << false << QString() << QByteArray("K7PQ2M");
        QTest::newRow("the profile's code wins") << QStringLiteral("K7PQ2M") << true << QStringLiteral("ZZ44AB")
                                                 << QByteArray("ZZ44AB");
        QTest::newRow("a profile without a code") << QStringLiteral("K7PQ2M") << true << QString() << QByteArray("K7PQ2M");
        QTest::newRow("only the profile's") << QString() << true << QStringLiteral("ZZ44AB") << QByteArray("ZZ44AB");
    }
    void childCodeIsSentWithEveryPage()
    {
        QFETCH(QString, configured);
        QFETCH(bool, withProfile);
        QFETCH(QString, profileCode);
        QFETCH(QByteArray, expected);
        struct ActiveChild {
            ActiveChild(bool on, const QString& code)
            {
                if (on)
                    Profiles::SetActive(Profiles::Profile{QStringLiteral("child1"), QStringLiteral("Ming"), 0, code});
            }
            ~ActiveChild() { Profiles::SetActive(std::nullopt); }
        } child(withProfile, profileCode);
        RecordingServer server;
        Window w(server.host(), configured);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        QCOMPARE(server.requests.last(), Get("soft.asp?e=" + expected));
        SetLesson(*w.dlg, {Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下")});
        w.dlg->OnGoToCharacter(Gbk::FromUtf8("上").constData());
        QVERIFY(w.fs.scheduler.RunAll());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QCOMPARE(server.requests.last(), Get("hanzi.asp?z=%C9%CF&f=true&m=" + expected));
        DropInOrder(*w.dlg, Entries(w.dlg->StrokeOrder()));
        QVERIFY(w.fs.scheduler.RunAll());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 3, 10000);
        QCOMPARE(server.requests.last(), Get("vorla.asp?z=%C9%CF&f=ok&b=&e=" + expected + "&c=3&s=%C9%CF,%D6%D0,%CF%C2,,,"));
    }

    // The program on a classroom machine, pointed at a running mirelo-server: its pages fill
    // the panel and the character assembled is a row of the child's results.
    void classroomServerKeepsTheResult()
    {
        ClassroomServer server;
        QVERIFY(server.Admin({QStringLiteral("--add-teacher"), QStringLiteral("wang")}, "wang-password\n"));
        QVERIFY(server.Admin({QStringLiteral("--add-class"), QStringLiteral("wang"), QStringLiteral("一班")}));
        const QString code = server.Admin({QStringLiteral("--add-child"), QStringLiteral("一班"), QStringLiteral("小明")}).value_or(QString()).trimmed();
        QCOMPARE(code.size(), 8);
        QVERIFY(server.Start());
        Window w(server.host, code);
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->title(), QStringLiteral("拼字乐园"), 15000); // the server's start page
        SetLesson(*w.dlg, {Gbk::FromUtf8("上"), Gbk::FromUtf8("生"), {}});
        w.dlg->OnGoToCharacter(Gbk::FromUtf8("生").constData());
        QVERIFY(w.fs.scheduler.RunAll());
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->title(), QStringLiteral("认识这个字"), 15000);
        QList<int> order = Entries(w.dlg->StrokeOrder());
        QCOMPARE(order.size(), 5);
        order.swapItemsAt(1, 4);
        DropInOrder(*w.dlg, order);
        QVERIFY(w.fs.scheduler.RunAll());
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->title(), QStringLiteral("拼字结果"), 15000);
        const QStringList rows = server.Admin({QStringLiteral("--export-csv"), QStringLiteral("一班")}).value_or(QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[1].endsWith(QStringLiteral(",小明,生,no,\"2,5\",5")), qPrintable(rows[1]));
    }

    void helpButtonOpensTheBrowser()
    {
        RecordingServer server;
        Window w(server.host());
        QSignalSpy loaded(w.view(), &QWebEngineView::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        const QUrl shown = w.view()->url();
        QTest::mouseClick(w.dlg->Button(IDC_HELP), Qt::LeftButton);
        QCOMPARE(w.fs.browser.opened.size(), 1);
        QCOMPARE(w.fs.browser.opened.first().toEncoded(),
                 (server.host() + "/newslist.asp?newstype=").toUtf8()
                     + Gbk::FromUtf8("软件使用帮助").toPercentEncoding());
        // The panel keeps its page.
        QCoreApplication::processEvents();
        QCOMPARE(w.view()->Navigations().size(), 1);
        QCOMPARE(w.view()->url(), shown);
    }

    // On a first run the start help comes once the panel's first page is up: made and
    // drawn before it, the help held that page up.
    void startHelpFollowsThePanelsFirstPage()
    {
        Window w{QString()};
        QList<bool> pageUp; // at each dialog
        w.fs.dialogs.run = [&](QDialog& d) {
            w.modals << QString::fromLatin1(d.metaObject()->className());
            pageUp << w.view()->FirstPageSettled();
            return 1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(w.modals, QStringList{QStringLiteral("StartHelp")}, 10000);
        QCOMPARE(pageUp, QList<bool>{true});
    }

    // A first page that fails (no server answers) also brings the help, but never from
    // inside the panel's own signal: its modal run there would hold up the web engine's
    // callback for as long as the help stays open, and an exit meanwhile would delete the
    // panel under its own signal.
    void startHelpNotInsideThePanelsSignal()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close(); // refused from now on
        Window w{QStringLiteral("http://127.0.0.1:%1").arg(port)};
        QStringList order;
        connect(w.view(), &QWebEngineView::loadFinished, this, [&](bool ok) { order << (ok ? "loaded" : "failed"); });
        w.fs.dialogs.run = [&](QDialog& d) {
            order << QString::fromLatin1(d.metaObject()->className());
            return 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(order.contains(QStringLiteral("StartHelp")), 10000);
        QCOMPARE(order, (QStringList{QStringLiteral("failed"), QStringLiteral("StartHelp")}));
        QVERIFY(w.view()->FirstPageSettled());
    }

    void builtInSiteWithoutWebHost()
    {
        Window w{QString()};
        WebPanel* view = w.view();
        QVERIFY(view);
        QCOMPARE(view->Navigations().first().scheme(), QStringLiteral("mirelo"));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.first().first().toBool());
        QString text;
        view->page()->toPlainText([&](const QString& t) { text = t; });
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
        QVERIFY2(text.contains(QStringLiteral("你好")), qPrintable(text));

        // A character change shows the character's own page, offline, without a load.
        const QByteArray hanzi = Gbk::FromUtf8("上");
        loaded.clear();
        QSignalSpy inPlace(view, &WebPanel::shownInPlace);
        w.dlg->OnGoToCharacter(hanzi.constData());
        QVERIFY(w.fs.scheduler.RunAll()); // the demonstration before the character
        QVERIFY(inPlace.wait(10000));
        QCOMPARE(inPlace.first().first().toBool(), true);
        QVERIFY(loaded.isEmpty());
        QCOMPARE(view->Navigations().last().path(), QStringLiteral("/hanzi.asp"));
        text = PlainText(view);
        QVERIFY2(text.contains(QStringLiteral("上")), qPrintable(text));

        // The help is the program directory's own page, in the system browser.
        QTest::mouseClick(w.dlg->Button(IDC_HELP), Qt::LeftButton);
        QCOMPARE(w.fs.browser.opened.size(), 1);
        const QUrl help = w.fs.browser.opened.first();
        QVERIFY(help.isLocalFile());
        QCOMPARE(help.toLocalFile(), QDir(w.dir.path()).absoluteFilePath(QStringLiteral("help.html")));
        QFile page(help.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // The start help's words are on it, and more.
        QVERIFY(html.contains(QStringLiteral("欢迎来到Mirelo拼字乐园")));
        QVERIFY(html.contains(QStringLiteral("右下角的小窗口")));
    }

    // The learning record, linked from the panel's pages, opens over most of the window
    // with a way back; 返回 puts the panel back in its place on the page it showed.
    void learningRecordOpensLargeAndGoesBack()
    {
        Window w{QString()};
        WebPanel* view = w.view();
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(10000));
        const QRect panel = view->geometry();
        QVERIFY(panel.width() < w.dlg->width() / 3);
        QWidget* surface = view->focusProxy();
        QVERIFY(surface);
        // The link's place on the page, then a click there until the page takes it.
        QVariant where;
        bool got = false;
        view->page()->runJavaScript(QStringLiteral(
            "(function(){var r=document.querySelector('a[href$=\"record.html\"]').getBoundingClientRect();"
            "return [r.left+r.width/2, r.top+r.height/2];})()"), [&](const QVariant& v) { where = v; got = true; });
        QTRY_VERIFY_WITH_TIMEOUT(got, 10000);
        const QPoint link(qRound(where.toList().value(0).toDouble()), qRound(where.toList().value(1).toDouble()));
        auto opened = [&] {
            if (!w.dlg->web().isRecordShown())
                QTest::mouseClick(surface, Qt::LeftButton, {}, link);
            QTest::qWait(50);
            return w.dlg->web().isRecordShown();
        };
        QTRY_VERIFY_WITH_TIMEOUT(opened(), 10000);
        QCOMPARE(view->url().path(), QStringLiteral("/record.html"));
        QVERIFY(view->width() > w.dlg->width() * 9 / 10);
        QVERIFY(view->height() > w.dlg->height() * 3 / 4);
        QPushButton* back = w.dlg->web().backButton();
        QVERIFY(back && back->isVisible());
        QCOMPARE(back->text(), QStringLiteral("返回"));
        QVERIFY(!back->geometry().intersects(view->geometry()));

        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!w.dlg->web().isRecordShown());
        QVERIFY(!back->isVisible());
        QCOMPARE(view->geometry(), panel);
        QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QStringLiteral("/soft.asp"), 10000);
    }

    // A character page changed in place reads as the same page loaded afresh, whatever page
    // it replaced: the start page, another character's, a result report (longer than it),
    // its own address asked for before the character was loaded. Its document is the loaded
    // one's, node for node. Over the learning record (shown large, at its own address) the
    // character page is loaded.
    void pageInPlaceReadsAsItsLoad_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("inPlaceExpected");
        QTest::newRow("start page") << QString() << true;
        QTest::newRow("another character") << QStringLiteral("mirelo://site/hanzi.asp?z=%D6%D0&f=true&m=") << true;
        QTest::newRow("result report")
            << QStringLiteral("mirelo://site/vorla.asp?z=%D6%D0&f=no&b=2,&c=4&s=%C9%CF,%D6%D0,") << true;
        // The report of the character loaded at start, with its chart of the wrong stroke:
        // more paragraphs than the character page has.
        QTest::newRow("longer result report") << QStringLiteral("mirelo://site/vorla.asp?z=@&f=no&b=1,&c=1&s=@,") << true;
        // Its own address, asked for before the character was loaded: all but the chart alike.
        QTest::newRow("the same address") << QStringLiteral("mirelo://site/hanzi.asp?z=%C9%CF&f=true&m=") << true;
        QTest::newRow("learning record") << QStringLiteral("mirelo://site/record.html") << false;
    }
    void pageInPlaceReadsAsItsLoad()
    {
        QFETCH(QString, before);
        QFETCH(bool, inPlaceExpected);
        Window w{QString()};
        WebPanel* view = w.view();
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(10000));
        if (!before.isEmpty()) {
            loaded.clear();
            before.replace(QLatin1Char('@'), QString::fromLatin1(w.dlg->Character().toPercentEncoding()));
            view->navigate(QUrl(before));
            QVERIFY(loaded.wait(10000));
        }
        const QString beforeText = PlainText(view);
        QSignalSpy inPlace(view, &WebPanel::shownInPlace);
        loaded.clear();
        w.dlg->OnGoToCharacter(Gbk::FromUtf8("上").constData());
        QVERIFY(w.fs.scheduler.RunAll());
        if (!inPlaceExpected) {
            QVERIFY(loaded.wait(10000));
            QVERIFY(inPlace.isEmpty());
            QCOMPARE(view->url().path(), QStringLiteral("/hanzi.asp"));
            QVERIFY(!w.dlg->web().isRecordShown());
            return;
        }
        QVERIFY(inPlace.wait(10000));
        QVERIFY(inPlace.first().first().toBool());
        const QString inPlaceText = PlainText(view);
        QString inPlaceTitle;
        view->page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant& v) { inPlaceTitle = v.toString(); });
        QTRY_VERIFY_WITH_TIMEOUT(!inPlaceTitle.isEmpty(), 10000);
        const QString inPlaceDocument = Markup(view);
        QVERIFY(inPlaceText != beforeText);

        loaded.clear();
        view->navigate(view->Navigations().last());
        QVERIFY(loaded.wait(10000));
        QVERIFY(loaded.first().first().toBool());
        const QString loadedText = PlainText(view);
        QVERIFY2(loadedText.contains(QStringLiteral("上")), qPrintable(loadedText));
        QCOMPARE(inPlaceText, loadedText);
        QCOMPARE(inPlaceTitle, view->title());
        QCOMPARE(inPlaceDocument, Markup(view));
    }

    // With a web host every character change is a load of the host's address.
    void webHostPagesAreLoaded()
    {
        RecordingServer server;
        Window w(server.host());
        QSignalSpy loaded(w.view(), &QWebEngineView::loadFinished);
        QSignalSpy inPlace(w.view(), &WebPanel::shownInPlace);
        QVERIFY(loaded.wait(10000));
        loaded.clear();
        w.dlg->OnGoToCharacter(Gbk::FromUtf8("上").constData());
        QVERIFY(w.fs.scheduler.RunAll());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QVERIFY(inPlace.isEmpty());
    }

    // Every so many pages shown, loaded from a web host or changed in place on the built-in
    // site, the engine collects the garbage the pages before left, from the program's own
    // world: the page's own names, a global gc among them, are its own.
    void pagesShownCollectTheEnginesGarbage_data()
    {
        QTest::addColumn<bool>("webHost");
        QTest::newRow("web host") << true;
        QTest::newRow("built-in site") << false;
    }
    void pagesShownCollectTheEnginesGarbage()
    {
        QFETCH(bool, webHost);
        RecordingServer server;
        server.body = "<html><body><script>let gc = 'own'; document.title = gc;</script></body></html>";
        Window w(webHost ? server.host() : QString());
        WebPanel* view = w.view();
        PagesShown shown(view);
        QVERIFY(shown.wait()); // the start page
        const QList<QByteArray> chars = {Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下")};
        for (int i = 1; i < WebPanel::kLoadsPerCollection; ++i) {
            QCOMPARE(view->Collections(), 0);
            shown.clear();
            w.dlg->OnGoToCharacter(chars[i % chars.size()].constData());
            QVERIFY(w.fs.scheduler.RunAll());
            QVERIFY(shown.wait());
            QCOMPARE(shown.loaded.isEmpty(), !webHost);
        }
        QTRY_COMPARE_WITH_TIMEOUT(view->Collections(), 1, 10000);
        if (webHost) {
            QCOMPARE(view->title(), QStringLiteral("own"));
            QCOMPARE(server.requests.size(), WebPanel::kLoadsPerCollection);
        }
    }

    // A page's alert, confirm and prompt open nothing: each is logged and answered as
    // cancelled, and the page goes on at once. No page opens a window, by script or by a
    // link the child clicks.
    void pageDialogsAndWindowsAreNotShown()
    {
        RecordingServer server;
        server.body = "<html><head><title>start</title></head>"
                      "<body style='margin:0'><a id='l' href='/window.asp' target='_blank'"
                      " style='display:block;width:100%;height:300px'>link</a><script>"
                      "alert('hello\\nthere');"
                      "var c = confirm('sure?');"
                      "var p = prompt('name?', 'Mei');"
                      "window.open('/window.asp', '_blank');"
                      "document.getElementById('l').onclick = function() {"
                      "  setTimeout(function() { location.href = '/after.asp'; }, 0); };"
                      "document.title = 'done ' + c + ' ' + p;"
                      "</script></body></html>";
        const QString origin = QStringLiteral("\\(http://127\\.0\\.0\\.1:\\d+/\\): ");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^mirelo: web page alert not shown " + origin + "hello there$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^mirelo: web page confirm not shown " + origin + "sure\\?$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^mirelo: web page prompt not shown " + origin + "name\\?$"));
        const QWidgetList before = QApplication::topLevelWidgets();
        Window w(server.host());
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->title(), QStringLiteral("done false null"), 10000);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // The click on the link, then the page's own navigation it starts: by then a window
        // would have asked for its page.
        QWidget* surface = w.view()->focusProxy();
        QVERIFY(surface);
        // (Clicked again until the page has it: a loaded page may take its first input late.)
        auto followed = [&] {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::qWait(50);
            return server.requests.contains(Get("after.asp"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(followed(), 10000);
        QVERIFY2(!server.requests.contains(Get("window.asp")), server.requests.join(' ').constData());
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(before.contains(top) || top == w.dlg.get() || !top->isVisible(),
                     top->metaObject()->className());
    }

    // A page that asks before it is left never holds the panel: the program's next page
    // comes all the same.
    void pageCannotKeepThePanel()
    {
        RecordingServer server;
        server.body = "<html><head><title>start</title></head><body><script>"
                      "window.onbeforeunload = function(e) { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };"
                      "document.onclick = function() { document.title = 'touched'; };"
                      "</script>page</body></html>";
        Window w(server.host());
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->title(), QStringLiteral("start"), 10000);
        // The child touches the page, after which the engine asks before leaving it.
        QWidget* surface = w.view()->focusProxy();
        QVERIFY(surface);
        // (Clicked again until the page has it: a loaded page may take its first input late.)
        auto touched = [&] {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::qWait(50);
            return w.view()->title() == QLatin1String("touched");
        };
        QTRY_VERIFY_WITH_TIMEOUT(touched(), 10000);
        w.dlg->OnGoToCharacter(Gbk::FromUtf8("上").constData());
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.view()->url().path(), QStringLiteral("/hanzi.asp"), 10000);
    }

    // A long run keeps the panel small: the list of addresses holds the latest ones, and
    // the page history only the page shown.
    void longRunKeepsTheLatestAddressesOnly()
    {
        Window w{QString()};
        WebPanel* view = w.view();
        PagesShown shown(view);
        QVERIFY(shown.wait());
        const QList<QByteArray> chars = {Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下")};
        const int changes = WebPanel::kKeptNavigations + 8;
        for (int i = 0; i < changes; ++i) {
            shown.clear();
            w.dlg->OnGoToCharacter(chars[i % chars.size()].constData());
            QVERIFY(shown.wait());
            // Each page after the start page's load changes in place.
            QCOMPARE(shown.inPlace.size(), 1);
            QVERIFY(shown.loaded.isEmpty());
        }
        QCOMPARE(view->Navigations().size(), WebPanel::kKeptNavigations);
        QCOMPARE(view->Navigations().last().path(), QStringLiteral("/hanzi.asp"));
        QVERIFY(view->Navigations().first() != view->Navigations().last());
        QCOMPARE(view->history()->count(), 1);
        QVERIFY(!view->history()->canGoBack());
    }

    // Character changes leave no Qt objects behind, whichever site the panel shows: what one
    // change makes (pieces, page requests, script calls, sound devices) is gone by the next,
    // so a day's play does not pile up objects for the exit to free.
    void characterChangesLeaveNoObjectsBehind_data()
    {
        QTest::addColumn<bool>("useHost");
        QTest::newRow("built-in site") << false;
        QTest::newRow("web host") << true;
    }
    void characterChangesLeaveNoObjectsBehind()
    {
        QFETCH(bool, useHost);
        RecordingServer server;
        Window w{useHost ? server.host() : QString()};
        WebPanel* view = w.view();
        QVERIFY(view);
        PagesShown shown(view);
        QVERIFY(shown.wait());
        const QList<QByteArray> chars = {Gbk::FromUtf8("上"), Gbk::FromUtf8("中"), Gbk::FromUtf8("下")};
        int next = 0;
        auto change = [&](int times) {
            for (int i = 0; i < times; ++i) {
                shown.clear();
                w.dlg->OnGoToCharacter(chars[next++ % chars.size()].constData());
                if (!shown.wait())
                    return false;
            }
            QTest::qWait(50); // deferred deletions and the last script's answer
            return true;
        };
        auto objects = [&] {
            return w.dlg->findChildren<QObject*>().size() + qApp->findChildren<QObject*>().size()
                + QApplication::allWidgets().size();
        };
        // The first changes make what the window keeps for good (an outline cache, a site's
        // first requests); from then on every change only replaces what the one before made.
        QVERIFY(change(6));
        const qsizetype warm = objects();
        QVERIFY(change(3 * WebPanel::kLoadsPerCollection));
        const qsizetype after = objects();
        // A few may be on their way out at either count; one kept per change would be 75.
        QVERIFY2(after <= warm + 5, qPrintable(QStringLiteral("%1 objects after the warm-up, %2 after %3 more changes")
                                                   .arg(warm).arg(after).arg(3 * WebPanel::kLoadsPerCollection)));
    }

    void exitEndsThePanelAndShowsTheCredits()
    {
        Window w{QString()};
        QVERIFY(w.view());
        QPointer<WebPanel> view = w.view();
        w.dlg->SetSkipCredits(false);
        w.modals.clear();
        w.dlg->OnExit();
        QVERIFY(w.dlg->web().panel() == nullptr);
        QVERIFY(view.isNull());
        QCOMPARE(w.modals, QStringList{QStringLiteral("CreditsScreen")});
        w.dlg->DestroyWebPanel(); // again: nothing left to do
        QVERIFY(w.dlg->web().panel() == nullptr);
    }
};

MIRELO_TEST_MAIN(TestWeb)
#include "tst_web.moc"
