#include "LearningRecord.h"

#include "Gbk.h"
#include "LocalDays.h"
#include "ReviewSchedule.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS attempts("
    " id INTEGER PRIMARY KEY,"
    " time INTEGER NOT NULL,"          // seconds since 1970-01-01 UTC
    " textbook TEXT NOT NULL,"         // the textbook's path
    " lesson INTEGER NOT NULL,"        // from 0
    " hanzi TEXT NOT NULL,"
    " mode TEXT NOT NULL CHECK(mode IN ('assemble','write')),"
    " result TEXT NOT NULL CHECK(result IN ('ok','no')),"
    " wrong TEXT NOT NULL,"            // '2,5,'
    " demonstrated INTEGER NOT NULL,"
    " hints INTEGER NOT NULL,"
    " stroke_by_stroke INTEGER NOT NULL,"
    " refused_picks INTEGER NOT NULL,"
    " seconds REAL NOT NULL);";

// Each character in the review, with its box, the first day it is due (a Julian day
// number) and the row whose wrong result put it in (what orders characters due alike).
constexpr const char* kReviewSchema =
    "CREATE TABLE review("
    " hanzi TEXT PRIMARY KEY,"
    " box INTEGER NOT NULL,"
    " due INTEGER NOT NULL,"
    " first_wrong INTEGER NOT NULL) WITHOUT ROWID;";

constexpr const char* kColumns =
    "time,textbook,lesson,hanzi,mode,result,wrong,demonstrated,hints,stroke_by_stroke,"
    "refused_picks,seconds";

// A second copy of the program may be writing a row; waiting longer would stall play.
constexpr int kBusyTimeoutMs = 200;

QByteArray Utf8(const QByteArray& gbk)
{
    return Gbk::ToUnicode(gbk).toUtf8();
}

bool IsDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void ToStandardError(const QString& text)
{
    std::fprintf(stderr, "mirelo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

struct LearningRecord::Impl {
    QString directory;
    QString path;
    Messages messages;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* readReview = nullptr;
    sqlite3_stmt* putReview = nullptr;
    sqlite3_stmt* dropReview = nullptr;
    LocalDays days;
    QString why; // the engine's text for the last failure

    void Say(const QString& text) const { messages ? messages(text) : ToStandardError(text); }

    QString EngineText() const
    {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }

    bool Exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        why = EngineText();
        return false;
    }

    // The first column of the first row of a statement, or an empty text on failure.
    bool FirstText(const char* sql, QByteArray* text)
    {
        sqlite3_stmt* stmt = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        if (ok) {
            const int rc = sqlite3_step(stmt);
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            if (rc == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                *text = t ? QByteArray(t) : QByteArray();
            }
        }
        if (!ok)
            why = EngineText();
        sqlite3_finalize(stmt);
        return ok;
    }

    void Close()
    {
        for (sqlite3_stmt** stmt : {&insert, &readReview, &putReview, &dropReview}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }

    bool Open()
    {
        if (!QDir().mkpath(directory)) {
            why = QStringLiteral("its folder cannot be created");
            return false;
        }
        const QByteArray local = QFile::encodeName(path);
        // One thread uses the connection: no locking around each call.
        if (sqlite3_open_v2(local.constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            why = EngineText();
            Close();
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The first statement reads the file: a file that is no database fails here. Only a
        // committed row reaches the log, and a quit of the process keeps what the system
        // has been given, so the log is not flushed to the disk at every row.
        QByteArray mode;
        bool ok = FirstText("PRAGMA journal_mode=WAL;", &mode) && Exec("PRAGMA synchronous=NORMAL;");
        ok = ok && Exec(kSchema) && AddReviewTable() && PrepareReview()
            && sqlite3_prepare_v2(db,
                                  "INSERT INTO attempts(time,textbook,lesson,hanzi,mode,result,"
                                  "wrong,demonstrated,hints,stroke_by_stroke,refused_picks,seconds)"
                                  " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12);",
                                  -1, &insert, nullptr) == SQLITE_OK;
        if (!ok) {
            if (why.isEmpty())
                why = EngineText();
            Close();
        }
        return ok;
    }

    // Renames the unusable file (and its log) aside; false when there was none or the
    // rename failed.
    bool SetAside(QString* aside)
    {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return false;
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString target = path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
        // rename() moves a directory standing in its place as well as a file.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        // An old log would be played into the fresh file: it goes with the damaged one.
        const QString wal = path + QStringLiteral("-wal");
        if (QFileInfo::exists(wal))
            std::rename(QFile::encodeName(wal).constData(), QFile::encodeName(target + QStringLiteral("-wal")).constData());
        QFile::remove(path + QStringLiteral("-shm"));
        *aside = target;
        return true;
    }

    // Opens the file; one that cannot be used is set aside and a fresh one started.
    bool OpenOrStartFresh()
    {
        why.clear();
        if (Open())
            return true;
        return StartFresh(why);
    }

    // Sets the unusable file aside (the engine's reason) and starts a fresh one.
    bool StartFresh(const QString& reason)
    {
        QString aside;
        if (!SetAside(&aside)) {
            Say(QStringLiteral("the learning record %1 cannot be written (%2); results are not recorded")
                    .arg(QDir::toNativeSeparators(path), reason));
            return false;
        }
        Say(QStringLiteral("the learning record %1 could not be read (%2); it was renamed to %3 and a new record begins")
                .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(aside)));
        why.clear();
        if (Open())
            return true;
        Say(QStringLiteral("a new learning record %1 cannot be started (%2); results are not recorded")
                .arg(QDir::toNativeSeparators(path), why));
        return false;
    }

    int Insert(const Attempt& a)
    {
        const QByteArray textbook = Utf8(a.textbook);
        const QByteArray hanzi = Utf8(a.hanzi);
        const QByteArray wrong = Utf8(a.wrongPositions);
        sqlite3_bind_int64(insert, 1, a.time);
        sqlite3_bind_text(insert, 2, textbook.constData(), static_cast<int>(textbook.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, a.lesson);
        sqlite3_bind_text(insert, 4, hanzi.constData(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, a.mode == Mode::Write ? "write" : "assemble", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, a.ok ? "ok" : "no", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, wrong.constData(), static_cast<int>(wrong.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 8, a.demonstrated ? 1 : 0);
        sqlite3_bind_int(insert, 9, a.hints ? 1 : 0);
        sqlite3_bind_int(insert, 10, a.strokeByStroke ? 1 : 0);
        sqlite3_bind_int(insert, 11, a.refusedPicks);
        sqlite3_bind_double(insert, 12, a.seconds);
        // The row and the review's change are one transaction.
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (rc == SQLITE_DONE)
            rc = UpdateReview(hanzi, a.ok, days.DayOf(a.time), sqlite3_last_insert_rowid(db));
        if (rc == SQLITE_DONE)
            rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE : sqlite3_errcode(db);
        if (rc != SQLITE_DONE) {
            why = EngineText();
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    // ---- The review's table ----

    // The review's statements not yet prepared.
    bool PrepareReview()
    {
        auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
            return *stmt || sqlite3_prepare_v2(db, sql, -1, stmt, nullptr) == SQLITE_OK;
        };
        return prepare("SELECT box,due,first_wrong FROM review WHERE hanzi=?1;", &readReview)
            && prepare("INSERT OR REPLACE INTO review(hanzi,box,due,first_wrong) VALUES(?1,?2,?3,?4);", &putReview)
            && prepare("DELETE FROM review WHERE hanzi=?1;", &dropReview);
    }

    // Stores a standing: a character out of the review has no row.
    int PutStanding(const QByteArray& hanzi, const ReviewSchedule::Standing& s)
    {
        sqlite3_stmt* stmt = s.state.box == 0 ? dropReview : putReview;
        sqlite3_bind_text(stmt, 1, hanzi.constData(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        if (stmt == putReview) {
            sqlite3_bind_int(stmt, 2, s.state.box);
            sqlite3_bind_int64(stmt, 3, s.state.due.toJulianDay());
            sqlite3_bind_int64(stmt, 4, s.firstWrong);
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    }

    // The review after one more row (hanzi in UTF-8).
    int UpdateReview(const QByteArray& hanzi, bool right, const QDate& day, int64_t id)
    {
        ReviewSchedule::Standing standing;
        sqlite3_bind_text(readReview, 1, hanzi.constData(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        int rc = sqlite3_step(readReview);
        if (rc == SQLITE_ROW) {
            standing.state = {sqlite3_column_int(readReview, 0), QDate::fromJulianDay(sqlite3_column_int64(readReview, 1))};
            standing.firstWrong = sqlite3_column_int64(readReview, 2);
        }
        sqlite3_reset(readReview);
        sqlite3_clear_bindings(readReview);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return rc;
        const ReviewSchedule::Standing next = ReviewSchedule::Advance(standing, right, day, id);
        if (next.state == standing.state && next.firstWrong == standing.firstWrong)
            return SQLITE_DONE;
        return PutStanding(hanzi, next);
    }

    // A record written before the review had its table gets it, made from its rows once.
    bool AddReviewTable()
    {
        QByteArray name;
        if (!FirstText("SELECT name FROM sqlite_master WHERE type='table' AND name='review';", &name))
            return false;
        if (name == "review")
            return true;
        if (!Exec("BEGIN IMMEDIATE;"))
            return false;
        bool ok = Exec(kReviewSchema) && PrepareReview();
        sqlite3_stmt* rows = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "SELECT id,time,hanzi,result FROM attempts ORDER BY id;", -1, &rows, nullptr) == SQLITE_OK;
        QHash<QByteArray, ReviewSchedule::Standing> standings;
        LocalDays rowDays;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            const QByteArray hanzi(t ? t : "", sqlite3_column_bytes(rows, 2));
            const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3));
            const bool right = result && qstrcmp(result, "ok") == 0;
            auto it = standings.find(hanzi);
            if (it == standings.end() && right)
                continue;
            if (it == standings.end())
                it = standings.insert(hanzi, {});
            *it = ReviewSchedule::Advance(*it, right, rowDays.DayOf(sqlite3_column_int64(rows, 1)), sqlite3_column_int64(rows, 0));
        }
        sqlite3_finalize(rows);
        ok = ok && rc == SQLITE_DONE;
        for (auto it = standings.cbegin(); ok && it != standings.cend(); ++it)
            ok = it->state.box == 0 || PutStanding(it.key(), *it) == SQLITE_DONE;
        if (ok && Exec("COMMIT;"))
            return true;
        if (why.isEmpty())
            why = EngineText();
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
};

LearningRecord::LearningRecord(const QString& directory, Messages messages) : d(new Impl)
{
    d->directory = directory;
    d->path = QDir(directory).filePath(QString::fromLatin1(kFileName));
    d->messages = std::move(messages);
    d->OpenOrStartFresh();
}

LearningRecord::~LearningRecord()
{
    d->Close();
    delete d;
}

bool LearningRecord::IsOpen() const
{
    return d->insert != nullptr;
}

QString LearningRecord::FilePath() const
{
    return d->path;
}

bool LearningRecord::Add(const Attempt& attempt)
{
    if (!d->insert)
        return false;
    int rc = d->Insert(attempt);
    if (rc == SQLITE_DONE)
        return true;
    if (IsDamage(rc)) {
        d->Close();
        if (!d->OpenOrStartFresh())
            return false;
        rc = d->Insert(attempt);
        if (rc == SQLITE_DONE)
            return true;
    }
    d->Say(QStringLiteral("a result was not recorded in %1 (%2)").arg(QDir::toNativeSeparators(d->path), d->why));
    return false;
}

namespace {

// Every row of db, oldest first; what went wrong is said with path.
QList<LearningRecord::Attempt> ReadRows(sqlite3* db, const QString& path, const std::function<void(const QString&)>& say)
{
    using Attempt = LearningRecord::Attempt;
    using Mode = LearningRecord::Mode;
    QList<Attempt> rows;
    if (!db)
        return rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM attempts ORDER BY id;";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        say(QStringLiteral("the learning record %1 cannot be read (%2)")
                   .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errmsg(db))));
        return rows;
    }
    // A few textbooks and characters repeat over many rows: each is converted once and
    // shared after. A character (at most four bytes) is looked up by its bytes as a number.
    QHash<QByteArray, QByteArray> texts;
    QHash<quint32, QByteArray> chars;
    auto raw = [&](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QByteArray::fromRawData(t ? t : "", sqlite3_column_bytes(stmt, column));
    };
    auto convert = [](const QByteArray& utf8) { return Gbk::FromUnicode(QString::fromUtf8(utf8)); };
    auto text = [&](const QByteArray& utf8) -> QByteArray {
        auto it = texts.constFind(utf8);
        if (it == texts.constEnd())
            it = texts.insert(QByteArray(utf8.constData(), utf8.size()), convert(utf8));
        return it.value();
    };
    auto character = [&](const QByteArray& utf8) -> QByteArray {
        if (utf8.size() > 4)
            return text(utf8);
        quint32 key = quint32(utf8.size());
        for (const char c : utf8)
            key = key << 8 | quint8(c);
        auto it = chars.constFind(key);
        if (it == chars.constEnd())
            it = chars.insert(key, convert(utf8));
        return it.value();
    };
    // The textbook mostly is the last row's.
    QByteArray lastBookUtf8;
    QByteArray lastBook;
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM attempts;", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        rows.reserve(sqlite3_column_int(count, 0));
    sqlite3_finalize(count);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Attempt a;
        a.time = sqlite3_column_int64(stmt, 0);
        const QByteArray book = raw(1);
        if (book != lastBookUtf8) {
            lastBook = text(book);
            lastBookUtf8 = QByteArray(book.constData(), book.size());
        }
        a.textbook = lastBook;
        a.lesson = sqlite3_column_int(stmt, 2);
        a.hanzi = character(raw(3));
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
        a.mode = mode && qstrcmp(mode, "write") == 0 ? Mode::Write : Mode::Assemble;
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 5));
        a.ok = result && qstrcmp(result, "ok") == 0;
        // Digits and commas: the same bytes in either encoding.
        const QByteArray wrong = raw(6);
        if (!wrong.isEmpty())
            a.wrongPositions = QByteArray(wrong.constData(), wrong.size());
        a.demonstrated = sqlite3_column_int(stmt, 7) != 0;
        a.hints = sqlite3_column_int(stmt, 8) != 0;
        a.strokeByStroke = sqlite3_column_int(stmt, 9) != 0;
        a.refusedPicks = sqlite3_column_int(stmt, 10);
        a.seconds = sqlite3_column_double(stmt, 11);
        rows.append(std::move(a));
    }
    if (rc != SQLITE_DONE)
        say(QStringLiteral("the learning record %1 could be read only in part (%2)")
                   .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errmsg(db))));
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

QList<LearningRecord::Attempt> LearningRecord::Attempts() const
{
    return ReadRows(d->db, d->path, [this](const QString& text) { d->Say(text); });
}

QList<LearningRecord::Attempt> LearningRecord::ReadAttempts(const QString& directory, const Messages& messages)
{
    const QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
    sqlite3* db = nullptr;
    QList<Attempt> rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rows = ReadRows(db, path, messages ? messages : Messages(ToStandardError));
    }
    sqlite3_close(db);
    return rows;
}

QList<ReviewSchedule::DueCharacter> LearningRecord::Due(const QDate& today) const
{
    QList<ReviewSchedule::DueCharacter> due;
    sqlite3_stmt* stmt = nullptr;
    if (!d->db
        || sqlite3_prepare_v2(d->db, "SELECT hanzi,due,box FROM review WHERE due<=?1 ORDER BY due,box,first_wrong;", -1,
                              &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return due;
    }
    sqlite3_bind_int64(stmt, 1, today.toJulianDay());
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        due.append({Gbk::FromUnicode(QString::fromUtf8(t ? t : "", sqlite3_column_bytes(stmt, 0))),
                    QDate::fromJulianDay(sqlite3_column_int64(stmt, 1)), sqlite3_column_int(stmt, 2)});
    }
    sqlite3_finalize(stmt);
    return due;
}

QString LearningRecord::QuickCheck(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            result = QString::fromUtf8(t ? t : "");
        } else if (IsDamage(rc)) {
            result = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

bool LearningRecord::StartFreshAfter(const QString& problem)
{
    d->Close();
    return d->StartFresh(problem);
}
