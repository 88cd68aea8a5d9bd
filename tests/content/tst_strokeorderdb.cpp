// The stroke-order database lookup on small SQLCipher files made by the sqlcipher shell.
#include "Gbk.h"
#include "StrokeOrderDb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QByteArray kPassword = QByteArrayLiteral("Ab3!xY9#kL2$mN7%");

// Runs sql against a new database file keyed with password; the SQL goes on standard input.
bool MakeDb(const QString& path, const QByteArray& password, const QByteArray& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-bail"), path});
    if (!p.waitForStarted())
        return false;
    p.write("PRAGMA key = '" + password + "';\n" + sql + "\n");
    p.closeWriteChannel();
    p.waitForFinished();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && p.readAllStandardError().isEmpty();
}

QByteArray Hex(const char* utf8) { return Gbk::FromUtf8(utf8).toHex().toUpper(); }

// A table bishun with one row for 大.
QByteArray OneRow(const QByteArray& order)
{
    return "CREATE TABLE bishun(hanzi TEXT, bishun TEXT);\n"
           "INSERT INTO bishun VALUES(CAST(X'" + Hex("大") + "' AS TEXT), '" + order + "');\n";
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStrokeOrderDb : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_db;
    StrokeOrderDb m_orders; // one connection for the test's lookups, kept as the program keeps its own

    QByteArray path(const char* name) const { return Gbk::FromUnicode(m_dir.filePath(QString::fromUtf8(name))); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = path("hz.mdb");
        const QByteArray sql =
            "CREATE TABLE bishun(hanzi TEXT, bishun TEXT);\n"
            "INSERT INTO bishun VALUES(CAST(X'" + Hex("大") + "' AS TEXT), '3,1,2');\n"
            "INSERT INTO bishun VALUES(CAST(X'" + Hex("大") + "' AS TEXT), '9,9,9');\n"
            "INSERT INTO bishun VALUES(CAST(X'" + Hex("人") + "' AS TEXT), NULL);\n"
            "INSERT INTO bishun VALUES(CAST(X'" + Hex("口") + "' AS TEXT), '');\n"
            "INSERT INTO bishun VALUES(CAST(X'" + Hex("高") + "' AS TEXT), '5,4,8,1,9,10,3,2,7,6');\n";
        QVERIFY(MakeDb(QString::fromUtf8(Gbk::ToLocalPath(m_db)), kPassword, sql));
        QFile text(m_dir.filePath(QStringLiteral("text.mdb")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is a text file, not a database at all; long enough to hold a salt\n");
        text.close();
        QVERIFY(MakeDb(m_dir.filePath(QStringLiteral("notable.mdb")), kPassword,
                       "CREATE TABLE other(a TEXT);"));
    }

    void lookUp_data()
    {
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("order");
        const int found = StrokeOrderDb::Result::Found, none = StrokeOrderDb::Result::NoRow;
        QTest::newRow("row, copied unchanged") << Gbk::FromUtf8("高") << found << QByteArray("5,4,8,1,9,10,3,2,7,6");
        QTest::newRow("first of two rows") << Gbk::FromUtf8("大") << found << QByteArray("3,1,2");
        QTest::newRow("NULL value") << Gbk::FromUtf8("人") << found << QByteArray("");
        QTest::newRow("empty value") << Gbk::FromUtf8("口") << found << QByteArray("");
        QTest::newRow("no row") << Gbk::FromUtf8("山") << none << QByteArray();
        QTest::newRow("quote byte") << QByteArray("'") << none << QByteArray();
        QTest::newRow("SQL in the text") << QByteArray("' OR '1'='1") << none << QByteArray();
        QTest::newRow("lead byte and quote") << QByteArray("\xB4'") << none << QByteArray();
        QTest::newRow("two characters") << Gbk::FromUtf8("大人") << none << QByteArray();
    }
    void lookUp()
    {
        QFETCH(QByteArray, hanzi);
        QFETCH(int, status);
        QFETCH(QByteArray, order);
        const StrokeOrderDb::Result r = m_orders.Read(m_db, kPassword, hanzi);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.order, order);
        QVERIFY(r.error.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        const int open = StrokeOrderDb::Result::OpenFailed, query = StrokeOrderDb::Result::QueryFailed;
        QTest::newRow("wrong password") << QByteArray("hz.mdb") << QByteArray("Ab3!xY9#kL2$mN7&") << open
                                        << QByteArray("file is encrypted or is not a database");
        QTest::newRow("empty password") << QByteArray("hz.mdb") << QByteArray() << open
                                        << QByteArray("file is encrypted or is not a database");
        QTest::newRow("missing file") << QByteArray("absent.mdb") << kPassword << open
                                      << QByteArray("unable to open database file");
        QTest::newRow("not a database") << QByteArray("text.mdb") << kPassword << open
                                        << QByteArray("file is encrypted or is not a database");
        QTest::newRow("no table bishun") << QByteArray("notable.mdb") << kPassword << query
                                         << QByteArray("no such table: bishun");
    }
    void failures()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, password);
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        const StrokeOrderDb::Result r = m_orders.Read(path(file.constData()), password, Gbk::FromUtf8("高"));
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.error, error);
        QVERIFY(r.order.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("absent.mdb")))); // never created
    }

    void firstStrokes_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<uint32_t>("strokes");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("as many as strokes") << QByteArray("3,1,2") << 3u << QByteArray("3,1,2");
        QTest::newRow("fewer") << QByteArray("3,1") << 3u << QByteArray("3,1");
        QTest::newRow("one more") << QByteArray("3,1,2,4") << 3u << QByteArray("3,1,2");
        QTest::newRow("100,000 more") << QByteArray("2,1") + QByteArray(",1").repeated(100000) << 2u
                                      << QByteArray("2,1");
        QTest::newRow("trailing comma") << QByteArray("3,1,2,") << 3u << QByteArray("3,1,2");
        QTest::newRow("one stroke") << QByteArray("1,1") << 1u << QByteArray("1");
        QTest::newRow("no strokes: as stored") << QByteArray("3,1,2") << 0u << QByteArray("3,1,2");
        QTest::newRow("empty") << QByteArray("") << 3u << QByteArray("");
    }
    void firstStrokes()
    {
        QFETCH(QByteArray, order);
        QFETCH(uint32_t, strokes);
        QFETCH(QByteArray, cut);
        QCOMPARE(StrokeOrderDb::FirstStrokes(order, strokes), cut);
    }

    // The connection is kept between lookups; whatever happens to the file meanwhile, a
    // lookup answers as one on the file as it is now would, and once the file is back the
    // next lookup reads it again.
    void fileChangesWhileKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QByteArray>("error");
        const int found = StrokeOrderDb::Result::Found, open = StrokeOrderDb::Result::OpenFailed;
        const QByteArray notDb("file is encrypted or is not a database");
        QTest::newRow("replaced by another database") << "replace" << found << QByteArray("1,2,3") << QByteArray();
        QTest::newRow("rewritten in place") << "rewrite" << found << QByteArray("1,2,3") << QByteArray();
        QTest::newRow("rewritten in place, its time set back")
            << "rewrite-same-time" << found << QByteArray("1,2,3") << QByteArray();
        QTest::newRow("removed") << "remove" << open << QByteArray() << QByteArray("unable to open database file");
        QTest::newRow("replaced by a text file") << "text" << open << QByteArray() << notDb;
        QTest::newRow("replaced by one with another password") << "password" << open << QByteArray() << notDb;
        QTest::newRow("replaced by one without the table") << "notable" << int(StrokeOrderDb::Result::QueryFailed)
                                                           << QByteArray() << QByteArray("no such table: bishun");
    }
    void fileChangesWhileKept()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QByteArray, order);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        const QString live = dir.filePath(QStringLiteral("hz.mdb"));
        const QString other = dir.filePath(QStringLiteral("other.mdb"));
        const QByteArray path = Gbk::FromUnicode(live);
        const QByteArray da = Gbk::FromUtf8("大");
        QVERIFY(MakeDb(live, kPassword, OneRow("3,1,2")));
        QCOMPARE(m_orders.Read(path, kPassword, da).order, QByteArray("3,1,2"));
        QCOMPARE(m_orders.Read(path, kPassword, da).order, QByteArray("3,1,2"));

        if (change == "remove") {
            QVERIFY(QFile::remove(live));
        } else if (change == "text") {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'z'));
            f.close();
        } else {
            const QByteArray sql = change == "notable" ? QByteArray("CREATE TABLE other(a TEXT);") : OneRow("1,2,3");
            QVERIFY(MakeDb(other, change == "password" ? QByteArray("another password") : kPassword, sql));
        }
        if (change.startsWith(QLatin1String("rewrite"))) {
            // The same file, new bytes: same inode and, here, the same size.
            const QByteArray bytes = Bytes(other);
            QCOMPARE(bytes.size(), Bytes(live).size());
            struct stat before {};
            QCOMPARE(::stat(QFile::encodeName(live).constData(), &before), 0);
            QFile f(live);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            if (change == "rewrite-same-time") {
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(live).constData(), times, 0), 0);
            }
        } else if (change != "remove") {
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(live).constData()), 0);
        }

        const StrokeOrderDb::Result r = m_orders.Read(path, kPassword, da);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.order, order);
        QCOMPARE(r.error, error);

        QFile::remove(live);
        QVERIFY(MakeDb(live, kPassword, OneRow("3,1,2")));
        QCOMPARE(m_orders.Read(path, kPassword, da).order, QByteArray("3,1,2"));
    }

    // Opened in the background at start-up: the first lookup uses that connection, or, for
    // a file that cannot be opened, reports as it would have.
    void openedInTheBackground_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("database") << QByteArray("hz.mdb") << int(StrokeOrderDb::Result::Found) << QByteArray("5,4,8,1,9,10,3,2,7,6");
        QTest::newRow("missing file") << QByteArray("absent.mdb") << int(StrokeOrderDb::Result::OpenFailed) << QByteArray();
    }
    void openedInTheBackground()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QByteArray, order);
        m_orders.CloseConnection();
        m_orders.OpenInBackground(path(file.constData()), kPassword);
        const StrokeOrderDb::Result r = m_orders.Read(path(file.constData()), kPassword, Gbk::FromUtf8("高"));
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.order, order);
    }

    // The key the program derives itself opens what SQLCipher keyed with the password, and
    // depends on the salt.
    void rawKey()
    {
        const QByteArray a = StrokeOrderDb::RawKey(kPassword, QByteArray(16, 'a'));
        const QByteArray b = StrokeOrderDb::RawKey(kPassword, QByteArray(16, 'b'));
        QCOMPARE(a.size(), 67);
        QVERIFY(a.startsWith("x'") && a.endsWith("'"));
        QVERIFY(a != b);
        QCOMPARE(StrokeOrderDb::RawKey(kPassword, QByteArray(16, 'a')), a);
    }
};

QTEST_APPLESS_MAIN(TestStrokeOrderDb)
#include "tst_strokeorderdb.moc"
