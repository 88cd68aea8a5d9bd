/*
 * Keeps teachers, classes, children, results and sessions in SQLite or PostgreSQL over one named
 * Qt connection. Open picks the driver, sets how commits are flushed, confirms it and applies the
 * schema steps; it must succeed before the other calls. Most queries then take one path: a cached
 * statement is fetched by its SQL text, values are bound by position, and a Finished guard resets
 * it on return. Since equal text means the same statement, one query must be read to its end
 * before the same one runs again.
 */
#include "Store.h"

#include "Secrets.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace {

// Gives each Store in the process its own connection name; addDatabase would replace an existing
// connection of the same name.
QAtomicInt g_connections;

// A text value as bound: the empty text, never NULL.
QVariant Bindable(const QString& text)
{
    // Qt binds a null QString as SQL NULL. In AddResult a comparison such as wrong = ? would then
    // never be true, and a repeated result would be stored again.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}
// Takes the values that are not QString, such as ids and times; a QString prefers the overload
// above.
template <typename T>
QVariant Bindable(const T& value)
{
    return QVariant::fromValue(value);
}

// Expects the columns id, class_id, name, code in this order, so a SELECT read through it must
// list them so.
Store::Child ChildFrom(const QSqlQuery& q)
{
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString()};
}

} // namespace

namespace {

// Resets a cached statement when its use ends: a SQLite statement left stepping would hold
// its snapshot (and an INSERT ... RETURNING its transaction) until the next use.
struct Finished {
    // Declared right after the statement is fetched, so early returns reset it too. A return value
    // is built before the destructor runs, so reading columns in the return line still works.
    explicit Finished(QSqlQuery& q) : query(q) {}
    ~Finished() { query.finish(); }
    QSqlQuery& query;
};

} // namespace

// Hands out the connection's one statement for this text. The map holds pointers, so the reference
// stays good when other statements are added.
QSqlQuery& Store::Statement(const QString& sql)
{
    // Prepared once per connection: PostgreSQL would otherwise prepare and drop each
    // statement for every request, three round trips instead of one.
    std::unique_ptr<QSqlQuery>& q = m_statements[sql];
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        // Rows are only read onwards with next(), so Qt need not keep earlier ones.
        q->setForwardOnly(true);
        q->prepare(sql);
    }
    // Ends an earlier run before new values are bound.
    q->finish();
    return *q;
}

// Binds the values to the question marks from left to right, so both must agree in number and
// order: with "name = ? WHERE id = ?" the name goes to 0 and the id to 1.
template <typename... Values>
QSqlQuery& Store::Prepared(const char* sql, const Values&... values)
{
    QSqlQuery& q = Statement(QString::fromLatin1(sql));
    int i = 0;
    (q.bindValue(i++, Bindable(values)), ...);
    return q;
}

// Only chooses the name; the connection itself is made in Open.
Store::Store() : m_connection(QStringLiteral("mirelo-store-%1").arg(g_connections.fetchAndAddRelaxed(1))) {}

// The order matters: removeDatabase needs every query and every QSqlDatabase handle of the
// connection to be gone. So the cached statements go first, then m_db is replaced by an empty
// handle, and only then is the name removed.
Store::~Store()
{
    m_statements.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Always returns false, so a bool method can record the error and return in one expression.
bool Store::Fail(const QSqlQuery& q)
{
    m_error = q.lastError().text();
    return false;
}

// An empty databaseUrl chooses SQLite in dataDir; otherwise dataDir is not used. On each failure
// found here the reason is left in m_error.
bool Store::Open(const QString& dataDir, const QString& databaseUrl)
{
    if (databaseUrl.isEmpty()) {
        // mkpath makes missing parents as well and succeeds when the directory already exists.
        if (!QDir().mkpath(dataDir)) {
            m_error = QStringLiteral("cannot make the data directory %1").arg(dataDir);
            return false;
        }
        m_dialect = Migrations::Dialect::Sqlite;
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("mirelo-server.db")));
        // Another process (the command line beside the server) waits instead of failing.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        const QUrl url(databaseUrl);
        if (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")) {
            m_error = QStringLiteral("the database address must begin with postgresql://");
            return false;
        }
        m_dialect = Migrations::Dialect::Postgres;
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        // A socket directory contains slashes and does not fit the host part of a URL, so it comes
        // as a query item: host=/run/postgresql takes precedence over the URL's own host.
        const QUrlQuery query(url);
        const QString socketDir = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        m_db.setHostName(socketDir.isEmpty() ? url.host() : socketDir);
        // port() is -1 when the URL names none, and the driver's default then stays.
        if (url.port() > 0)
            m_db.setPort(url.port());
        // The path starts with a slash: "/school" names the database "school".
        m_db.setDatabaseName(url.path().mid(1));
        // Decoded, because characters such as @ or / in a name or password have to be
        // percent-encoded in the URL.
        m_db.setUserName(url.userName(QUrl::FullyDecoded));
        m_db.setPassword(url.password(QUrl::FullyDecoded));
    }
    // addDatabase returns an invalid handle when the driver plugin cannot be loaded; checked
    // before open() to give a more useful message.
    if (!m_db.isValid()) {
        m_error = QStringLiteral("the Qt SQL driver is missing (libqt6sql6-sqlite or libqt6sql6-psql)");
        return false;
    }
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    if (m_dialect == Migrations::Dialect::Postgres) {
        // A result is answered 200 once its commit is in PostgreSQL's log on the disk: a
        // power cut keeps it too. Set for the session, whatever the database's default.
        if (!q.exec(QStringLiteral("SET synchronous_commit = on")))
            return Fail(q);
        // The schema check's notices ("already exists, skipping") are no news for the log.
        if (!q.exec(QStringLiteral("SET client_min_messages = warning")))
            return Fail(q);
    }
    // SQLite enforces foreign keys only on connections that ask for it, so this has to run at each
    // opening.
    if (m_dialect == Migrations::Dialect::Sqlite) {
        // WAL: the dashboard reads while results are written. FULL: the log is flushed to
        // the disk at every commit, so a result answered 200 survives a power cut too.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
            if (!q.exec(QString::fromLatin1(pragma)))
                return Fail(q);
    }
    // Reads back what is in force instead of relying on the statements above: PostgreSQL's fsync
    // belongs to the server's configuration and cannot be set from a session.
    if (!CommitsReachDisk()) {
        m_error = QStringLiteral("the database does not wait for the disk at a commit (PostgreSQL: fsync is off?)");
        return false;
    }
    // Steps are numbered from 1, so both 0 and the -1 of an error count as failure.
    return Migrations::Apply(m_db, m_dialect, &m_error) > 0;
}

// A query that fails or gives no row counts as a no, and Open then stops.
bool Store::CommitsReachDisk()
{
    QSqlQuery q(m_db);
    if (m_dialect == Migrations::Dialect::Postgres)
        // fsync off in the server's configuration would make every commit a promise only.
        return q.exec(QStringLiteral("SELECT current_setting('synchronous_commit'), current_setting('fsync')")) &&
               q.next() && q.value(0).toString() == QLatin1String("on") && q.value(1).toString() == QLatin1String("on");
    // 2 is FULL, 3 EXTRA.
    return q.exec(QStringLiteral("PRAGMA synchronous")) && q.next() && q.value(0).toInt() >= 2;
}

// RETURNING hands back the new id in the same round trip, in both databases. That makes the INSERT
// yield a row, so next() is needed to reach it.
std::optional<qint64> Store::AddTeacher(const QString& name, const QByteArray& passwordHash)
{
    QSqlQuery& q = Prepared("INSERT INTO teachers (name, password_hash) VALUES (?, ?) RETURNING id", name,
                           QString::fromLatin1(passwordHash));
    const Finished finished(q);
    if (!q.exec() || !q.next()) {
        Fail(q);
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// Also false when no teacher has this id: the statement then succeeds but changes 0 rows, and
// m_error keeps its earlier text.
bool Store::SetPassword(qint64 teacherId, const QByteArray& passwordHash)
{
    QSqlQuery& q = Prepared("UPDATE teachers SET password_hash = ? WHERE id = ?", QString::fromLatin1(passwordHash), teacherId);
    const Finished finished(q);
    return q.exec() ? q.numRowsAffected() == 1 : Fail(q);
}

// Empty both for an unknown name and for a failed query; m_error is not set in either case.
std::optional<Store::Teacher> Store::TeacherByName(const QString& name)
{
    QSqlQuery& q = Prepared("SELECT id, name, password_hash FROM teachers WHERE name = ?", name);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Teacher{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString().toLatin1()};
}

std::optional<Store::Teacher> Store::TeacherById(qint64 id)
{
    QSqlQuery& q = Prepared("SELECT id, name, password_hash FROM teachers WHERE id = ?", id);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Teacher{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString().toLatin1()};
}

std::optional<qint64> Store::AddClass(qint64 teacherId, const QString& name)
{
    QSqlQuery& q = Prepared("INSERT INTO classes (teacher_id, name) VALUES (?, ?) RETURNING id", teacherId, name);
    const Finished finished(q);
    if (!q.exec() || !q.next()) {
        Fail(q);
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// Both databases count matched rows, not altered ones, so giving a class the name it already has
// still returns true.
bool Store::RenameClass(qint64 classId, const QString& name)
{
    QSqlQuery& q = Prepared("UPDATE classes SET name = ? WHERE id = ?", name, classId);
    const Finished finished(q);
    return q.exec() ? q.numRowsAffected() == 1 : Fail(q);
}

std::optional<Store::Class> Store::ClassById(qint64 id)
{
    QSqlQuery& q = Prepared("SELECT id, teacher_id, name FROM classes WHERE id = ?", id);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Class{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
}

// The id in the ordering keeps classes of the same name in a steady order. A failed query looks
// like a teacher without classes.
QList<Store::Class> Store::Classes(qint64 teacherId)
{
    QList<Class> out;
    QSqlQuery& q = Prepared("SELECT id, teacher_id, name FROM classes WHERE teacher_id = ? ORDER BY name, id", teacherId);
    const Finished finished(q);
    if (q.exec())
        while (q.next())
            out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    return out;
}

// Searches the classes of all teachers, so one name can give several.
QList<Store::Class> Store::ClassesNamed(const QString& name)
{
    QList<Class> out;
    QSqlQuery& q = Prepared("SELECT id, teacher_id, name FROM classes WHERE name = ? ORDER BY id", name);
    const Finished finished(q);
    if (q.exec())
        while (q.next())
            out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    return out;
}

// Tries up to eight codes. After a failed insert ChildByCode shows whether the code was taken: if
// so, another is drawn, otherwise the fault lies elsewhere and a retry would not help. With 31
// characters in 8 places there are about 853 billion codes, so a second draw is rare. ChildByCode
// leaves m_error alone, so the insert's error remains.
std::optional<Store::Child> Store::AddChild(qint64 classId, const QString& name)
{
    // A fresh code; the unique index turns the rare clash into another draw.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString code = Secrets::NewChildCode();
        QSqlQuery& q = Prepared("INSERT INTO children (class_id, name, code) VALUES (?, ?, ?) RETURNING id",
                               classId, name, code);
        const Finished finished(q);
        if (q.exec() && q.next())
            return Child{q.value(0).toLongLong(), classId, name, code};
        Fail(q);
        if (!ChildByCode(code))
            return std::nullopt; // another fault than the clash
    }
    // Reached only when all eight codes were taken.
    return std::nullopt;
}

bool Store::RenameChild(qint64 childId, const QString& name)
{
    QSqlQuery& q = Prepared("UPDATE children SET name = ? WHERE id = ?", name, childId);
    const Finished finished(q);
    return q.exec() ? q.numRowsAffected() == 1 : Fail(q);
}

std::optional<Store::Child> Store::ChildById(qint64 id)
{
    QSqlQuery& q = Prepared("SELECT id, class_id, name, code FROM children WHERE id = ?", id);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return ChildFrom(q);
}

// Compares exactly, and generated codes are in capitals, so typed text should go through
// Secrets::NormalCode first.
std::optional<Store::Child> Store::ChildByCode(const QString& code)
{
    QSqlQuery& q = Prepared("SELECT id, class_id, name, code FROM children WHERE code = ?", code);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return ChildFrom(q);
}

QList<Store::Child> Store::Children(qint64 classId)
{
    QList<Child> out;
    QSqlQuery& q = Prepared("SELECT id, class_id, name, code FROM children WHERE class_id = ? ORDER BY name, id", classId);
    const Finished finished(q);
    if (q.exec())
        while (q.next())
            out.append(ChildFrom(q));
    return out;
}

// The window leaves out its lower edge and includes r.at: for a result at 10000 and a window of
// 3000, an equal one stored at 7001 to 10000 makes this a repeat, one at 7000 does not. A window
// of 0 is an empty range, so the result is kept. Positional marks cannot share a value, so the
// fields are passed twice: eight for the row, then nine for the check.
Store::Added Store::AddResult(const Result& r, qint64 repeatWindowMs)
{
    // One statement, so one round trip: kept unless the same result is there already.
    QSqlQuery& q = Prepared(
                           "INSERT INTO results (child_id, hanzi, ok, wrong, stroke_count, lesson, at, machine)"
                           " SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM results WHERE child_id = ?"
                           " AND hanzi = ? AND at > ? AND at <= ? AND ok = ? AND wrong = ? AND stroke_count = ? AND lesson = ?"
                           " AND machine = ?)",
                           r.childId, r.hanzi, r.ok ? 1 : 0, r.wrong, r.strokeCount, r.lesson, r.at, r.machine, r.childId,
                           r.hanzi, r.at - repeatWindowMs, r.at, r.ok ? 1 : 0, r.wrong, r.strokeCount, r.lesson, r.machine);
    const Finished finished(q);
    if (!q.exec()) {
        Fail(q);
        return Added::Failed;
    }
    // No inserted row means that the check found an equal result, which is reported apart from a
    // failure.
    return q.numRowsAffected() == 1 ? Added::New : Added::Repeat;
}

// A column name cannot be bound, so where becomes part of the SQL text and must be a fixed name
// from this class, as in the two callers below; id and since are bound. Ordering by time, then id,
// gives the oldest-first list that Progress::Summarise needs.
QList<Store::Result> Store::Results(const QString& where, qint64 id, qint64 since)
{
    QList<Result> out;
    QSqlQuery& q = Statement(QStringLiteral("SELECT r.child_id, r.hanzi, r.ok, r.wrong, r.stroke_count, r.lesson, r.at, r.machine"
                                           " FROM results r JOIN children c ON c.id = r.child_id WHERE ")
                            + where + QStringLiteral(" = ? AND r.at >= ? ORDER BY r.at, r.id"));
    const Finished finished(q);
    q.bindValue(0, id);
    q.bindValue(1, since);
    // The empty list also stands for a child or class without results; only m_error tells of a
    // failure.
    if (!q.exec()) {
        Fail(q);
        return out;
    }
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toString(),
                    q.value(4).toInt(), q.value(5).toString(), q.value(6).toLongLong(), q.value(7).toString()});
    return out;
}

QList<Store::Result> Store::ChildResults(qint64 childId, qint64 since)
{
    return Results(QStringLiteral("r.child_id"), childId, since);
}

QList<Store::Result> Store::ClassResults(qint64 classId, qint64 since)
{
    return Results(QStringLiteral("c.class_id"), classId, since);
}

// -1 marks a failed query, as 0 is a proper count for an empty table.
qint64 Store::ResultCount()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM results")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The SQL grows with the list, so each length of list has its own cached statement. Two characters
// give three columns and 2 + 2 * 3 = 8 bound values, in the order in which the subqueries stand in
// the text.
Store::Tally Store::ChildTally(qint64 childId, qint64 since, const QStringList& characters)
{
    // One query, each part read from an index alone: the day's count, and each
    // character's best result.
    QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM results WHERE child_id = ? AND at >= ?)");
    for (qsizetype i = 0; i < characters.size(); ++i)
        sql += QStringLiteral(", (SELECT MAX(ok) FROM results WHERE child_id = ? AND hanzi = ? AND at >= ?)");
    QSqlQuery& q = Statement(sql);
    const Finished finished(q);
    int i = 0;
    q.bindValue(i++, childId);
    q.bindValue(i++, since);
    for (const QString& hanzi : characters) {
        q.bindValue(i++, childId);
        q.bindValue(i++, Bindable(hanzi));
        q.bindValue(i++, since);
    }
    // Returned in its default state when the query fails, with the reason in m_error.
    Tally t;
    if (!q.exec() || !q.next()) {
        Fail(q);
        return t;
    }
    t.count = q.value(0).toInt();
    // MAX over no rows is NULL, so a character without a result since then is left out. Otherwise
    // 1 means right at least once and 0 means only wrong. Column 0 holds the count, hence k + 1.
    for (qsizetype k = 0; k < characters.size(); ++k)
        if (!q.value(static_cast<int>(k) + 1).isNull())
            t.characters.append({characters[k], q.value(static_cast<int>(k) + 1).toInt() != 0});
    return t;
}

// Stores the digest as it is given; nothing here hashes a token, so the caller must pass the
// digest.
bool Store::AddSession(const QByteArray& digest, const Session& s)
{
    QSqlQuery& q = Prepared("INSERT INTO sessions (digest, teacher_id, csrf, expires) VALUES (?, ?, ?, ?)",
                           QString::fromLatin1(digest), s.teacherId, QString::fromLatin1(s.csrf), s.expires);
    const Finished finished(q);
    return q.exec() || Fail(q);
}

// Tests the expiry itself, so an old session is refused even before it is deleted. One that
// expires at 5000 is found at 4999 and no longer at 5000.
std::optional<Store::Session> Store::SessionByDigest(const QByteArray& digest, qint64 now)
{
    QSqlQuery& q = Prepared("SELECT teacher_id, csrf, expires FROM sessions WHERE digest = ? AND expires > ?",
                           QString::fromLatin1(digest), now);
    const Finished finished(q);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Session{q.value(0).toLongLong(), q.value(1).toString().toLatin1(), q.value(2).toLongLong()};
}

// A digest without a row is no error, and a failed delete is not reported.
void Store::DeleteSession(const QByteArray& digest)
{
    QSqlQuery& q = Prepared("DELETE FROM sessions WHERE digest = ?", QString::fromLatin1(digest));
    const Finished finished(q);
    q.exec();
}

// The exact opposite of the test in SessionByDigest, so a session that can still be found is not
// removed.
void Store::DeleteExpiredSessions(qint64 now)
{
    QSqlQuery& q = Prepared("DELETE FROM sessions WHERE expires <= ?", now);
    const Finished finished(q);
    q.exec();
}
