#include "SettingsRecord.h"

#include "Gbk.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace SettingsFile {

namespace {

int32_t* States(SettingsRecord& r) { return &r.nShowUnderlay; }
const int32_t* States(const SettingsRecord& r) { return &r.nShowUnderlay; }
constexpr int kStates = 8;
constexpr int kPathsOffset = static_cast<int>(offsetof(SettingsRecord, szThemePath));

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

QByteArray ToBytes(const SettingsRecord& record)
{
    QByteArray bytes(kRecordSize, '\0');
    const int32_t* states = States(record);
    for (int i = 0; i < kStates; ++i)
        qToLittleEndian<qint32>(states[i], bytes.data() + 4 * i);
    std::memcpy(bytes.data() + kPathsOffset, reinterpret_cast<const char*>(&record) + kPathsOffset,
                5 * kPathField);
    return bytes;
}

SettingsRecord FromBytes(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(kRecordSize);
    whole.append(QByteArray(kRecordSize - whole.size(), '\0'));
    SettingsRecord record = Empty();
    int32_t* states = States(record);
    for (int i = 0; i < kStates; ++i)
        states[i] = qFromLittleEndian<qint32>(whole.constData() + 4 * i);
    std::memcpy(reinterpret_cast<char*>(&record) + kPathsOffset, whole.constData() + kPathsOffset,
                5 * kPathField);
    return record;
}

bool Read(const QString& localFile, SettingsRecord& record)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A shorter file (empty, cut) is no record: its zeros would switch everything off and
    // lose the textbook.
    const QByteArray bytes = file.read(kRecordSize);
    if (bytes.size() < kRecordSize)
        return false;
    record = FromBytes(bytes);
    return true;
}

bool Write(const QString& localFile, const SettingsRecord& record,
           const AtomicFile::FaultHook& fault)
{
    return AtomicFile::Write(localFile, ToBytes(record), fault);
}

} // namespace SettingsFile
