// The teacher's pages driven request by request: logging in, the form tokens, the limit on
// guessing, a teacher kept to their own classes, escaping, the figures of the class and
// child pages, and the CSV export.
#include "Csv.h"
#include "Dashboard.h"
#include "Progress.h"
#include "Secrets.h"
#include "Store.h"
#include "Textbooks.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Hands hand-built requests straight to Dashboard::Handle, with no socket, over a real Store in a
// temporary directory and a clock the test can move. Fixture sets up two teachers, and its LogIn
// acts as a browser would: it fetches the login page, posts the form with that page's cookie and
// token, and returns the session's cookie and token for later Get and Post calls. Many tests then
// look at both the answer and the store, so a refusal that still changed something is noticed. The
// tests of names, figures and CSV fields need no Fixture and call the functions directly.
struct Fixture {
    // Declared before the store, so it is destroyed after it: the directory is removed once the
    // store is gone.
    QTemporaryDir dir;
    Store store;
    Textbooks books;
    // In milliseconds. The dashboard gets a function that reads this field at each call, so adding
    // to it moves the dashboard's time.
    qint64 now = 1'800'000'000'000;
    // Created in the constructor body, after the store is open and the books are filled. Its clock
    // captures this, so a Fixture must not be copied or moved.
    std::unique_ptr<Dashboard> dashboard;
    qint64 wang = 0;
    qint64 li = 0;

    Fixture()
    {
        QVERIFY(store.Open(dir.path(), {}));
        books.Add(QStringLiteral("一年级上册"), {QStringLiteral("天,地,人,,,"), QStringLiteral("上,中,下,,,")});
        dashboard = std::make_unique<Dashboard>(store, books, nullptr, [this] { return now; }, Dashboard::Options{});
        // The store is given a hash, while LogIn sends the plain password, so a login also
        // exercises the comparison of the two.
        wang = *store.AddTeacher(QStringLiteral("wang"), Secrets::HashPassword("wang-password"));
        li = *store.AddTeacher(QStringLiteral("li"), Secrets::HashPassword("li-password"));
    }
    HttpResponse Get(const QString& path, const QByteArray& cookies = {}, const QByteArray& host = "127.0.0.1:8470")
    {
        HttpRequest r;
        r.method = "GET";
        r.path = path;
        r.cookies = cookies;
        r.host = host;
        r.remote = QStringLiteral("10.0.0.1");
        return dashboard->Handle(r);
    }
    // The body must already be form-encoded by the caller: percent signs for UTF-8 bytes, a plus
    // for a space. The host stays empty here; only Get sets one.
    HttpResponse Post(const QString& path, const QByteArray& body, const QByteArray& cookies = {}, const QString& remote = QStringLiteral("10.0.0.1"))
    {
        HttpRequest r;
        r.method = "POST";
        r.path = path;
        r.body = body;
        r.cookies = cookies;
        r.remote = remote;
        return dashboard->Handle(r);
    }
    // Returns the whole header value with its attributes, so tests can check those too, or nothing
    // if the cookie was not set. The '=' in the comparison keeps a longer name with the same
    // beginning from matching.
    static QByteArray SetCookie(const HttpResponse& r, const QByteArray& name)
    {
        for (const auto& [k, v] : r.headers)
            if (k == "Set-Cookie" && v.startsWith(name + '='))
                return v;
        return {};
    }
    static QByteArray CookieValue(const QByteArray& setCookie)
    {
        // The text between the first '=' and the first ';'. For "a=xyz; Path=/" these are at 1 and
        // 5, so 3 characters from position 2: xyz.
        return setCookie.mid(setCookie.indexOf('=') + 1, setCookie.indexOf(';') - setCookie.indexOf('=') - 1);
    }
    static QByteArray FormToken(const QByteArray& html)
    {
        // Takes the first such field on the page and relies on name standing directly before
        // value. A page without one gives an empty token.
        const QRegularExpression re(QStringLiteral("name=\"csrf\" value=\"([^\"]+)\""));
        return re.match(QString::fromUtf8(html)).captured(1).toLatin1();
    }
    // Logs in; the session cookie ("mirelo_session=...") and the session's form token.
    std::pair<QByteArray, QByteArray> LogIn(const QByteArray& name, const QByteArray& password)
    {
        const HttpResponse page = Get(QStringLiteral("/teacher/login"));
        const QByteArray loginCookie = "mirelo_login=" + CookieValue(SetCookie(page, "mirelo_login"));
        // Name and password go in unencoded, so callers must keep to characters that mean
        // themselves in a form, such as letters, digits and hyphens.
        const HttpResponse r = Post(QStringLiteral("/teacher/login"),
                                    "csrf=" + FormToken(page.body) + "&name=" + name + "&password=" + password, loginCookie);
        // A login that worked answers with a redirect. Anything else returns two empty strings,
        // which tests recognise by the empty first one.
        if (r.status != 303)
            return {};
        const QByteArray session = "mirelo_session=" + CookieValue(SetCookie(r, "mirelo_session"));
        // The login page's token was for the login form. The forms behind it need the session's
        // token, read here from the first page after the login.
        return {session, FormToken(Get(QStringLiteral("/teacher/"), session).body)};
    }
};

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test and skips the tests if it fails, so no Fixture
    // hashes a password before Init() has succeeded.
    void initTestCase() { QVERIFY(Secrets::Init()); }

    // Goes through the login step by step instead of using LogIn, to see the cookies' attributes
    // and the refusal in between.
    void logInSetsAStrictSessionCookie()
    {
        Fixture f;
        QCOMPARE(f.Get(QStringLiteral("/teacher/")).status, 303); // to the login page
        const HttpResponse page = f.Get(QStringLiteral("/teacher/login"));
        const QByteArray loginCookie = Fixture::SetCookie(page, "mirelo_login");
        QVERIFY(loginCookie.contains("HttpOnly") && loginCookie.contains("SameSite=Strict"));
        // The same body is posted twice, first without the cookie and then with it, so only the
        // cookie accounts for 400 against 303. It also shows that the refused attempt does not use
        // up the token.
        const QByteArray body = "csrf=" + Fixture::FormToken(page.body) + "&name=wang&password=wang-password";
        // Without the login page's own cookie the form is refused.
        QCOMPARE(f.Post(QStringLiteral("/teacher/login"), body).status, 400);
        const HttpResponse r = f.Post(QStringLiteral("/teacher/login"), body, "mirelo_login=" + Fixture::CookieValue(loginCookie));
        QCOMPARE(r.status, 303);
        const QByteArray session = Fixture::SetCookie(r, "mirelo_session");
        // The path keeps the browser from sending the session cookie with requests outside the
        // teacher's pages.
        QVERIFY(session.contains("; HttpOnly") && session.contains("; SameSite=Strict") && session.contains("Path=/teacher"));
        const HttpResponse classes = f.Get(QStringLiteral("/teacher/"), "mirelo_session=" + Fixture::CookieValue(session));
        QCOMPARE(classes.status, 200);
        QVERIFY(QString::fromUtf8(classes.body).contains(QStringLiteral("wang 老师的班级")));
        // The store keeps only the token's digest.
        QVERIFY(!f.store.SessionByDigest(Fixture::CookieValue(session), 0));
    }

    // Five failures for an account stop even the right password until the window passed.
    void guessingIsLimited()
    {
        Fixture f;
        for (int i = 0; i < 5; ++i)
            QVERIFY(f.LogIn("wang", "guess").first.isEmpty());
        QVERIFY(f.LogIn("wang", "wang-password").first.isEmpty());
        // A classroom behind one address: another account from it still gets in.
        QVERIFY(!f.LogIn("li", "li-password").first.isEmpty());
        // The clock stood still through all the attempts above, so one step of 900,001 ms, a
        // millisecond over 15 minutes, puts every one of them outside the window.
        f.now += 15 * 60 * 1000 + 1;
        QVERIFY(!f.LogIn("wang", "wang-password").first.isEmpty());
    }

    void formsNeedTheSessionsToken_data()
    {
        QTest::addColumn<QByteArray>("csrf");
        QTest::addColumn<int>("status");
        QTest::newRow("no token") << QByteArray() << 400;
        // Not empty, so the value itself must be compared and not just its presence.
        QTest::newRow("a wrong token") << QByteArray("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << 400;
        // A placeholder: the real token exists only after the login, so the test puts it in.
        QTest::newRow("the session's token") << QByteArray("SESSION") << 303;
    }
    void formsNeedTheSessionsToken()
    {
        QFETCH(QByteArray, csrf);
        QFETCH(int, status);
        Fixture f;
        const auto [session, token] = f.LogIn("wang", "wang-password");
        // With an empty token the row that should succeed would send the same as the row without
        // one.
        QVERIFY(!token.isEmpty());
        const QByteArray sent = csrf == "SESSION" ? token : csrf;
        QCOMPARE(f.Post(QStringLiteral("/teacher/classes"), "csrf=" + sent + "&name=%E4%B8%80%E7%8F%AD", session).status, status);
        // The answer alone is not enough: a refused form must leave no class behind.
        QCOMPARE(f.store.Classes(f.wang).size(), status == 303 ? 1 : 0);
    }

    // The other teacher's class, child, codes and results: 403 for every way in.
    void ownClassesOnly_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // CLASS and CHILD are replaced by the real ids once the test has created them.
        QTest::newRow("class page") << QByteArray("GET") << QStringLiteral("/teacher/class/CLASS");
        QTest::newRow("codes sheet") << QByteArray("GET") << QStringLiteral("/teacher/class/CLASS/codes");
        QTest::newRow("CSV") << QByteArray("GET") << QStringLiteral("/teacher/class/CLASS/results.csv");
        QTest::newRow("rename class") << QByteArray("POST") << QStringLiteral("/teacher/class/CLASS/rename");
        QTest::newRow("add child") << QByteArray("POST") << QStringLiteral("/teacher/class/CLASS/children");
        QTest::newRow("child page") << QByteArray("GET") << QStringLiteral("/teacher/child/CHILD");
        QTest::newRow("rename child") << QByteArray("POST") << QStringLiteral("/teacher/child/CHILD/rename");
    }
    void ownClassesOnly()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        Fixture f;
        // Class and child go straight into the store, so the setup does not depend on the forms
        // under test.
        const qint64 cls = *f.store.AddClass(f.wang, QStringLiteral("一班"));
        const qint64 child = f.store.AddChild(cls, QStringLiteral("小明"))->id;
        path.replace(QLatin1String("CLASS"), QString::number(cls)).replace(QLatin1String("CHILD"), QString::number(child));
        // Both teachers hold a valid session and token, so the 403 below comes from ownership and
        // not from a failed login or form check.
        const auto [own, ownToken] = f.LogIn("wang", "wang-password");
        const auto [other, otherToken] = f.LogIn("li", "li-password");
        const QByteArray form = "&name=x";
        auto call = [&](const QByteArray& session, const QByteArray& token) {
            return method == "GET" ? f.Get(path, session) : f.Post(path, "csrf=" + token + form, session);
        };
        // The other teacher goes first. The owner's call may rename the class or add a child, and
        // the two store checks below would then fail.
        QCOMPARE(call(other, otherToken).status, 403);
        QCOMPARE(f.store.ClassById(cls)->name, QStringLiteral("一班"));
        QCOMPARE(f.store.Children(cls).size(), 1);
        // The owner gets a page (200) or a redirect after a form (303). This shows that the path
        // and the form were good and only the teacher was wrong.
        const int own_status = call(own, ownToken).status;
        QVERIFY2(own_status == 200 || own_status == 303, qPrintable(QString::number(own_status)));
    }

    void valuesAreEscaped()
    {
        Fixture f;
        const auto [session, token] = f.LogIn("wang", "wang-password");
        // Decodes to a script element followed by a double and a single quote. It is accepted as a
        // name, so the pages below have to show it.
        QCOMPARE(f.Post(QStringLiteral("/teacher/classes"), "csrf=" + token + "&name=%3Cscript%3Ex%3C%2Fscript%3E%22%27", session).status,
                 303);
        const qint64 cls = f.store.Classes(f.wang).first().id;
        QCOMPARE(f.Post(QStringLiteral("/teacher/class/%1/children").arg(cls), "csrf=" + token + "&name=%3Cimg+src%3Dx%3E", session).status,
                 303);
        for (const QString& path : {QStringLiteral("/teacher/"), QStringLiteral("/teacher/class/%1").arg(cls),
                                    QStringLiteral("/teacher/class/%1/codes").arg(cls)}) {
            const QByteArray html = f.Get(path, session).body;
            QVERIFY2(!html.contains("<script>") && !html.contains("<img"), qPrintable(path));
            // Without this check a page that left the names out would pass. One of the two is
            // enough, since a page need not show both class and child.
            QVERIFY(html.contains("&lt;script&gt;") || html.contains("&lt;img"));
        }
    }

    // The sheet to cut up for the children's machines: name, code and the settings lines,
    // with the address the teacher reached the server by.
    void codesSheetNamesTheServer_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QString>("line");
        // The closing < is the start of the markup after the address, so anything extra behind the
        // port fails the row.
        QTest::newRow("name and port") << QByteArray("school.example:8470") << QStringLiteral("web_host=http://school.example:8470<");
        QTest::newRow("IPv6") << QByteArray("[fd00::5]:8470") << QStringLiteral("web_host=http://[fd00::5]:8470<");
        // A Host value that is no host name gives way to an ellipsis, so its markup does not reach
        // the sheet.
        QTest::newRow("no host name") << QByteArray("<b>x") << QStringLiteral("web_host=http://…<");
    }
    void codesSheetNamesTheServer()
    {
        QFETCH(QByteArray, host);
        QFETCH(QString, line);
        Fixture f;
        const qint64 cls = *f.store.AddClass(f.wang, QStringLiteral("一班"));
        const QString code = f.store.AddChild(cls, QStringLiteral("小明"))->code;
        const auto [session, token] = f.LogIn("wang", "wang-password");
        // The login used the default host and only this request carries the row's host, so the
        // address must come from the request for the sheet itself.
        const QString sheet = QString::fromUtf8(f.Get(QStringLiteral("/teacher/class/%1/codes").arg(cls), session, host).body);
        QVERIFY2(sheet.contains(line), qPrintable(sheet));
        QVERIFY(sheet.contains(QStringLiteral("child_code=") + code));
        QVERIFY(sheet.contains(QStringLiteral("小明")));
    }

    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Spaces at the ends go and each run inside shrinks to one.
        QTest::newRow("spaces") << QStringLiteral("  一年级   一班 ") << QStringLiteral("一年级 一班");
        // An empty result stands for a refused name, here and in the rows below.
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
        // 41 characters are refused as a whole, not cut to fit.
        QTest::newRow("too long") << QString(41, QLatin1Char('x')) << QString();
        QTest::newRow("control character") << QStringLiteral("a\u0007b") << QString();
        // This character reverses how the text after it is displayed, so a name could read
        // differently from what is stored.
        QTest::newRow("right-to-left override") << QStringLiteral("a\u202Eb") << QString();
    }
    void namesAreChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(Dashboard::CleanName(typed), kept);
    }

    // The figures of the class and child pages from a week of results.
    void figures()
    {
        const qint64 day = Progress::kDayMs;
        const qint64 t0 = 1'800'000'000'000;
        // The wrong strokes are written as positions, each followed by a comma: "2,3," means
        // strokes 2 and 3. The defaults suit a right answer from the second lesson.
        auto r = [](qint64 child, const char* hanzi, bool ok, qint64 at, const char* wrong = "", const char* lesson = "上,中,下,,,") {
            return Store::Result{child, QString::fromUtf8(hanzi), ok, QString::fromLatin1(wrong), 3, QString::fromUtf8(lesson), at, QString()};
        };
        // Child 1 practises on the first and third day, child 2 on the second. The times rise from
        // row to row.
        const QList<Store::Result> results = {
            r(1, "上", false, t0, "2,"), r(1, "上", true, t0 + 60'000), r(1, "中", true, t0 + 120'000),
            r(2, "上", false, t0 + day, "2,3,"), r(2, "上", false, t0 + day + 30'000, "2,"), r(2, "天", true, t0 + day + 40 * 60'000, "", "天,地,人,,,"),
            r(2, "地", false, t0 + day + 41 * 60'000, "1,", "天,地,人,,,"),
            r(1, "下", false, t0 + 2 * day, "1,"),
        };
        // Child 2 has four results from the second day on, child 1 only 下, so child 2 comes first.
        // The result at exactly t0 + day has to count, or there would be three.
        const QList<Progress::ChildCount> today = Progress::PractisedSince(results, t0 + day);
        QCOMPARE(today.size(), 2);
        QCOMPARE(today[0].childId, 2);
        QCOMPARE(today[0].count, 4);
        // Right answers are left out: child 2 missed 上 twice and 地 once, child 1 missed 上 and 下
        // once each.
        const QList<Progress::ChildCount> stuck = Progress::WrongSince(results, t0);
        QCOMPARE(stuck[0].childId, 2);
        QCOMPARE(stuck[0].count, 3);
        QCOMPARE(stuck[1].count, 2);
        // 上 was wrong three times out of four, 地 and 下 once each. 中 and 天 were never wrong and do
        // not appear, which leaves three entries.
        const QList<Progress::Missed> missed = Progress::MostMissed(results, t0, 10);
        QCOMPARE(missed.size(), 3);
        QCOMPARE(missed[0].hanzi, QStringLiteral("上"));
        QCOMPARE(missed[0].wrong, 3);
        QCOMPARE(missed[0].total, 4);
        // The three wrong tries at 上 were "2,", "2,3," and "2,": stroke 2 three times, stroke 3
        // once.
        QCOMPARE(missed[0].positions.value(2), 3);
        QCOMPARE(missed[0].positions.value(3), 1);

        Textbooks books;
        books.Add(QStringLiteral("一年级上册"), {QStringLiteral("天,地,人,,,"), QStringLiteral("上,中,下,,,")});
        QList<Store::Result> mine;
        for (const Store::Result& x : results)
            if (x.childId == 1)
                mine.append(x);
        // Summarise takes the results of a single child, so child 1's four were picked out first.
        const Progress::ChildSummary s = Progress::Summarise(mine, books);
        QCOMPARE(s.days, 2);
        QCOMPARE(s.practiceMs, qint64(120'000)); // the gap to the next day is no practice
        // 上 was tried twice but counts once.
        QCOMPARE(s.characters, 3);
        QCOMPARE(s.rightFirstTime, 1); // 中 only: 上 and 下 were wrong first
        // Lessons count from 1 in the order they were added to the book, and 上,中,下 is the second.
        QCOMPARE(s.lessonReached.value(QStringLiteral("一年级上册")), 2);
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("plain") << QStringLiteral("小明") << QByteArray("小明");
        QTest::newRow("comma") << QStringLiteral("2,5") << QByteArray("\"2,5\"");
        // A quote inside the field is doubled and the whole field quoted.
        QTest::newRow("quote") << QStringLiteral("a\"b") << QByteArray("\"a\"\"b\"");
        // Spreadsheets run a field that starts with = as a formula. The apostrophe in front makes
        // it plain text.
        QTest::newRow("formula") << QStringLiteral("=1+1") << QByteArray("\"'=1+1\"");
        // The line break stays inside the quotes, so one CSV record may span two lines.
        QTest::newRow("newline") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
    }
    void csvFields()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        QCOMPARE(Csv::Field(text), field);
    }
};

QTEST_GUILESS_MAIN(TestDashboard)
#include "tst_dashboard.moc"
