#include "PlayPreferences.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <QList>

namespace PlayPreferences {

namespace {

const QByteArray kGroup = QByteArrayLiteral("play");
// A preferences file is a few lines; a bigger one is not ours.
constexpr qint64 kMaxFileSize = 256 * 1024;

// The lines of the text, each with its '\n' (the last one may lack it).
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        lines.append(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

// The group a header line opens ("[play]" -> "play"), or a null array for other lines.
QByteArray GroupOf(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return {};
    return t.mid(1, t.size() - 2).trimmed();
}

// The key of a "key=value" line, or a null array.
QByteArray KeyOf(const QByteArray& line, QByteArray* value = nullptr)
{
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return {};
    const QByteArray key = line.left(eq).trimmed();
    if (key.isEmpty() || key.startsWith(';') || key.startsWith('#'))
        return {};
    if (value) {
        QByteArray v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return key;
}

QByteArray Ending(const QByteArray& line)
{
    return line.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

} // namespace

bool FlagIn(const QByteArray& ini, const QByteArray& key)
{
    bool on = false;
    QByteArray group;
    for (const QByteArray& line : Lines(ini)) {
        const QByteArray g = GroupOf(line);
        if (!g.isNull()) {
            group = g;
            continue;
        }
        QByteArray value;
        if (group == kGroup && KeyOf(line, &value) == key)
            on = value.compare("true", Qt::CaseInsensitive) == 0; // the last one counts
    }
    return on;
}

QByteArray WithFlag(const QByteArray& ini, const QByteArray& key, bool on)
{
    const QByteArray setting = key + '=' + (on ? "true" : "false");
    QList<QByteArray> lines = Lines(ini);
    QByteArray group;
    qsizetype header = -1;
    bool set = false;
    for (QByteArray& line : lines) {
        const QByteArray g = GroupOf(line);
        if (!g.isNull()) {
            group = g;
            if (group == kGroup && header < 0)
                header = &line - lines.data();
            continue;
        }
        if (group == kGroup && KeyOf(line) == key) {
            line = setting + Ending(line);
            set = true;
        }
    }
    if (!set && header >= 0) {
        if (!lines[header].endsWith('\n'))
            lines[header] += '\n'; // the header was the last line
        lines.insert(header + 1, setting + Ending(lines[header]));
        set = true;
    }
    QByteArray text = lines.join();
    if (!set) {
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        if (!text.isEmpty())
            text += '\n';
        text += '[' + kGroup + "]\n" + setting + '\n';
    }
    return text;
}

bool WritingModeIn(const QByteArray& ini)
{
    return FlagIn(ini, kWritingMode);
}

QByteArray WithWritingMode(const QByteArray& ini, bool on)
{
    return WithFlag(ini, kWritingMode, on);
}

bool ReadFlag(const QString& iniFile, const QByteArray& key, FileError* error)
{
    QByteArray text;
    const FileError e = RegularFile::ReadState(iniFile, kMaxFileSize, &text);
    if (error)
        *error = e;
    return e.IsOk() && FlagIn(text, key);
}

bool WriteFlag(const QString& iniFile, const QByteArray& key, bool on, FileError* error)
{
    QByteArray text;
    FileError e = RegularFile::ReadState(iniFile, kMaxFileSize, &text);
    if (e.kind == FileError::Kind::Missing)
        e = FileError::Ok();
    if (e.IsOk())
        e = AtomicFile::Write(iniFile, WithFlag(text, key, on));
    if (error)
        *error = e;
    return e.IsOk();
}

bool ReadWritingMode(const QString& iniFile, FileError* error)
{
    return ReadFlag(iniFile, kWritingMode, error);
}

bool WriteWritingMode(const QString& iniFile, bool on, FileError* error)
{
    return WriteFlag(iniFile, kWritingMode, on, error);
}

bool ReadSwitchLock(const QString& iniFile, FileError* error)
{
    return ReadFlag(iniFile, kSwitchLock, error);
}

bool WriteSwitchLock(const QString& iniFile, bool on, FileError* error)
{
    return WriteFlag(iniFile, kSwitchLock, on, error);
}

QString OptionKey(Option option)
{
    switch (option) {
    case Option::SlowDemonstration:
        return QStringLiteral("慢慢演示");
    case Option::PlacementCheck:
        return QStringLiteral("摆对位置");
    case Option::ClearColours:
        break;
    }
    return QStringLiteral("清楚颜色");
}

bool ReadOption(const QString& iniFile, Option option, FileError* error)
{
    // The key as the adult types it, in UTF-8.
    return ReadFlag(iniFile, OptionKey(option).toUtf8(), error);
}

} // namespace PlayPreferences
