#pragma once
// The learning record "record.db": one row per completed assembly, kept for the report and
// the review book, with each character's place in the review kept up to date as each row is
// written (so that what is due is read without reading the rows). An SQLite file (through the SQLCipher library the program links, without
// a key) in WAL mode, each row its own transaction, so a forced quit loses at most the row
// being written. A file that cannot be used is renamed aside and a fresh one started;
// nothing here throws, and a record that cannot be written never stops play.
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

    // Opens directory/record.db, creating the directory and the file when missing.
    explicit LearningRecord(const QString& directory, Messages messages = {});
    ~LearningRecord();
    LearningRecord(const LearningRecord&) = delete;
    LearningRecord& operator=(const LearningRecord&) = delete;

    // Stores one row in its own transaction. False when it could not be stored (the row
    // is then lost and a message says why); a damaged file is set aside and the row goes
    // into a fresh one.
    bool Add(const Attempt& attempt);

    // Every row, oldest first.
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

    // Whether rows can be written (false when even a fresh file could not be started).
    bool IsOpen() const;
    QString FilePath() const;

private:
    struct Impl;
    Impl* d;
};
