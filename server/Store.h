#pragma once
// The server's data: teachers, their classes, the children with their codes, every result a
// child's program reported, and the teachers' sessions. SQLite (WAL) in the data directory,
// or a PostgreSQL database; every statement is prepared with bound values.
#include "Migrations.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>

class Store {
public:
    struct Teacher {
        qint64 id = 0;
        QString name;
        QByteArray passwordHash;
    };
    struct Class {
        qint64 id = 0;
        qint64 teacherId = 0;
        QString name;
    };
    struct Child {
        qint64 id = 0;
        qint64 classId = 0;
        QString name;
        QString code;
    };
    struct Result {
        qint64 childId = 0;
        QString hanzi;        // one character
        bool ok = false;
        QString wrong;        // "2,5"
        int strokeCount = 0;
        QString lesson;       // the lesson's characters, each followed by ','
        qint64 at = 0;        // ms since 1970, UTC
        QString machine;
    };
    struct Session {
        qint64 teacherId = 0;
        QByteArray csrf;
        qint64 expires = 0;
    };
    enum class Added { New, Repeat, Failed };

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // databaseUrl empty: SQLite file "mirelo-server.db" in dataDir; otherwise
    // postgresql://user:password@host:port/name (host may also be given as ?host=/socket/dir).
    bool Open(const QString& dataDir, const QString& databaseUrl);
    QString LastError() const { return m_error; }
    // Whether a commit of this store returns only once it is on the disk (Open refuses a
    // store where it would not).
    bool CommitsReachDisk();
    Migrations::Dialect GetDialect() const { return m_dialect; }

    std::optional<qint64> AddTeacher(const QString& name, const QByteArray& passwordHash);
    bool SetPassword(qint64 teacherId, const QByteArray& passwordHash);
    std::optional<Teacher> TeacherByName(const QString& name);
    std::optional<Teacher> TeacherById(qint64 id);

    std::optional<qint64> AddClass(qint64 teacherId, const QString& name);
    bool RenameClass(qint64 classId, const QString& name);
    std::optional<Class> ClassById(qint64 id);
    QList<Class> Classes(qint64 teacherId);
    // Every class of that name (of any teacher), for the command line.
    QList<Class> ClassesNamed(const QString& name);

    // A new child with a fresh code.
    std::optional<Child> AddChild(qint64 classId, const QString& name);
    bool RenameChild(qint64 childId, const QString& name);
    std::optional<Child> ChildById(qint64 id);
    std::optional<Child> ChildByCode(const QString& code);
    QList<Child> Children(qint64 classId);

    // Keeps r unless the same result of the same child from the same machine was kept less
    // than repeatWindowMs before it (a reload of the result page).
    Added AddResult(const Result& r, qint64 repeatWindowMs);
    // A child's or a class's results from since on, oldest first.
    QList<Result> ChildResults(qint64 childId, qint64 since = 0);
    QList<Result> ClassResults(qint64 classId, qint64 since = 0);
    qint64 ResultCount();
    // A child's results from since on: how many, and for each of the characters asked
    // about that has any, whether one of them was right.
    struct Tally {
        int count = 0;
        QList<std::pair<QString, bool>> characters;
    };
    Tally ChildTally(qint64 childId, qint64 since, const QStringList& characters);

    bool AddSession(const QByteArray& digest, const Session& s);
    std::optional<Session> SessionByDigest(const QByteArray& digest, qint64 now);
    void DeleteSession(const QByteArray& digest);
    void DeleteExpiredSessions(qint64 now);

private:
    QSqlQuery& Statement(const QString& sql);
    template <typename... Values>
    QSqlQuery& Prepared(const char* sql, const Values&... values);
    QList<Result> Results(const QString& where, qint64 id, qint64 since);
    bool Fail(const class QSqlQuery& q);

    QString m_connection;
    QSqlDatabase m_db;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
    Migrations::Dialect m_dialect = Migrations::Dialect::Sqlite;
    QString m_error;
};
