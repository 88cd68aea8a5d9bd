#pragma once
// The learning record "record.db": one row per completed assembly, kept for the report and
// the review book, with each character's place in the review kept up to date as each row is
// written (so that what is due is read without reading the rows). An SQLite file (through
// the SQLCipher library the program links, without a key) in WAL mode, each row and its
// change of the review one transaction flushed to the disk (a row is a child's work), so a
// forced quit or a power cut loses at most the row being written.
//
// The record stays the child's: a record that another program holds is waited for a moment
// and, still busy, the row waits in memory until it can be written; a file is set aside
// (renamed record.db.damaged-...) only when the engine's integrity check finds it damaged,
// and the rows that can still be read go into the fresh one. A record of another version
// is brought up to this one through numbered steps (PRAGMA user_version); columns added
// later take a default, so older rows keep reading. Nothing here throws, and a record that
// cannot be written never stops play.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace ReviewSchedule {
struct DueCharacter;
}

class LearningRecord {
public:
    static constexpr const char* kFileName = "record.db";

    enum class Mode { Assemble, Write };

    // One completed assembly, as the check saw it.
    struct Attempt {
        int64_t time = 0;            // the check, in seconds since 1970-01-01 UTC
        QByteArray textbook;         // the textbook's path (GBK)
        int32_t lesson = 0;          // the lesson on the buttons, from 0
        QByteArray hanzi;            // the character (GBK)
        Mode mode = Mode::Assemble;
        bool ok = false;             // result "ok" (else "no")
        QByteArray wrongPositions;   // the check's list: each wrong position and ",", "2,5,"
        bool demonstrated = false;   // its demonstration was watched before the check
        bool hints = false;          // hints were on
        bool strokeByStroke = false; // stroke-by-stroke mode was on
        int32_t refusedPicks = 0;    // picks stroke-by-stroke mode refused; written strokes
                                     // refused, in writing mode
        double seconds = 0;          // from the character's load to the check
    };

    // Where the messages about an unusable file go; the default writes to standard error.
    using Messages = std::function<void(const QString& text)>;

    struct Options {
        // Only reads an existing record (the report): creates, changes and sets aside
        // nothing; a missing record has no rows.
        bool readOnly = false;
        // How long a record another program holds is waited for at each write.
        int busyTimeoutMs = 200;
    };

    // Opens directory/record.db, creating the directory and the file when missing. A
    // symbolic link, FIFO, device or directory in the record's place is not used (a
    // message says so) and no row is kept.
    explicit LearningRecord(const QString& directory, Messages messages = {});
    LearningRecord(const QString& directory, Messages messages, const Options& options);
    ~LearningRecord();
    LearningRecord(const LearningRecord&) = delete;
    LearningRecord& operator=(const LearningRecord&) = delete;

    // Stores one row in its own transaction, after the rows waiting in memory. A busy
    // record keeps the row in memory for the next write (or the end) and counts as stored.
    // False when it could not be stored (the row is then lost and a message says why); a
    // damaged file is set aside and the row goes into a fresh one.
    bool Add(const Attempt& attempt);

    // Every row, oldest first, those waiting in memory last. A damaged row is passed
    // over: the rows after it are read all the same.
    QList<Attempt> Attempts() const;
    // Every row of the record in directory, oldest first, through a connection of its own
    // (read only): for a thread other than the one that writes.
    static QList<Attempt> ReadAttempts(const QString& directory, const Messages& messages = {});

    // The characters due for review on today, in ReviewSchedule::DueOn's order, from the
    // review's table (each row's day is its local day when it was written).
    QList<ReviewSchedule::DueCharacter> Due(const QDate& today) const;

    // SQLite's quick check of the file at path through a connection of its own, for any
    // thread: "ok", the first problem found, or empty when it could not be checked (no file,
    // busy). Opening the record does not check it: at a million rows the check takes longer
    // than the rest of opening many times over.
    static QString QuickCheck(const QString& path);
    // After a QuickCheck that found a problem: the file is set aside and a fresh one started,
    // as for a file that cannot be opened. False when no fresh file could be started.
    bool StartFreshAfter(const QString& problem);

    // The textbook of the newest row whose textbook is neither `excluded` nor empty (GBK);
    // empty when there is none. Reads from the newest row back, not the whole record.
    QByteArray LastTextbookBut(const QByteArray& excluded) const;

    // Whether rows can be kept (false when even a fresh file could not be started).
    bool IsOpen() const;
    // Rows waiting in memory for a busy record.
    int Waiting() const;

    // The version of the record's layout this program writes (PRAGMA user_version).
    static constexpr int kVersion = 2;
    QString FilePath() const;

private:
    struct Impl;
    Impl* d;
};
