#include "SettingsRecord.h"

#include "Gbk.h"
#include "RegularFile.h"

#include <QtEndian>

#include <cstring>

namespace SettingsFile {

namespace {

// Only the first record counts; a file much larger than one is no settings file.
constexpr qint64 kMaxFileSize = 64 * 1024;

// The switch words in the order they lie in the record.
constexpr int32_t SettingsRecord::*kStates[] = {
    &SettingsRecord::nShowUnderlay, &SettingsRecord::nShowSample, &SettingsRecord::nShowGrid,
    &SettingsRecord::nHint,         &SettingsRecord::nCheckEachStroke, &SettingsRecord::nDemoFirst,
    &SettingsRecord::nMusicOn,      &SettingsRecord::nShowPinyin,
};
// The path fields, likewise.
char (SettingsRecord::*const kPaths[])[kPathField] = {
    &SettingsRecord::szThemePath, &SettingsRecord::szMusicPath, &SettingsRecord::szRightSound,
    &SettingsRecord::szErrorSound, &SettingsRecord::szBookPath,
};
constexpr int kStateSize = 4;
static_assert(sizeof kStates / sizeof kStates[0] * kStateSize == offsetof(SettingsRecord, szThemePath),
              "the switches fill the record up to the paths");

bool Fits(const QByteArray& path)
{
    return path.size() < kPathField && !path.contains('\0');
}

} // namespace

SettingsRecord Empty()
{
    SettingsRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

SettingsPaths Defaults(const QByteArray& appDir)
{
    SettingsPaths p;
    p.theme = appDir + "/theme/charming1.bmp";
    p.music = appDir + "/bmusic/start1.mp3";
    p.rightSound = appDir + "/bmusic/right1.mp3";
    p.errorSound = appDir + "/bmusic/error1.mp3";
    p.book = appDir + Gbk::FromUtf8("/book/基础篇.txt");
    return p;
}

QByteArray PathOf(const char (&field)[kPathField])
{
    return QByteArray(field, static_cast<int>(strnlen(field, kPathField)));
}

void SetPath(char (&field)[kPathField], const QByteArray& path, const QByteArray& fallback)
{
    std::memset(field, 0, kPathField);
    const QByteArray& chosen = Fits(path) ? path : fallback;
    if (Fits(chosen))
        std::memcpy(field, chosen.constData(), static_cast<size_t>(chosen.size()));
}

SettingsPaths Paths(const SettingsRecord& record)
{
    SettingsPaths p;
    p.theme = PathOf(record.szThemePath);
    p.music = PathOf(record.szMusicPath);
    p.rightSound = PathOf(record.szRightSound);
    p.errorSound = PathOf(record.szErrorSound);
    p.book = PathOf(record.szBookPath);
    return p;
}

void SetPaths(SettingsRecord& record, const SettingsPaths& paths, const SettingsPaths& fallback)
{
    SetPath(record.szThemePath, paths.theme, fallback.theme);
    SetPath(record.szMusicPath, paths.music, fallback.music);
    SetPath(record.szRightSound, paths.rightSound, fallback.rightSound);
    SetPath(record.szErrorSound, paths.errorSound, fallback.errorSound);
    SetPath(record.szBookPath, paths.book, fallback.book);
}

QByteArray ToBytes(const SettingsRecord& record)
{
    // Field by field, each at its place: the switches first, then the paths.
    QByteArray bytes(kRecordSize, '\0');
    char* out = bytes.data();
    for (int32_t SettingsRecord::*state : kStates) {
        qToLittleEndian<qint32>(record.*state, out);
        out += kStateSize;
    }
    for (auto path : kPaths) {
        std::memcpy(out, record.*path, kPathField);
        out += kPathField;
    }
    return bytes;
}

SettingsRecord FromBytes(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(kRecordSize);
    whole.append(QByteArray(kRecordSize - whole.size(), '\0'));
    SettingsRecord record = Empty();
    const char* in = whole.constData();
    for (int32_t SettingsRecord::*state : kStates) {
        record.*state = qFromLittleEndian<qint32>(in);
        in += kStateSize;
    }
    for (auto path : kPaths) {
        std::memcpy(record.*path, in, kPathField);
        in += kPathField;
    }
    return record;
}

bool Read(const QString& localFile, SettingsRecord& record, FileError* error)
{
    QByteArray bytes;
    const FileError e = RegularFile::ReadState(localFile, kMaxFileSize, &bytes);
    if (error)
        *error = e;
    // A shorter file (empty, cut) is no record: its zeros would switch everything off and
    // lose the textbook.
    if (!e.IsOk() || bytes.size() < kRecordSize)
        return false;
    record = FromBytes(bytes);
    return true;
}

bool Write(const QString& localFile, const SettingsRecord& record,
           const AtomicFile::FaultHook& fault, FileError* error)
{
    const FileError e = AtomicFile::Write(localFile, ToBytes(record), fault);
    if (error)
        *error = e;
    return e.IsOk();
}

} // namespace SettingsFile
