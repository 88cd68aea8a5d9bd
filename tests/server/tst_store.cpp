// The results store, the same cases against SQLite and against a PostgreSQL server the
// test starts for itself: accounts, classes, children and their codes, results with the
// reload rule, sessions, and values that look like SQL kept as text.
#include "PostgresCluster.h"
#include "Secrets.h"
#include "Store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

Store::Result ResultOf(qint64 child, const QString& hanzi, bool ok, qint64 at, const QString& machine = QStringLiteral("10.0.0.5"))
{
    Store::Result r;
    r.childId = child;
    r.hanzi = hanzi;
    r.ok = ok;
    r.wrong = ok ? QString() : QStringLiteral("2,5");
    r.strokeCount = 5;
    r.lesson = QStringLiteral("上,中,下,,,");
    r.at = at;
    r.machine = machine;
    return r;
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PostgresCluster m_pg;
    QString m_pgUrl;
    QString m_pgSkip;
    int m_opened = 0;

    // A fresh store of the backend: its own SQLite folder, or its own PostgreSQL database.
    std::unique_ptr<Store> Fresh(const QString& backend)
    {
        auto store = std::make_unique<Store>();
        const auto [dir, url] = Place(backend, QStringLiteral("s%1").arg(++m_opened));
        if (!store->Open(dir, url))
            qWarning("%s", qUtf8Printable(store->LastError()));
        return store;
    }
    // Runs one statement as the cluster's owner on the named database.
    void OnDatabase(const QString& database, const QString& statement)
    {
        const QUrl url(m_pgUrl);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("owner"));
            db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded));
            db.setPort(url.port());
            db.setUserName(QStringLiteral("mirelo"));
            db.setDatabaseName(database);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("owner"));
    }
    void CreateDatabase(const QString& name) { OnDatabase(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + name); }

    // The folder and database address of a named store of the backend, to open more than once.
    std::pair<QString, QString> Place(const QString& backend, const QString& name)
    {
        if (backend == QLatin1String("sqlite"))
            return {m_dir.filePath(name), QString()};
        CreateDatabase(name);
        QString url = m_pgUrl;
        url.replace(QLatin1String("/postgres?"), QStringLiteral("/%1?").arg(name));
        return {QString(), url};
    }

    void Backends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    bool Skip(const QString& backend)
    {
        return backend == QLatin1String("postgresql") && !m_pgSkip.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Secrets::Init());
        QVERIFY(m_dir.isValid());
        QString why;
        if (PostgresCluster::BinDir().isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            m_pgSkip = QStringLiteral("PostgreSQL or Qt's QPSQL driver is not installed (postgresql-15, libqt6sql6-psql)");
        else if (!m_pg.Start(&why))
            QFAIL(qPrintable(why));
        else
            m_pgUrl = m_pg.Url();
    }

    void accountsClassesChildren_data() { Backends(); }
    void accountsClassesChildren()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        auto store = Fresh(backend);
        // Names that are SQL or HTML stay text.
        const QString evil = QStringLiteral("x'); DROP TABLE results; --<b>");
        const auto teacher = store->AddTeacher(evil, Secrets::HashPassword("password1"));
        QVERIFY(teacher);
        QVERIFY(!store->AddTeacher(evil, "other")); // one account per name
        const auto found = store->TeacherByName(evil);
        QVERIFY(found);
        QCOMPARE(found->id, *teacher);
        QVERIFY(Secrets::VerifyPassword(found->passwordHash, "password1"));
        QVERIFY(!Secrets::VerifyPassword(found->passwordHash, "password2"));

        const auto a = store->AddClass(*teacher, QStringLiteral("一年级一班"));
        QVERIFY(a);
        QVERIFY(!store->AddClass(*teacher, QStringLiteral("一年级一班"))); // a teacher's names are distinct
        const auto b = store->AddClass(*teacher, QStringLiteral("一年级二班"));
        QVERIFY(b);
        QVERIFY(store->RenameClass(*b, QStringLiteral("二班")));
        QCOMPARE(store->ClassById(*b)->name, QStringLiteral("二班"));
        QCOMPARE(store->Classes(*teacher).size(), 2);

        const auto child = store->AddChild(*a, evil);
        QVERIFY(child);
        QCOMPARE(child->code.size(), Secrets::kCodeLength);
        QCOMPARE(store->ChildByCode(child->code)->name, evil);
        QVERIFY(!store->ChildByCode(QStringLiteral("ZZZZZZZZ")));
        const auto other = store->AddChild(*a, QStringLiteral("小红"));
        QVERIFY(other && other->code != child->code);
        QVERIFY(store->RenameChild(other->id, QStringLiteral("小兰")));
        QCOMPARE(store->Children(*a).size(), 2);
        QCOMPARE(store->ChildById(other->id)->name, QStringLiteral("小兰"));
    }

    // A result kept twice within the window is one row (a reload); the same later, or from
    // another machine, or another result, is a row of its own.
    void resultsAndReloads_data() { Backends(); }
    void resultsAndReloads()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        auto store = Fresh(backend);
        const qint64 t = *store->AddTeacher(QStringLiteral("t"), "h");
        const qint64 c = *store->AddClass(t, QStringLiteral("c"));
        const qint64 kid = store->AddChild(c, QStringLiteral("k"))->id;
        const qint64 window = 10'000;
        const qint64 t0 = 1'800'000'000'000;
        QCOMPARE(store->AddResult(ResultOf(kid, QStringLiteral("生"), false, t0), window), Store::Added::New);
        QCOMPARE(store->AddResult(ResultOf(kid, QStringLiteral("生"), false, t0 + 3000), window), Store::Added::Repeat);
        QCOMPARE(store->AddResult(ResultOf(kid, QStringLiteral("生"), false, t0 + 4000, QStringLiteral("10.0.0.6")), window),
                 Store::Added::New);
        QCOMPARE(store->AddResult(ResultOf(kid, QStringLiteral("生"), true, t0 + 5000), window), Store::Added::New);
        QCOMPARE(store->AddResult(ResultOf(kid, QStringLiteral("生"), false, t0 + window + 1), window), Store::Added::New);
        const QList<Store::Result> rows = store->ChildResults(kid);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.first().hanzi, QStringLiteral("生"));
        QCOMPARE(rows.first().wrong, QStringLiteral("2,5"));
        QCOMPARE(rows.first().lesson, QStringLiteral("上,中,下,,,"));
        QCOMPARE(rows.first().at, t0);
        QCOMPARE(rows.first().machine, QStringLiteral("10.0.0.5"));
        QCOMPARE(store->ClassResults(c, t0 + 4500).size(), 2);
        QCOMPARE(store->ResultCount(), 4);
    }

    void sessions_data() { Backends(); }
    void sessions()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        auto store = Fresh(backend);
        const qint64 t = *store->AddTeacher(QStringLiteral("t"), "h");
        const QByteArray digest = Secrets::TokenDigest(Secrets::RandomToken());
        QVERIFY(store->AddSession(digest, {t, "csrf-token", 5000}));
        QCOMPARE(store->SessionByDigest(digest, 4999)->csrf, QByteArray("csrf-token"));
        QVERIFY(!store->SessionByDigest(digest, 5000)); // expired
        QVERIFY(!store->SessionByDigest(Secrets::TokenDigest("other"), 0));
        store->DeleteSession(digest);
        QVERIFY(!store->SessionByDigest(digest, 0));
    }

    // Opening an existing store again applies nothing twice and keeps its rows.
    void reopenKeepsData_data() { Backends(); }
    void reopenKeepsData()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        const auto [dir, url] = Place(backend, QStringLiteral("reopen"));
        {
            Store s;
            QVERIFY2(s.Open(dir, url), qPrintable(s.LastError()));
            QVERIFY(s.AddTeacher(QStringLiteral("t"), "h"));
        }
        Store again;
        QVERIFY2(again.Open(dir, url), qPrintable(again.LastError()));
        QVERIFY(again.TeacherByName(QStringLiteral("t")));
    }

    // Two connections on one store, as the server and the command line beside it: what one
    // writes the other sees at once, also after it has looked and found nothing.
    void anotherConnectionSeesWritesAtOnce_data() { Backends(); }
    void anotherConnectionSeesWritesAtOnce()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        const auto [dir, url] = Place(backend, QStringLiteral("two"));
        Store server;
        QVERIFY2(server.Open(dir, url), qPrintable(server.LastError()));
        Store admin;
        QVERIFY2(admin.Open(dir, url), qPrintable(admin.LastError()));
        const qint64 t = *admin.AddTeacher(QStringLiteral("t"), "h");
        QVERIFY(server.TeacherByName(QStringLiteral("t")));
        const qint64 c = *admin.AddClass(t, QStringLiteral("c"));
        QVERIFY(!server.ChildByCode(QStringLiteral("ABCDEFGH")));
        QVERIFY(server.Classes(t).size() == 1);
        const auto child = admin.AddChild(c, QStringLiteral("k"));
        QVERIFY(child);
        QVERIFY(server.ChildByCode(child->code));
        QCOMPARE(server.AddResult(ResultOf(child->id, QStringLiteral("上"), true, 1000), 10), Store::Added::New);
        QCOMPARE(admin.ChildResults(child->id).size(), 1);
    }

    // A result answered 200 must outlast a power cut: the store's commits wait for the disk,
    // also where the database's own default would not (a PostgreSQL database set to
    // synchronous_commit=off by its administrator).
    void commitsWaitForTheDisk_data() { Backends(); }
    void commitsWaitForTheDisk()
    {
        QFETCH(QString, backend);
        if (Skip(backend))
            QSKIP(qPrintable(m_pgSkip));
        const auto [dir, url] = Place(backend, QStringLiteral("durable"));
        if (backend == QLatin1String("postgresql"))
            OnDatabase(QStringLiteral("durable"), QStringLiteral("ALTER DATABASE durable SET synchronous_commit = off"));
        Store s;
        QVERIFY2(s.Open(dir, url), qPrintable(s.LastError()));
        QVERIFY(s.CommitsReachDisk());
    }

    void badDatabaseAddress()
    {
        Store s;
        QVERIFY(!s.Open(m_dir.path(), QStringLiteral("mysql://h/db")));
        QVERIFY(s.LastError().contains(QLatin1String("postgresql://")));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
