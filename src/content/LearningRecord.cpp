#include "LearningRecord.h"

#include "Gbk.h"
#include "LocalDays.h"
#include "ReviewSchedule.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QDate>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

// Each numbered step brings a record of version n (its PRAGMA user_version) to n + 1. A
// step only adds: tables, and columns that are nullable or have a default, so that the rows
// written before it keep reading and an older program can still write its own columns.
// Records written before versions were counted are version 0 with their table in place.
constexpr const char* kMigrations[] = {
    // 0 -> 1: the attempts table.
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
    " seconds REAL NOT NULL);",
    // 1 -> 2: each character in the review, with its box, the first day it is due (a Julian
    // day number) and the row whose wrong result put it in (what orders characters due
    // alike); filled from the rows already there (FillReview). The index on time lets the
    // newest row's day be found without reading every row.
    "CREATE TABLE IF NOT EXISTS review("
    " hanzi TEXT PRIMARY KEY,"
    " box INTEGER NOT NULL,"
    " due INTEGER NOT NULL,"
    " first_wrong INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS attempts_time ON attempts(time);",
};
static_assert(sizeof kMigrations / sizeof kMigrations[0] == LearningRecord::kVersion,
              "one step for each version");

// The columns a row is written with, and what a column missing from an older or edited
// record is added as.
struct Column {
    const char* name;
    const char* added;
};
constexpr Column kWritten[] = {
    {"time", nullptr}, // without these three the table is not a learning record
    {"hanzi", nullptr},
    {"result", nullptr},
    {"textbook", "TEXT NOT NULL DEFAULT ''"},
    {"lesson", "INTEGER NOT NULL DEFAULT 0"},
    {"mode", "TEXT NOT NULL DEFAULT 'assemble'"},
    {"wrong", "TEXT NOT NULL DEFAULT ''"},
    {"demonstrated", "INTEGER NOT NULL DEFAULT 0"},
    {"hints", "INTEGER NOT NULL DEFAULT 0"},
    {"stroke_by_stroke", "INTEGER NOT NULL DEFAULT 0"},
    {"refused_picks", "INTEGER NOT NULL DEFAULT 0"},
    {"seconds", "REAL NOT NULL DEFAULT 0"},
};

constexpr const char* kColumns =
    "time,textbook,lesson,hanzi,mode,result,wrong,demonstrated,hints,stroke_by_stroke,"
    "refused_picks,seconds";

// The write of the rows waiting in memory at the end may wait longer than one during play.
constexpr int kLastWaitMs = 2000;
constexpr int kLastRetryMs = 10;

QByteArray Utf8(const QByteArray& gbk)
{
    return Gbk::ToUnicode(gbk).toUtf8();
}

int Primary(int rc)
{
    return rc & 0xff;
}

bool IsDamage(int rc)
{
    return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB;
}

bool IsBusy(int rc)
{
    return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED;
}

void ToStandardError(const QString& text)
{
    std::fprintf(stderr, "mirelo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

struct LearningRecord::Impl {
    enum class Opened { Yes, Busy, Damaged, Foreign, Refused, Failed, Missing };

    QString directory;
    QString path;
    Messages messages;
    Options options;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* readReview = nullptr;
    sqlite3_stmt* putReview = nullptr;
    sqlite3_stmt* dropReview = nullptr;
    LocalDays days;
    QString why; // the engine's text for the last failure
    int rc = SQLITE_OK; // the code of the last failure
    bool busy = false;  // the record was held by another program at the last try
    bool unusable = false; // neither the record nor a fresh one could be started
    QList<Attempt> waiting; // rows for a busy record, oldest first
    bool toldBusy = false;
    bool toldDamagedRow = false;

    void Say(const QString& text) const { messages ? messages(text) : ToStandardError(text); }

    QString EngineText() const
    {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }

    bool Failed(int code)
    {
        rc = code;
        why = EngineText();
        return false;
    }

    bool Exec(const char* sql)
    {
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return code == SQLITE_OK || Failed(code);
    }

    // The first column of the first row of a statement (empty when there is none).
    bool FirstText(const char* sql, QByteArray* text)
    {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                *text = t ? QByteArray(t) : QByteArray();
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                text->clear();
                code = SQLITE_OK;
            }
        }
        const bool ok = code == SQLITE_OK || Failed(code);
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

    // The attempts table's columns: name -> whether it must be given (NOT NULL without a
    // default, not the row id). False when they cannot be read.
    bool TableColumns(QHash<QByteArray, bool>* columns)
    {
        columns->clear();
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(db, "PRAGMA table_info(attempts);", -1, &stmt, nullptr);
        while (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            const bool required = sqlite3_column_int(stmt, 3) != 0 && sqlite3_column_type(stmt, 4) == SQLITE_NULL
                && sqlite3_column_int(stmt, 5) == 0;
            columns->insert(name, required);
            code = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return code == SQLITE_DONE || code == SQLITE_OK || Failed(code);
    }

    // A column of another program's making that every row must give cannot take this
    // program's rows: the table is rebuilt with it optional, all rows kept.
    bool MakeOptional(const QHash<QByteArray, bool>& columns)
    {
        QByteArrayList extra;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            const bool ours = std::any_of(std::begin(kWritten), std::end(kWritten),
                                          [&](const Column& c) { return it.key() == c.name; });
            if (!ours && it.key() != "id")
                extra.append(it.key());
        }
        QByteArray create = kMigrations[0];
        create.replace("CREATE TABLE IF NOT EXISTS attempts(", "CREATE TABLE attempts(");
        QByteArray all = QByteArray("id,") + kColumns;
        for (const QByteArray& name : extra) {
            const QByteArray quoted = '"' + QByteArray(name).replace('"', "\"\"") + '"';
            create.insert(create.size() - 2, "," + quoted);
            all += "," + quoted;
        }
        return Exec("ALTER TABLE attempts RENAME TO attempts_before;") && Exec(create.constData())
            && Exec(("INSERT INTO attempts(" + all + ") SELECT " + all + " FROM attempts_before;").constData())
            && Exec("DROP TABLE attempts_before;");
    }

    static bool MissesColumns(const QHash<QByteArray, bool>& columns)
    {
        return std::any_of(std::begin(kWritten), std::end(kWritten),
                           [&](const Column& c) { return !columns.contains(c.name); });
    }

    // Whether a column this program does not write must be given by every row.
    static bool BlocksRows(const QHash<QByteArray, bool>& columns)
    {
        const QByteArrayList written = QByteArray(kColumns).split(',');
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            if (it.value() && !written.contains(it.key()))
                return true;
        return false;
    }

    // Brings the record to kVersion and makes sure this program's rows fit its table.
    // Writes only when something is to change.
    Opened Migrate()
    {
        QByteArray text;
        if (!FirstText("PRAGMA user_version;", &text))
            return Classify();
        const int version = qMax(0, text.toInt());
        QHash<QByteArray, bool> columns;
        if (!TableColumns(&columns))
            return Classify();
        if (!columns.isEmpty())
            for (const char* key : {"time", "hanzi", "result"})
                if (!columns.contains(key))
                    return Opened::Foreign;
        // A file without the table (a new one) takes every step.
        int from = columns.isEmpty() ? 0 : version;
        // A review's table dropped by hand is made again from the rows.
        QByteArray review;
        if (from >= 2 && FirstText("SELECT name FROM sqlite_master WHERE type='table' AND name='review';", &review)
            && review.isEmpty())
            from = 1;
        if (from >= kVersion && !MissesColumns(columns) && !BlocksRows(columns))
            return Opened::Yes;

        if (!Exec("BEGIN IMMEDIATE;"))
            return Classify();
        bool ok = true;
        for (int v = from; ok && v < kVersion; ++v) {
            ok = Exec(kMigrations[v]);
            if (ok && v == 1)
                ok = FillReview();
        }
        ok = ok && TableColumns(&columns);
        for (const Column& c : kWritten) {
            if (ok && !columns.contains(c.name) && c.added)
                ok = Exec((QByteArray("ALTER TABLE attempts ADD COLUMN ") + c.name + ' ' + c.added + ';').constData());
        }
        ok = ok && TableColumns(&columns);
        if (ok && BlocksRows(columns))
            ok = MakeOptional(columns);
        if (ok && version < kVersion)
            ok = Exec(("PRAGMA user_version=" + QByteArray::number(kVersion) + ';').constData());
        ok = ok && Exec("COMMIT;");
        if (!ok) {
            const int failure = rc;
            const QString text = why;
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
            rc = failure;
            why = text;
            return Classify();
        }
        return Opened::Yes;
    }

    Opened Classify() const
    {
        if (IsBusy(rc))
            return Opened::Busy;
        if (IsDamage(rc))
            return Opened::Damaged;
        return Opened::Failed;
    }

    Opened Open()
    {
        why.clear();
        rc = SQLITE_OK;
        const QByteArray local = QFile::encodeName(path);
        // The record's place must hold a regular file or nothing: the engine would follow
        // a link, and a FIFO would stop the program at its open.
        struct stat st {};
        if (::lstat(local.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                why = QStringLiteral("it is not a regular file");
                return Opened::Refused;
            }
        } else if (options.readOnly) {
            return Opened::Missing;
        }
        if (!options.readOnly && !QDir().mkpath(directory)) {
            why = QStringLiteral("its folder cannot be created");
            return Opened::Failed;
        }
        // One thread uses the connection: no locking around each call.
        const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
            | SQLITE_OPEN_NOMUTEX;
        const int code = sqlite3_open_v2(local.constData(), &db, flags, nullptr);
        if (code != SQLITE_OK) {
            Failed(code);
            Close();
            return Classify();
        }
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        Opened opened = Opened::Yes;
        QByteArray text;
        if (options.readOnly) {
            // The first statement reads the file: a file that is no database fails here.
            if (!FirstText("SELECT count(*) FROM sqlite_master;", &text))
                opened = Classify();
        } else if (!FirstText("PRAGMA journal_mode=WAL;", &text) || !Exec("PRAGMA synchronous=FULL;")) {
            opened = Classify();
        } else {
            opened = Migrate();
        }
        if (opened == Opened::Yes && !options.readOnly) {
            const int prepared = sqlite3_prepare_v2(db,
                                                    "INSERT INTO attempts(time,textbook,lesson,hanzi,mode,result,"
                                                    "wrong,demonstrated,hints,stroke_by_stroke,refused_picks,seconds)"
                                                    " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12);",
                                                    -1, &insert, nullptr);
            if (prepared != SQLITE_OK || !PrepareReview()) {
                Failed(prepared != SQLITE_OK ? prepared : sqlite3_errcode(db));
                opened = Classify();
            }
        }
        if (opened == Opened::Damaged || opened == Opened::Foreign)
            return opened; // kept open: its readable rows are still wanted
        if (opened != Opened::Yes)
            Close();
        return opened;
    }

    // Whether the engine's full check finds the open file damaged.
    bool CheckedDamaged()
    {
        QByteArray check;
        if (!FirstText("PRAGMA integrity_check(1);", &check))
            return IsDamage(rc);
        if (check != "ok")
            why = QString::fromUtf8(check); // the first problem found, e.g. a missing page
        return check != "ok";
    }

    // Renames the unusable file (and its log) aside; false when the rename failed.
    bool SetAside(QString* aside)
    {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString target = path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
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

    // Sets the open, damaged file aside with the rows that can still be read and goes on
    // in a fresh one holding them.
    bool StartAfresh(const QString& reason)
    {
        const QList<Attempt> saved = db ? Readable() : QList<Attempt>();
        Close();
        QString aside;
        if (!SetAside(&aside)) {
            Say(QStringLiteral("the learning record %1 is damaged (%2) and cannot be set aside; results are not recorded")
                    .arg(QDir::toNativeSeparators(path), reason));
            unusable = true;
            return false;
        }
        Say(QStringLiteral("the learning record %1 cannot be used (%2); it was renamed to %3 and a new record begins "
                           "with the %4 rows that could be read")
                .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(aside))
                .arg(saved.size()));
        if (Open() != Opened::Yes) {
            Close();
            Say(QStringLiteral("a new learning record %1 cannot be started (%2); results are not recorded")
                    .arg(QDir::toNativeSeparators(path), why));
            unusable = true;
            return false;
        }
        Exec("BEGIN;");
        for (const Attempt& a : saved)
            InsertRow(a);
        Exec("COMMIT;");
        return true;
    }

    // Opens the file when it is not open yet. A damaged file, or one holding no record, is
    // set aside and a fresh one started; a busy one is tried again at the next write.
    bool Ensure()
    {
        if (insert || (options.readOnly && db))
            return true;
        if (unusable)
            return false;
        const Opened opened = Open();
        busy = opened == Opened::Busy;
        switch (opened) {
        case Opened::Yes:
            return true;
        case Opened::Busy:
            if (!toldBusy)
                Say(QStringLiteral("the learning record %1 is held by another program (%2); results wait until it is free")
                        .arg(QDir::toNativeSeparators(path), why));
            toldBusy = true;
            return false;
        case Opened::Missing:
            return false;
        case Opened::Damaged:
        case Opened::Foreign:
            if (options.readOnly)
                return db != nullptr;
            if (opened == Opened::Damaged && db && !CheckedDamaged()) {
                // The engine failed on something its check does not see as damage.
                Close();
                break;
            }
            if (opened == Opened::Foreign)
                why = QStringLiteral("its table is not a learning record");
            return StartAfresh(why);
        case Opened::Refused:
        case Opened::Failed:
            break;
        }
        Say(QStringLiteral("the learning record %1 cannot be %2 (%3); results are not recorded")
                .arg(QDir::toNativeSeparators(path), options.readOnly ? QStringLiteral("read") : QStringLiteral("written"), why));
        unusable = true;
        return false;
    }

    // The row and its change of the review, inside the caller's transaction.
    int InsertRow(const Attempt& a)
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
        int code = sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (code == SQLITE_DONE)
            code = UpdateReview(hanzi, a.ok, days.DayOf(a.time), sqlite3_last_insert_rowid(db));
        if (code != SQLITE_DONE)
            Failed(code);
        return code;
    }

    // The row and the review's change as one transaction.
    int Insert(const Attempt& a)
    {
        int code = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            return Failed(code), code;
        code = InsertRow(a);
        if (code == SQLITE_DONE) {
            code = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            code = code == SQLITE_OK ? SQLITE_DONE : (Failed(code), code);
        }
        if (code != SQLITE_DONE && !sqlite3_get_autocommit(db)) {
            const int failure = rc;
            const QString text = why;
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
            rc = failure;
            why = text;
        }
        return code;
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
        const int code = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return code;
    }

    // The review after one more row (hanzi in UTF-8).
    int UpdateReview(const QByteArray& hanzi, bool right, const QDate& day, int64_t id)
    {
        ReviewSchedule::Standing standing;
        sqlite3_bind_text(readReview, 1, hanzi.constData(), static_cast<int>(hanzi.size()), SQLITE_STATIC);
        const int code = sqlite3_step(readReview);
        if (code == SQLITE_ROW) {
            standing.state = {sqlite3_column_int(readReview, 0), QDate::fromJulianDay(sqlite3_column_int64(readReview, 1))};
            standing.firstWrong = sqlite3_column_int64(readReview, 2);
        }
        sqlite3_reset(readReview);
        sqlite3_clear_bindings(readReview);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            return code;
        const ReviewSchedule::Standing next = ReviewSchedule::Advance(standing, right, day, id);
        if (next.state == standing.state && next.firstWrong == standing.firstWrong)
            return SQLITE_DONE;
        return PutStanding(hanzi, next);
    }

    // The review made afresh from the rows (inside the migration's transaction).
    bool FillReview()
    {
        if (!Exec("DELETE FROM review;") || !PrepareReview())
            return PrepareFailed();
        sqlite3_stmt* rows = nullptr;
        int code = sqlite3_prepare_v2(db, "SELECT id,time,hanzi,result FROM attempts ORDER BY id;", -1, &rows, nullptr);
        QHash<QByteArray, ReviewSchedule::Standing> standings;
        while (code == SQLITE_OK && (code = sqlite3_step(rows)) == SQLITE_ROW) {
            code = SQLITE_OK;
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            const QByteArray hanzi(t ? t : "", sqlite3_column_bytes(rows, 2));
            const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3));
            const bool right = result && qstrcmp(result, "ok") == 0;
            auto it = standings.find(hanzi);
            if (it == standings.end() && right)
                continue;
            if (it == standings.end())
                it = standings.insert(hanzi, {});
            *it = ReviewSchedule::Advance(*it, right, days.DayOf(sqlite3_column_int64(rows, 1)), sqlite3_column_int64(rows, 0));
        }
        sqlite3_finalize(rows);
        if (code != SQLITE_DONE && code != SQLITE_OK)
            return Failed(code);
        for (auto it = standings.cbegin(); it != standings.cend(); ++it)
            if (it->state.box != 0 && (code = PutStanding(it.key(), *it)) != SQLITE_DONE)
                return Failed(code);
        return true;
    }

    bool PrepareFailed()
    {
        if (rc == SQLITE_OK)
            Failed(sqlite3_errcode(db));
        return false;
    }

    // Writes the rows waiting in memory, oldest first, up to the first that cannot be.
    // The code of the last write.
    int WriteWaiting()
    {
        while (!waiting.isEmpty()) {
            const int code = Insert(waiting.first());
            if (code != SQLITE_DONE)
                return code;
            waiting.removeFirst();
        }
        return SQLITE_DONE;
    }

    static Attempt RowOf(sqlite3_stmt* stmt, int first);
    QList<Attempt> Readable();
};

// One row from the statement's columns first.. (in the order of kColumns).
LearningRecord::Attempt LearningRecord::Impl::RowOf(sqlite3_stmt* stmt, int first)
{
    auto text = [&](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + column));
        return Gbk::FromUnicode(QString::fromUtf8(t ? t : ""));
    };
    Attempt a;
    a.time = sqlite3_column_int64(stmt, first + 0);
    a.textbook = text(1);
    a.lesson = sqlite3_column_int(stmt, first + 2);
    a.hanzi = text(3);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 4));
    a.mode = mode && qstrcmp(mode, "write") == 0 ? Mode::Write : Mode::Assemble;
    const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 5));
    a.ok = result && qstrcmp(result, "ok") == 0;
    const auto* wrong = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 6));
    a.wrongPositions = wrong ? QByteArray(wrong) : QByteArray();
    a.demonstrated = sqlite3_column_int(stmt, first + 7) != 0;
    a.hints = sqlite3_column_int(stmt, first + 8) != 0;
    a.strokeByStroke = sqlite3_column_int(stmt, first + 9) != 0;
    a.refusedPicks = sqlite3_column_int(stmt, first + 10);
    a.seconds = sqlite3_column_double(stmt, first + 11);
    return a;
}

// The rows of a damaged file that can still be read, one at a time: the row ids first
// (from the table's tree, which a damaged row does not stop), then each row by its id. A
// damaged page of the tree itself is stepped over by seeking ever further past it.
QList<LearningRecord::Attempt> LearningRecord::Impl::Readable()
{
    QList<qint64> ids;
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id FROM attempts WHERE id > ?1 ORDER BY id;", -1, &scan, nullptr) == SQLITE_OK) {
        qint64 after = std::numeric_limits<qint64>::min();
        for (qint64 gap = 1; gap > 0 && gap < (qint64(1) << 40);) {
            sqlite3_bind_int64(scan, 1, after);
            int code;
            while ((code = sqlite3_step(scan)) == SQLITE_ROW) {
                after = sqlite3_column_int64(scan, 0);
                ids.append(after);
                gap = 1;
            }
            sqlite3_reset(scan);
            if (code == SQLITE_DONE || after == std::numeric_limits<qint64>::min()
                || after > std::numeric_limits<qint64>::max() - gap)
                break;
            after += gap;
            gap *= 2;
        }
    }
    sqlite3_finalize(scan);

    QList<Attempt> rows;
    sqlite3_stmt* one = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM attempts WHERE id = ?1;";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &one, nullptr) == SQLITE_OK) {
        for (const qint64 id : ids) {
            sqlite3_bind_int64(one, 1, id);
            if (sqlite3_step(one) == SQLITE_ROW) {
                // A row whose columns cannot all be read is damaged: it is left out.
                Attempt a = RowOf(one, 0);
                if (sqlite3_errcode(db) == SQLITE_ROW || sqlite3_errcode(db) == SQLITE_OK)
                    rows.append(std::move(a));
            }
            sqlite3_reset(one);
        }
    }
    sqlite3_finalize(one);
    return rows;
}

LearningRecord::LearningRecord(const QString& directory, Messages messages)
    : LearningRecord(directory, std::move(messages), Options{})
{
}

LearningRecord::LearningRecord(const QString& directory, Messages messages, const Options& options)
    : d(new Impl)
{
    d->directory = directory;
    d->path = QDir(directory).filePath(QString::fromLatin1(kFileName));
    d->messages = std::move(messages);
    d->options = options;
    d->Ensure();
}

LearningRecord::~LearningRecord()
{
    if (!d->waiting.isEmpty()) {
        // The last chance for the rows in memory: the other program is waited for longer.
        d->options.busyTimeoutMs = qMax(d->options.busyTimeoutMs, kLastWaitMs);
        if (d->db)
            sqlite3_busy_timeout(d->db, d->options.busyTimeoutMs);
        // Where waiting could lock two writers against each other (programs that made the
        // file together), the engine answers busy at once without waiting: the write is
        // tried again, a little later, until the same time is up.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const bool busy = d->Ensure() ? IsBusy(d->WriteWaiting()) : d->busy;
            if (d->waiting.isEmpty() || !busy || waited.elapsed() >= kLastWaitMs)
                break;
            sqlite3_sleep(kLastRetryMs);
        }
        if (!d->waiting.isEmpty())
            d->Say(QStringLiteral("%1 results were not recorded: the learning record %2 stayed busy (%3)")
                       .arg(d->waiting.size())
                       .arg(QDir::toNativeSeparators(d->path), d->why));
    }
    d->Close();
    delete d;
}

bool LearningRecord::IsOpen() const
{
    return d->insert != nullptr || (d->busy && !d->options.readOnly);
}

int LearningRecord::Waiting() const
{
    return static_cast<int>(d->waiting.size());
}

QString LearningRecord::FilePath() const
{
    return d->path;
}

bool LearningRecord::Add(const Attempt& attempt)
{
    if (d->options.readOnly)
        return false;
    if (!d->Ensure()) {
        if (!d->busy)
            return false;
        d->waiting.append(attempt);
        return true;
    }
    d->waiting.append(attempt);
    int rc = d->WriteWaiting();
    if (rc == SQLITE_DONE)
        return true;
    if (IsBusy(rc)) {
        d->busy = true;
        return true; // kept in memory for the next write
    }
    if (IsDamage(rc) && d->CheckedDamaged()) {
        if (d->StartAfresh(d->why) && (rc = d->WriteWaiting()) == SQLITE_DONE)
            return true;
    }
    d->waiting.removeLast();
    d->Say(QStringLiteral("a result was not recorded in %1 (%2)").arg(QDir::toNativeSeparators(d->path), d->why));
    return false;
}

QByteArray LearningRecord::LastTextbookBut(const QByteArray& excluded) const
{
    for (auto it = d->waiting.crbegin(); it != d->waiting.crend(); ++it)
        if (!it->textbook.isEmpty() && it->textbook != excluded)
            return it->textbook;
    d->Ensure();
    if (!d->db)
        return {};
    sqlite3_stmt* stmt = nullptr;
    QByteArray found;
    const QByteArray utf8 = Gbk::ToUnicode(excluded).toUtf8();
    if (sqlite3_prepare_v2(d->db,
                           "SELECT textbook FROM attempts WHERE textbook <> ?1 AND textbook <> '' "
                           "ORDER BY id DESC LIMIT 1;",
                           -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        found = Gbk::FromUnicode(QString::fromUtf8(t ? t : "", sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return found;
}

QList<LearningRecord::Attempt> LearningRecord::Attempts() const
{
    QList<Attempt> rows;
    d->Ensure(); // a record that was busy may be free now
    if (!d->db)
        return d->waiting;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM attempts ORDER BY id;";
    if (sqlite3_prepare_v2(d->db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        d->Say(QStringLiteral("the learning record %1 cannot be read (%2)")
                   .arg(QDir::toNativeSeparators(d->path), d->EngineText()));
        sqlite3_finalize(stmt);
        return d->waiting;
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
    if (sqlite3_prepare_v2(d->db, "SELECT count(*) FROM attempts;", -1, &count, nullptr) == SQLITE_OK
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
    if (rc != SQLITE_DONE && IsDamage(rc)) {
        // A damaged row stops the reading: the rest is read around it, and a file the
        // engine's check finds damaged goes aside with those rows.
        sqlite3_finalize(stmt);
        stmt = nullptr;
        rows = d->Readable();
        if (!d->options.readOnly && d->CheckedDamaged()) {
            d->StartAfresh(d->why);
        } else if (!d->toldDamagedRow) {
            d->Say(QStringLiteral("a damaged row of the learning record %1 is passed over").arg(QDir::toNativeSeparators(d->path)));
            d->toldDamagedRow = true;
        }
    } else if (rc != SQLITE_DONE) {
        d->Say(QStringLiteral("the learning record %1 could be read only in part (%2)")
                   .arg(QDir::toNativeSeparators(d->path), d->EngineText()));
    }
    sqlite3_finalize(stmt);
    rows += d->waiting;
    return rows;
}

QList<LearningRecord::Attempt> LearningRecord::ReadAttempts(const QString& directory, const Messages& messages)
{
    Options options;
    options.readOnly = true;
    return LearningRecord(directory, messages, options).Attempts();
}

QList<ReviewSchedule::DueCharacter> LearningRecord::Due(const QDate& today) const
{
    d->Ensure(); // a record that was busy may be free now
    // Rows waiting in memory are not in the review's table yet, and a row stamped after
    // today (a clock that was fast) counts as today's: both are worked out from the rows.
    bool fromRows = !d->waiting.isEmpty() || !d->db;
    if (!fromRows) {
        QByteArray newest;
        fromRows = !d->FirstText("SELECT max(time) FROM attempts;", &newest)
            || (!newest.isEmpty() && d->days.DayOf(newest.toLongLong()) > today);
    }
    if (fromRows)
        return ReviewSchedule::DueOn(Attempts(), today);

    QList<ReviewSchedule::DueCharacter> due;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(d->db, "SELECT hanzi,due,box FROM review WHERE due<=?1 ORDER BY due,box,first_wrong;", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return ReviewSchedule::DueOn(Attempts(), today);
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
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, Options{}.busyTimeoutMs);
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
    if (d->options.readOnly)
        return false;
    // Opened (or tried) first: the rows that can still be read go into the fresh file.
    d->Ensure();
    if (!d->db)
        return false;
    return d->StartAfresh(problem);
}
