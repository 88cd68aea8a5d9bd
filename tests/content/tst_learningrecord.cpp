// The learning record: what a row keeps, that it survives the process being killed, and
// that an unusable file is set aside for a fresh one without stopping anything.
#include "Gbk.h"
#include "LearningRecord.h"
#include "ReviewSchedule.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Drives LearningRecord against real files in temporary folders: attempts go in through one
// instance and are read back through another, as a later run of the program would. In between,
// tests cut, overwrite, lock or edit record.db with plain file writes and direct SQLite calls, and
// then check the rows, the messages and the files set aside. Forked children stand in for other
// programs, to be killed, to hold a lock or to race for a new file. Attempt is registered as a
// metatype because the data tables carry whole rows as a column. Instances are closed by scope
// wherever a test needs the bytes to be in the main file before it touches them.
Q_DECLARE_METATYPE(LearningRecord::Attempt)

namespace {

using Attempt = LearningRecord::Attempt;

// Attempts carry GBK bytes while the literals here are UTF-8, so a Chinese literal is converted
// before it is stored or compared.
QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// The fields not set here keep Attempt's own defaults, so two calls with the same arguments give
// rows that Same finds equal. Tests change only the field they are about.
Attempt Row(const char* hanzi, bool ok, const char* wrong = "")
{
    Attempt a;
    // A fixed time, not the clock: the kill test numbers its rows by adding to it and expects
    // exactly 1700000000 + i back.
    a.time = 1700000000;
    a.textbook = G("/home/kid/mirelo/book/一年级上册.txt");
    a.lesson = 2;
    a.hanzi = G(hanzi);
    a.ok = ok;
    a.wrongPositions = wrong;
    // 12.5 has an exact binary form, as have the 0.25 and 3.0 used further down, so seconds can be
    // compared with == after a trip through a REAL column.
    a.seconds = 12.5;
    return a;
}

// Compares field by field. A field added to Attempt has to be added here too, or losing it on the
// way to disk would fail no test.
bool Same(const Attempt& x, const Attempt& y)
{
    return x.time == y.time && x.textbook == y.textbook && x.lesson == y.lesson && x.hanzi == y.hanzi
        && x.mode == y.mode && x.ok == y.ok && x.wrongPositions == y.wrongPositions
        && x.demonstrated == y.demonstrated && x.hints == y.hints && x.strokeByStroke == y.strokeByStroke
        && x.refusedPicks == y.refusedPicks && x.seconds == y.seconds;
}

// Collects the messages instead of writing them to standard error.
struct Messages {
    QStringList said;
    // The returned function keeps a pointer to this object, so a Messages must be declared before
    // the record that reports to it and must stay where it is while that record lives.
    LearningRecord::Messages sink()
    {
        return [this](const QString& t) { said.append(t); };
    }
};

QStringList Aside(const QString& dir)
{
    // Without System the listing leaves out fifos and links whose target is missing, the very
    // things refusedInTheRecordsPlace puts in the record's place and expects not to find renamed.
    return QDir(dir).entryList({QStringLiteral("record.db.damaged-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// A second process holding the record: it takes the lock given by how, says so through
// the pipe and keeps it until a byte comes back.
struct Holder {
    pid_t pid = -1;
    int toParent[2] = {-1, -1};
    int toChild[2] = {-1, -1};

    // Returns true only once the child has reported that it holds the lock, so a test never opens
    // its record too early. False means a pipe, the fork or the child's SQL failed.
    bool Start(const QString& path, const QString& how)
    {
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            return false;
        const QByteArray file = QFile::encodeName(path);
        // Any text other than "exclusive transaction" selects the second script. There the lock
        // outlasts the COMMIT: with locking_mode=EXCLUSIVE a connection keeps its file locks after
        // the transaction, and the small table makes sure that something is written and the locks
        // are really taken.
        const QByteArray sql = how == QLatin1String("exclusive transaction")
            ? QByteArray("BEGIN EXCLUSIVE;")
            : QByteArray("PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         " CREATE TABLE IF NOT EXISTS held(x); COMMIT;");
        pid = ::fork();
        if (pid == 0) {
            sqlite3* db = nullptr;
            char c = sqlite3_open(file.constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                ? 'y'
                : 'n';
            [[maybe_unused]] ssize_t n = ::write(toParent[1], &c, 1);
            // Blocks until Release sends its byte; the value of the byte does not matter.
            n = ::read(toChild[0], &c, 1);
            // Ends the transaction of the first script. After the second there is none open, so
            // this statement fails without effect and closing the connection gives up the lock.
            sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // Leaves without returning into the test and without exit handlers. Otherwise the
            // child would carry on as a second test run with copies of the parent's objects, the
            // temporary folder among them.
            _exit(0);
        }
        char c = 0;
        return pid > 0 && ::read(toParent[0], &c, 1) == 1 && c == 'y';
    }
    // Waits for the child to end, so the lock is gone when this returns and the next Add can rely
    // on it. A second call does nothing, because pid is back at -1.
    void Release()
    {
        if (pid <= 0)
            return;
        const char c = 'x';
        [[maybe_unused]] ssize_t n = ::write(toChild[1], &c, 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    ~Holder()
    {
        // QVERIFY and QCOMPARE return from a test as soon as they fail. Releasing here keeps such
        // a test from leaving a child that waits for its byte.
        Release();
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            if (fd >= 0)
                ::close(fd);
    }
};

// Runs one statement on the record file directly.
bool Sql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // sqlite3_exec runs several statements parted by semicolons, which the migration test needs:
    // its text is a CREATE TABLE followed by an INSERT.
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called after a failed open too, since SQLite usually hands out a handle even then and it has
    // to be freed.
    sqlite3_close(db);
    return ok;
}

// Gives the first column of the first row as text, numbers included, so user_version 3 would come
// back as "3". A failed open, bad SQL or no row at all gives an empty array.
QByteArray SqlText(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    QByteArray text;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The text was copied before this point because SQLite's pointer ends with the statement. The
    // statement goes before the connection, which sqlite3_close would otherwise refuse to close.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return text;
}

// A failing check returns from this helper only: the failure is counted, but the calling test runs
// on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A day's noon, local time, in seconds since 1970.
int64_t Noon(const QDate& day)
{
    // Noon is far from both ends of the day, so a change to or from summer time cannot move a row
    // to a neighbouring date.
    return QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
}

// The due list as text: "上 box 1 due 2024-03-01; ...".
QString Text(const QList<ReviewSchedule::DueCharacter>& due)
{
    QStringList out;
    for (const ReviewSchedule::DueCharacter& c : due)
        out << QStringLiteral("%1 box %2 due %3").arg(Gbk::ToUnicode(c.hanzi)).arg(c.box).arg(c.due.toString(Qt::ISODate));
    // No due characters give an empty string, which compares equal to the QString() that the
    // "never wrong" case expects.
    return out.join(QStringLiteral("; "));
}

// Rows "上-" (wrong) and "上+" (right) on the days given after a first day, e.g. "上- 0".
QList<Attempt> Rows(const QString& script, const QDate& first)
{
    // With first 2024-03-01, "上- 0, 上+ 1" gives a wrong 上 at noon on 1 March and a right one at
    // noon on 2 March. The last character of the first word is the result and the rest is the
    // hanzi; a missing day number counts as 0.
    QList<Attempt> rows;
    for (const QString& step : script.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = step.trimmed().split(QLatin1Char(' '));
        Attempt a = Row("", parts[0].endsWith(QLatin1Char('+')));
        a.hanzi = Gbk::FromUnicode(parts[0].chopped(1));
        a.ok = parts[0].endsWith(QLatin1Char('+'));
        a.time = Noon(first.addDays(parts.value(1).toInt()));
        rows.append(a);
    }
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added fills
// the table that the other is run over. Each test makes its own temporary folders, so none depends
// on what an earlier one left behind.
class TestLearningRecord : public QObject {
    Q_OBJECT
private slots:
    // Each case moves some fields away from what Row gives, so a column that is dropped, swapped
    // with another or read back as a default shows up in at least one of them.
    void rowKeepsEveryField_data()
    {
        QTest::addColumn<Attempt>("row");
        QTest::newRow("right") << Row("大", true);
        Attempt wrong = Row("童", false, "1,2,5,");
        wrong.hints = true;
        QTest::newRow("wrong, hints on") << wrong;
        Attempt shown = Row("上", true);
        shown.demonstrated = true;
        QTest::newRow("after a demonstration") << shown;
        Attempt strict = Row("小", true);
        strict.strokeByStroke = true;
        strict.refusedPicks = 3;
        strict.seconds = 0.25;
        QTest::newRow("stroke by stroke, refused picks") << strict;
        Attempt written = Row("中", false, "2,");
        written.mode = LearningRecord::Mode::Write;
        written.lesson = 0;
        // 4102444800 is above 2147483647, the largest signed 32-bit number, so a time narrowed on
        // its way to the file or back would not compare equal.
        written.time = 4102444800; // after 2038
        QTest::newRow("writing mode") << written;
    }
    // A plain row goes in first, which also checks that rows come back in the order they were
    // added and that one row's fields do not leak into the next.
    void rowKeepsEveryField()
    {
        QFETCH(Attempt, row);
        QTemporaryDir dir;
        Messages m;
        {
            LearningRecord record(dir.path(), m.sink());
            QVERIFY(record.IsOpen());
            QVERIFY(record.Add(Row("一", true)));
            QVERIFY(record.Add(row));
        }
        // Read back by a later run of the program.
        LearningRecord again(dir.path(), m.sink());
        const QList<Attempt> rows = again.Attempts();
        QCOMPARE(rows.size(), 2);
        QVERIFY(Same(rows[0], Row("一", true)));
        QVERIFY(Same(rows[1], row));
        QVERIFY2(m.said.isEmpty(), qPrintable(m.said.join('\n')));
    }

    // The journal mode is stored in the database file itself, so the bytes on disk are examined
    // rather than a connection asked. Adding a row first makes sure that there is a header to
    // read.
    void fileIsInWalMode()
    {
        QTemporaryDir dir;
        LearningRecord record(dir.path());
        QVERIFY(record.Add(Row("大", true)));
        QFile f(record.FilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray header = f.read(20);
        QVERIFY(header.startsWith("SQLite format 3"));
        // The file format's read and write versions: 2 is write-ahead logging.
        QCOMPARE(int(header[18]), 2);
        QCOMPARE(int(header[19]), 2);
    }

    // The child adds rows without end and sends one byte after each; the parent counts bytes and
    // kills it. The promise under test is that a row is on disk by the time Add returns true.
    void killedProcessLosesNoWrittenRow()
    {
        QTemporaryDir dir;
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            LearningRecord record(dir.path());
            for (int i = 0;; ++i) {
                Attempt a = Row("大", i % 2 == 0, i % 2 == 0 ? "" : "1,");
                // Numbers the rows through their times, so that a gap, a repeat or a wrong order
                // can be seen afterwards and not just a wrong count.
                a.time += i;
                if (!record.Add(a))
                    _exit(1);
                // Sent only after Add has returned, so the number of bytes can never run ahead of
                // the rows written.
                const char c = 'r';
                if (::write(pipeFds[1], &c, 1) != 1)
                    _exit(1);
            }
        }
        ::close(pipeFds[1]);
        // Killed at a moment of its own choosing, after some rows were reported written.
        int written = 0;
        char c;
        // Stops after 300 rows, or sooner if the child ends by itself. Read can report that end
        // only because the parent has closed its own copy of the writing side.
        while (written < 300 && ::read(pipeFds[0], &c, 1) == 1)
            ++written;
        ::kill(child, SIGKILL);
        // The child went on until the signal reached it, and its last bytes are still in the pipe.
        // If it had reported 312 rows, 300 were counted above and the other 12 are counted here.
        while (::read(pipeFds[0], &c, 1) == 1)
            ++written;
        ::close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that left through _exit(1), because Add or the pipe failed, was not ended by a
        // signal and fails here.
        QVERIFY(WIFSIGNALED(status));

        Messages m;
        // This opening finds whatever the killed process left, with no orderly close before it. It
        // must cope without a message, since being killed is not damage.
        LearningRecord record(dir.path(), m.sink());
        QVERIFY2(m.said.isEmpty(), qPrintable(m.said.join('\n')));
        const QList<Attempt> rows = record.Attempts();
        // Every row reported written is there; at most the one being written beyond them.
        QVERIFY2(rows.size() == written || rows.size() == written + 1,
                 qPrintable(QStringLiteral("%1 rows, %2 written").arg(rows.size()).arg(written)));
        // Row i must carry time 1700000000 + i, so one lost row in the middle would shift all
        // those after it.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].time, qint64(1700000000 + i));
        QVERIFY(Aside(dir.path()).isEmpty());
    }

    void unusableFileIsSetAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes") << QStringLiteral("random");
        QTest::newRow("truncated") << QStringLiteral("truncated");
        QTest::newRow("another program's table") << QStringLiteral("foreign");
        QTest::newRow("empty file") << QStringLiteral("empty");
    }
    void unusableFileIsSetAside()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        if (damage == QLatin1String("random")) {
            QByteArray bytes(64 * 1024, '\0');
            // A fixed seed, so each run meets the same bytes and a failure can be repeated.
            QRandomGenerator rng(15);
            for (char& b : bytes)
                b = char(rng.bounded(256));
            Write(path, bytes);
        } else if (damage == QLatin1String("truncated")) {
            {
                LearningRecord full(dir.path());
                // Enough rows to fill many pages, so that cutting the file in half removes whole
                // pages that its header still counts. The scope closes the record first, which
                // brings the write-ahead log into the main file before its size is taken.
                for (int i = 0; i < 2000; ++i)
                    QVERIFY(full.Add(Row("童", false, "1,2,3,4,5,6,7,8,9,10,11,")));
            }
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        } else if (damage == QLatin1String("foreign")) {
            // A database, but its table of that name is not the record's.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            // SQLite opens this file without complaint; only the columns of attempts show that it
            // belongs to something else.
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE attempts(name TEXT, score REAL);", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else {
            Write(path, {}); // a file of no bytes is an empty database, which simply starts
        }

        Messages m;
        LearningRecord record(dir.path(), m.sink());
        QVERIFY(record.IsOpen());
        QVERIFY(record.Add(Row("大", true)));
        // Exactly the new row: nothing from the damaged file turns up in the fresh one, not even
        // from the truncated record that had real rows.
        QCOMPARE(record.Attempts().size(), 1);
        if (damage == QLatin1String("empty")) {
            QVERIFY(m.said.isEmpty());
            QVERIFY(Aside(dir.path()).isEmpty());
            return;
        }
        // One message for one event, and it has to name the renamed file, so that whoever reads it
        // can find the old record.
        QCOMPARE(m.said.size(), 1);
        QVERIFY2(m.said[0].contains(QStringLiteral("renamed to")), qPrintable(m.said[0]));
        const QStringList aside = Aside(dir.path());
        QCOMPARE(aside.size(), 1);
        QVERIFY(m.said[0].contains(aside[0]));
        QVERIFY(QFileInfo(path).isFile());
    }

    void busyRecordIsWaitedForNotSetAside_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("existing"); // the record had rows before it was held
        QTest::newRow("exclusive transaction") << QStringLiteral("exclusive transaction") << true;
        QTest::newRow("exclusive transaction, new record") << QStringLiteral("exclusive transaction") << false;
        QTest::newRow("log with exclusive locking") << QStringLiteral("exclusive locking") << true;
    }
    // Being locked by another program must not be mistaken for damage. Add accepts the row and
    // keeps it in memory, a later Add writes it out, and the file is not renamed.
    void busyRecordIsWaitedForNotSetAside()
    {
        QFETCH(QString, how);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        if (existing) {
            LearningRecord before(dir.path());
            QVERIFY(before.Add(Row("一", true)));
        } else {
            QVERIFY(Sql(path, "PRAGMA user_version=0;")); // an empty file, not yet a record
        }
        Holder holder;
        QVERIFY(holder.Start(path, how));

        Messages m;
        LearningRecord::Options quick;
        quick.busyTimeoutMs = 0; // the other program does not let go while this one waits
        {
            LearningRecord record(dir.path(), m.sink(), quick);
            QVERIFY(record.IsOpen());
            // True here means accepted, not yet on disk: the other process still has the lock, and
            // Waiting counts the row.
            QVERIFY(record.Add(Row("大", true)));
            QCOMPARE(record.Waiting(), 1);
            // Attempts includes the waiting row, at the end. Only the last one is checked, because
            // a file locked against readers may not give up its older rows at this moment.
            QCOMPARE(record.Attempts().last().hanzi, G("大"));
            holder.Release();
            // The next result takes the waiting one with it.
            QVERIFY(record.Add(Row("小", true)));
            QCOMPARE(record.Waiting(), 0);
        }
        LearningRecord again(dir.path());
        QList<QByteArray> hanzi;
        for (const Attempt& a : again.Attempts())
            hanzi.append(a.hanzi);
        // 大 was accepted while the file was held and 小 after it was free, so waiting rows must be
        // written before the new one to keep this order.
        QList<QByteArray> expected{G("大"), G("小")};
        if (existing)
            expected.prepend(G("一"));
        QCOMPARE(hanzi, expected);
        QVERIFY(Aside(dir.path()).isEmpty());
        // Other messages, about having to wait for instance, are allowed; only a renaming would be
        // wrong.
        QVERIFY(std::none_of(m.said.cbegin(), m.said.cend(), [](const QString& t) { return t.contains("renamed"); }));
    }

    void programsStartingTogetherShareOneRecord()
    {
        // Three programs create the record at the same moment, many times over: one of them
        // makes it, the others wait for it; none is taken for damage.
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            pid_t children[3];
            for (pid_t& child : children) {
                child = ::fork();
                QVERIFY(child >= 0);
                if (child == 0) {
                    // Declared outside the inner scope because _exit runs no destructors: the
                    // record has to be destroyed before it, and the result must outlive the
                    // record.
                    bool added = false;
                    {
                        LearningRecord record(dir.path(), [](const QString&) {});
                        added = record.Add(Row("大", true));
                    } // a row still waiting is written here
                    _exit(added ? 0 : 1);
                }
            }
            for (pid_t child : children) {
                int status = 0;
                ::waitpid(child, &status, 0);
                // Tells a crashed child from one that ended by itself; the exit code is meaningful
                // only for the latter.
                QVERIFY(WIFEXITED(status));
                QCOMPARE(WEXITSTATUS(status), 0);
            }
            // One row from each program. Fewer would mean that one of them replaced a file the
            // others had already written to.
            QCOMPARE(LearningRecord(dir.path()).Attempts().size(), 3);
            QVERIFY(Aside(dir.path()).isEmpty());
        }
    }

    // Unlike the test of the busy record, no further Add follows here, so destroying the record is
    // the last chance to write the row it still holds.
    void waitingRowsAreWrittenAtTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        {
            LearningRecord before(dir.path());
            QVERIFY(before.Add(Row("一", true)));
        }
        Holder holder;
        QVERIFY(holder.Start(path, QStringLiteral("exclusive transaction")));
        LearningRecord::Options quick;
        quick.busyTimeoutMs = 0;
        // Held by a pointer so that the test chooses the moment of destruction. It must come after
        // the release, because with a timeout of 0 the record does not wait for the lock.
        auto record = std::make_unique<LearningRecord>(dir.path(), LearningRecord::Messages{}, quick);
        QVERIFY(record->Add(Row("大", true)));
        holder.Release();
        record.reset(); // the program ends
        QCOMPARE(LearningRecord(dir.path()).Attempts().size(), 2);
    }

    void damagedRowIsPassedOver()
    {
        // Five rows, the third with a damaged header: its length byte claims more than the
        // row holds.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        const char* const hanzi[] = {"一", "二", "三", "四", "五"};
        {
            LearningRecord record(dir.path());
            for (int i = 0; i < 5; ++i) {
                Attempt a = Row(hanzi[i], true);
                // A short ASCII path, different for each row, can be found by a plain byte search.
                // Its 14 characters also keep its column type to one byte (13 + 2 * 14 = 41), on
                // which the header arithmetic below depends.
                a.textbook = "/book/row" + QByteArray::number(i) + ".txt";
                QVERIFY(record.Add(a));
            }
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("/book/row2.txt");
        QVERIFY(at > 20);
        // The header: its length, 13 column types; then the time (4 bytes) and the path.
        const qsizetype header = at - 4 - 14;
        // Confirms that the arithmetic has landed on the length byte; a change to the table's
        // columns stops the test here instead of damaging some other byte.
        QCOMPARE(int(bytes[header]), 14);
        // 0x7f is the largest length that still takes a single byte, so nothing after it shifts
        // and only this row becomes unreadable.
        bytes[header] = char(0x7f);
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();

        Messages m;
        LearningRecord record(dir.path(), m.sink());
        QVERIFY(record.Add(Row("六", true)));
        QList<QByteArray> seen;
        for (const Attempt& a : record.Attempts())
            seen.append(a.hanzi);
        // 三 is gone, but the rows on both sides of it are kept, and the new row still goes to the
        // end: one bad row neither ends the reading nor gets the file set aside.
        const QList<QByteArray> expected{G("一"), G("二"), G("四"), G("五"), G("六")};
        QCOMPARE(seen, expected);
        // And so in the next run, and with one more row.
        LearningRecord again(dir.path());
        QVERIFY(again.Add(Row("七", true)));
        seen.clear();
        for (const Attempt& a : again.Attempts())
            seen.append(a.hanzi);
        QCOMPARE(seen, expected + QList<QByteArray>{G("七")});
    }

    void olderOrEditedLayoutIsMigrated_data()
    {
        QTest::addColumn<QByteArray>("create");
        // The columns here are complete, but nothing sets user_version, which SQLite leaves at 0
        // in a new database.
        QTest::newRow("before versions") << QByteArray(
            "CREATE TABLE attempts(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, textbook TEXT NOT NULL,"
            " lesson INTEGER NOT NULL, hanzi TEXT NOT NULL, mode TEXT NOT NULL, result TEXT NOT NULL,"
            " wrong TEXT NOT NULL, demonstrated INTEGER NOT NULL, hints INTEGER NOT NULL,"
            " stroke_by_stroke INTEGER NOT NULL, refused_picks INTEGER NOT NULL, seconds REAL NOT NULL);"
            "INSERT INTO attempts VALUES(1, 1600000000, '/b.txt', 0, '一', 'assemble', 'ok', '', 0, 0, 0, 0, 3.0);");
        // The four columns demonstrated, hints, stroke_by_stroke and refused_picks are absent, so
        // the old row has no values for them.
        QTest::newRow("a column missing") << QByteArray(
            "CREATE TABLE attempts(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, textbook TEXT NOT NULL,"
            " lesson INTEGER NOT NULL, hanzi TEXT NOT NULL, mode TEXT NOT NULL, result TEXT NOT NULL,"
            " wrong TEXT NOT NULL, seconds REAL NOT NULL);"
            "INSERT INTO attempts VALUES(1, 1600000000, '/b.txt', 0, '一', 'assemble', 'ok', '', 3.0);");
        // teacher is NOT NULL without a default, so an insert that does not name it is refused.
        // Adding a row to this table can work only after its layout has been changed.
        QTest::newRow("an extra column every row must give") << QByteArray(
            "CREATE TABLE attempts(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, textbook TEXT NOT NULL,"
            " lesson INTEGER NOT NULL, hanzi TEXT NOT NULL, mode TEXT NOT NULL, result TEXT NOT NULL,"
            " wrong TEXT NOT NULL, demonstrated INTEGER NOT NULL, hints INTEGER NOT NULL,"
            " stroke_by_stroke INTEGER NOT NULL, refused_picks INTEGER NOT NULL, seconds REAL NOT NULL,"
            " teacher TEXT NOT NULL);"
            "INSERT INTO attempts VALUES(1, 1600000000, '/b.txt', 0, '一', 'assemble', 'ok', '', 0, 0, 0, 0, 3.0, 'Li');");
    }
    void olderOrEditedLayoutIsMigrated()
    {
        QFETCH(QByteArray, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        QVERIFY(Sql(path, create.constData()));
        Messages m;
        {
            LearningRecord record(dir.path(), m.sink());
            QVERIFY(record.Add(Row("大", true)));
            const QList<Attempt> rows = record.Attempts();
            QCOMPARE(rows.size(), 2);
            // The SQL put this character in as UTF-8 and it comes back as GBK, so the file holds
            // UTF-8 and the record converts on the way.
            QCOMPARE(rows[0].hanzi, G("一"));
            QCOMPARE(rows[0].seconds, 3.0);
            QVERIFY(Same(rows[1], Row("大", true)));
        }
        // Migration is ordinary work: it gives no message and no set-aside copy, unlike the
        // foreign table of the damage test.
        QVERIFY2(m.said.isEmpty(), qPrintable(m.said.join('\n')));
        QVERIFY(Aside(dir.path()).isEmpty());
        // The version is raised along with the layout, and it is asked for only after the record
        // has been closed.
        QCOMPARE(SqlText(path, "PRAGMA user_version;"), QByteArray::number(LearningRecord::kVersion));
        // Migration must not cost the user data that the program does not know: the old row keeps
        // its value in the extra column.
        if (create.contains("teacher"))
            QCOMPARE(SqlText(path, "SELECT teacher FROM attempts WHERE id = 1;"), QByteArray("Li"));
    }

    void readingCreatesNothing()
    {
        QTemporaryDir dir;
        LearningRecord::Options reading;
        reading.readOnly = true;
        {
            // The folder itself does not exist yet. Reading from it gives an empty list, and Add
            // is refused rather than kept waiting.
            LearningRecord record(dir.filePath(QStringLiteral("state")), LearningRecord::Messages{}, reading);
            QVERIFY(record.Attempts().isEmpty());
            QVERIFY(!record.Add(Row("大", true)));
        }
        // Checked after the record is closed, so that a folder or file made at any point of its
        // life would be found.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        // A damaged file is read around, not set aside.
        const QString path = dir.filePath(QStringLiteral("record.db"));
        Write(path, QByteArray(4096, 'x'));
        Messages m;
        {
            LearningRecord record(dir.path(), m.sink(), reading);
            QVERIFY(record.Attempts().isEmpty());
        }
        QVERIFY(Aside(dir.path()).isEmpty());
        QCOMPARE(QFileInfo(path).size(), 4096);
    }

    void refusedInTheRecordsPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link") << QStringLiteral("link");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("directory") << QStringLiteral("directory");
    }
    void refusedInTheRecordsPlace()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // The link's target lies in a folder of its own and does not exist, so a file appearing
        // there could only have been created by writing through the link.
        QTemporaryDir elsewhere;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        const QString victim = elsewhere.filePath(QStringLiteral("victim.db"));
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        Messages m;
        LearningRecord record(dir.path(), m.sink());
        QVERIFY(!record.IsOpen());
        QVERIFY(!record.Add(Row("大", true)));
        // Opening and Add are both refused, yet there is one message: a record that cannot work
        // says so once and not again for each result.
        QCOMPARE(m.said.size(), 1);
        QVERIFY2(m.said[0].contains(QStringLiteral("not a regular file")), qPrintable(m.said[0]));
        QVERIFY(!QFileInfo::exists(victim));
        QVERIFY(Aside(dir.path()).isEmpty());
    }

    void folderThatCannotBeMadeRecordsNothing()
    {
        QTemporaryDir dir;
        // An ordinary file stands where a parent folder is needed, so making the folder fails
        // whatever rights the user has.
        const QString blocker = dir.filePath(QStringLiteral("state"));
        Write(blocker, "a file where the folder should be");
        Messages m;
        LearningRecord record(blocker + QStringLiteral("/mirelo"), m.sink());
        QVERIFY(!record.IsOpen());
        QVERIFY(!record.Add(Row("大", true)));
        // Refused rows are not kept in memory either: with no file to come, they would wait for
        // nothing.
        QVERIFY(record.Attempts().isEmpty());
        QCOMPARE(m.said.size(), 1);
        QVERIFY2(m.said[0].contains(QStringLiteral("not recorded")), qPrintable(m.said[0]));
    }

    // What is due is kept as each row is written: the record lists the same characters as
    // the schedule counts from every row, in its order, on each of the following days.
    void dueIsKeptWithEachRow_data()
    {
        // Day numbers count from 2024-03-01, so day 3 is 2024-03-04. In these cases a wrong answer
        // puts a character in box 1, due the same day, and a right one that moves it to box 2
        // makes it due a day later.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("dueOnDay3");
        QTest::newRow("never wrong") << QStringLiteral("上+ 0, 中+ 1") << QString();
        QTest::newRow("wrong once, due at once") << QStringLiteral("上- 0") << QStringLiteral("上 box 1 due 2024-03-01");
        QTest::newRow("right the next day moves it up")
            << QStringLiteral("上- 0, 上+ 1") << QStringLiteral("上 box 2 due 2024-03-03");
        // The first right answer, on 2 March, moves 上 to box 2, due on 3 March. The second comes
        // on 2 March as well, before that date, and so moves nothing.
        QTest::newRow("right too early changes nothing")
            << QStringLiteral("上- 0, 上+ 1, 上+ 1") << QStringLiteral("上 box 2 due 2024-03-03");
        // Asked on day 3, the rows stamped later (as by a clock that was fast) count as day 3's.
        QTest::newRow("learnt, then wrong again")
            << QStringLiteral("上- 0, 上+ 0, 上+ 1, 上+ 4, 上+ 11, 上+ 32, 上- 33, 中- 33")
            << QStringLiteral("上 box 1 due 2024-03-04; 中 box 1 due 2024-03-04");
        // 大 and 上 are both due on 1 March in box 1, and 大 was wrong first. 小 and 中 are due on 2
        // March, where 小 goes ahead because box 1 comes before box 2, although 中 was wrong
        // earlier.
        QTest::newRow("most overdue first, then lower box, then first wrong")
            << QStringLiteral("大- 0, 中- 0, 中+ 0, 小- 1, 上- 0") << QStringLiteral("大 box 1 due 2024-03-01; 上 box 1 due 2024-03-01; 小 box 1 due 2024-03-02; 中 box 2 due 2024-03-02");
    }
    void dueIsKeptWithEachRow()
    {
        QFETCH(QString, script);
        QFETCH(QString, dueOnDay3);
        const QDate first(2024, 3, 1);
        QTemporaryDir dir;
        LearningRecord record(dir.path());
        for (const Attempt& a : Rows(script, first))
            QVERIFY(record.Add(a));
        const QList<Attempt> rows = record.Attempts();
        // Forty days reach past day 33, the last in the scripts, so the two lists are compared
        // before, between and after the answers. The record's list comes from what it stored, the
        // other is counted anew from the rows.
        for (int day = 0; day < 40; ++day)
            QCOMPARE(Text(record.Due(first.addDays(day))), Text(ReviewSchedule::DueOn(rows, first.addDays(day))));
        QCOMPARE(Text(record.Due(first.addDays(3))), dueOnDay3);
        // And the same once the file is opened again.
        LearningRecord again(dir.path());
        QCOMPARE(Text(again.Due(first.addDays(3))), Text(record.Due(first.addDays(3))));
    }

    // A record written before the review had its table gets one made from its rows.
    void olderRecordGetsItsReviewTable()
    {
        const QDate first(2024, 3, 1);
        QTemporaryDir dir;
        const QList<Attempt> rows = Rows(QStringLiteral("大- 0, 中- 0, 中+ 1, 小- 1, 大+ 2, 上- 2, 上+ 2"), first);
        {
            LearningRecord record(dir.path());
            for (const Attempt& a : rows)
                QVERIFY(record.Add(a));
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("record.db"))).constData(), &db), SQLITE_OK);
        // Only the table goes; the rows and user_version stay as they were. The record therefore
        // has to notice the missing table itself and cannot go by the version.
        QCOMPARE(sqlite3_exec(db, "DROP TABLE review;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        LearningRecord record(dir.path());
        QVERIFY(record.IsOpen());
        QCOMPARE(record.Attempts().size(), rows.size());
        for (int day = 0; day < 10; ++day) {
            const QList<ReviewSchedule::DueCharacter> due = record.Due(first.addDays(day));
            QCOMPARE(Text(due), Text(ReviewSchedule::DueOn(rows, first.addDays(day))));
            // Guards against two empty lists agreeing every day. 小 was wrong on day 1 and never
            // right after it, so something is due on day 5.
            if (day == 5)
                QVERIFY(!due.isEmpty());
        }
    }

    // The check runs apart from opening: a sound file passes it, a damaged one is found and
    // set aside on request, and recording goes on in a fresh file.
    void quickCheckApartFromOpening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.db"));
        {
            LearningRecord full(dir.path());
            for (int i = 0; i < 2000; ++i)
                QVERIFY(full.Add(Row("童", false, "1,2,3,4,5,6,7,8,9,10,11,")));
            QCOMPARE(LearningRecord::QuickCheck(full.FilePath()), QStringLiteral("ok"));
            // Takes the folder, where QuickCheck takes the path of the file. Neither needs a
            // LearningRecord instance of its own.
            QCOMPARE(LearningRecord::ReadAttempts(dir.path()).size(), 2000);
        }
        // A page of rows in the middle overwritten: opening reads nothing of it.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Rounds the middle of the file down to a page boundary, with SQLite's default page of
            // 4096 bytes. A file of 200704 bytes gives 100352, then 24 whole pages, so the write
            // starts at 98304 and spoils exactly one page.
            QVERIFY(file.seek(file.size() / 2 / 4096 * 4096));
            QCOMPARE(file.write(QByteArray(4096, '\xff')), 4096);
        }
        Messages m;
        LearningRecord record(dir.path(), m.sink());
        const QString problem = LearningRecord::QuickCheck(path);
        // Opening succeeded and renamed nothing although the file is damaged: finding that out is
        // left to QuickCheck, and acting on it to StartFreshAfter.
        QVERIFY(record.IsOpen());
        QVERIFY(Aside(dir.path()).isEmpty());
        QVERIFY2(problem != QLatin1String("ok"), qPrintable(problem));
        QVERIFY(record.StartFreshAfter(problem));
        QCOMPARE(Aside(dir.path()).size(), 1);
        QVERIFY(m.said.last().contains(QStringLiteral("renamed to")));
        QVERIFY(record.Add(Row("大", true)));
        // The rows that could still be read went into the fresh file, the new one after them.
        const QList<Attempt> rows = record.Attempts();
        // More than 1 means that old rows were saved beside the new one. Fewer than 2001, which is
        // 2000 old and 1 new, means that the rows of the spoilt page are missing.
        QVERIFY2(rows.size() > 1 && rows.size() < 2001, qPrintable(QString::number(rows.size())));
        QVERIFY(Same(rows.last(), Row("大", true)));
        QCOMPARE(LearningRecord::QuickCheck(path), QStringLiteral("ok"));
    }

    void secondProgramWritesBeside()
    {
        // Two copies of the program on one record: both rows are kept.
        QTemporaryDir dir;
        // Both instances are open before either writes, so each has to see and respect rows that
        // came in through the other after it was opened.
        LearningRecord a(dir.path());
        LearningRecord b(dir.path());
        QVERIFY(a.Add(Row("大", true)));
        QVERIFY(b.Add(Row("小", false, "1,")));
        QVERIFY(a.Add(Row("多", true)));
        const QList<Attempt> rows = b.Attempts();
        QCOMPARE(rows.size(), 3);
        // The second place shows that the rows are in the order they were written, across both
        // instances.
        QCOMPARE(rows[1].hanzi, G("小"));
    }
};

// Makes no application object: the tests call the record directly and need no event loop.
QTEST_APPLESS_MAIN(TestLearningRecord)
#include "tst_learningrecord.moc"
