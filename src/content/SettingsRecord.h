#pragma once
// The settings file: one 672-byte record with the states of eight check boxes and five
// file paths. No header, no version; states and paths at fixed offsets.
#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

struct SettingsRecord {
    // Check box states, 1 for checked; any other value reads as unchecked.
    int32_t nShowUnderlay;    // 1003 "显示底字"
    int32_t nShowSample;      // 1001 "显示字样"
    int32_t nShowGrid;        // 1002 "显示米字框"
    int32_t nHint;            // 1012 "提示"
    int32_t nCheckEachStroke; // 1011 "逐笔检查"
    int32_t nDemoFirst;       // 1009 "拼字前演示"
    int32_t nMusicOn;         // 1013 "背景音乐"
    int32_t nShowPinyin;      // 1028 "显示拼音"
    // Paths (GBK), zero-terminated; bytes after the zero are ignored.
    char szThemePath[128];
    char szMusicPath[128];
    char szRightSound[128];
    char szErrorSound[128];
    char szBookPath[128];
};
static_assert(sizeof(SettingsRecord) == 672, "the settings record is 672 bytes on disk");
static_assert(offsetof(SettingsRecord, nShowGrid) == 8, "record layout");
static_assert(offsetof(SettingsRecord, nCheckEachStroke) == 16, "record layout");
static_assert(offsetof(SettingsRecord, nShowPinyin) == 28, "record layout");
static_assert(offsetof(SettingsRecord, szThemePath) == 32, "record layout");
static_assert(offsetof(SettingsRecord, szMusicPath) == 160, "record layout");
static_assert(offsetof(SettingsRecord, szRightSound) == 288, "record layout");
static_assert(offsetof(SettingsRecord, szErrorSound) == 416, "record layout");
static_assert(offsetof(SettingsRecord, szBookPath) == 544, "record layout");

// The five paths of a run.
struct SettingsPaths {
    QByteArray theme, music, rightSound, errorSound, book;
};

namespace SettingsFile {

constexpr int kRecordSize = 672;
constexpr int kPathField = 128;

// A zero-filled record.
SettingsRecord Empty();

// Exactly 1 is on.
inline bool IsOn(int32_t state) { return state == 1; }

// The default paths in the program directory appDir (GBK).
SettingsPaths Defaults(const QByteArray& appDir);

// A path field's text: up to its first zero, the whole field when it has none.
QByteArray PathOf(const char (&field)[kPathField]);

// Fills a path field with path, or with fallback when path does not fit (128 bytes or
// more, or a zero inside); a field whose fallback does not fit either stays empty.
void SetPath(char (&field)[kPathField], const QByteArray& path, const QByteArray& fallback);

// The record's five paths.
SettingsPaths Paths(const SettingsRecord& record);
// Sets the record's five paths, each as SetPath does with the fallback's.
void SetPaths(SettingsRecord& record, const SettingsPaths& paths, const SettingsPaths& fallback);

// The record as stored (672 bytes, little-endian) and back; missing bytes read as zero.
QByteArray ToBytes(const SettingsRecord& record);
SettingsRecord FromBytes(const QByteArray& bytes);

// Reads the file's first 672 bytes into record. Returns false, record untouched, when it
// cannot be opened or holds fewer than 672 bytes (no settings file: the defaults apply);
// a symbolic link, FIFO, device or directory at the path is not read (*error NotRegular).
bool Read(const QString& localFile, SettingsRecord& record, FileError* error = nullptr);

// Replaces the file with the record (AtomicFile). Returns false when it could not be
// written (why in *error); the previous file is then untouched. Two programs saving into
// one folder each write a whole record: the last one to finish wins.
bool Write(const QString& localFile, const SettingsRecord& record,
           const AtomicFile::FaultHook& fault = {}, FileError* error = nullptr);

} // namespace SettingsFile
