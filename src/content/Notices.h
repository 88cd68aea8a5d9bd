#pragma once
// The program's own messages about files it cannot use, for the child and the teacher next
// to it: Chinese, naming the file, saying what to do. The engines' own words (in English)
// go to standard error instead.
#include <QByteArray>

namespace Notices {

// The textbook at path (GBK) cannot be read or holds no lesson.
QByteArray TextbookUnusable(const QByteArray& path);
// The stroke-order database at path (GBK) cannot be opened with the installation's key.
QByteArray DatabaseUnusable(const QByteArray& path);

// The installation settings (mirelo.conf in dir, GBK) could not be read, so the stroke-order
// database has no key.
QByteArray SettingsFileMissing(const QByteArray& dir);
// The program's stroke font (file, GBK) is missing: no character can be cut into strokes.
QByteArray StrokeFontMissing(const QByteArray& file);

// Writes what an engine said about a file to standard error.
void LogEngineText(const char* what, const QByteArray& path, const QByteArray& engineText);

} // namespace Notices
