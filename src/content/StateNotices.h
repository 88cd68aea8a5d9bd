#pragma once
// What the child's adult is told when a state file (settings, progress, preferences, the
// review book) cannot be read or saved: one Chinese sentence, said once. A full disk makes
// every later save fail the same way; a refused path (a link, a FIFO...) is named once,
// whether it was met reading or writing.
#include "FileError.h"

#include <QSet>
#include <QString>

class StateNotices {
public:
    // The message for a save of file that failed with error; empty when it worked or the
    // same was already said.
    QString SaveFailed(const QString& file, const FileError& error);
    // The message for a read of file: only a refused path is worth a word (a missing or
    // unreadable state file means defaults); empty otherwise or when already said.
    QString ReadFailed(const QString& file, const FileError& error);

    // The sentence itself, without the once-only rule.
    static QString SaveText(const QString& file, const FileError& error);
    static QString RefusedText(const QString& file);
    // Said at start when the state folder cannot be written (AppPaths::CanWriteState).
    static QString FolderText(const QString& folder);

private:
    QString Once(const QString& key, const QString& text);
    QSet<QString> m_told;
};
