#pragma once
// The learning report "学习记录" for parents and teachers: one self-contained page (UTF-8,
// well-formed XHTML, so any HTML or XML reader takes it) with its charts drawn as inline
// SVG, no scripts, and the same content security policy as the other built-in pages. It
// names textbooks by title only: no path, no machine, and a child only when the report is
// asked for one or for all of the children sharing the computer.
#include "LearningRecord.h"
#include "RecordSummary.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace RecordReport {

// The stroke order string of a character ("3,1,2"; empty when there is none).
using StrokeOrderLookup = std::function<QByteArray(const QByteArray& hanzi)>;

QByteArray Page(const RecordSummary& summary, const StrokeOrderLookup& strokeOrder);

// The page for the record's rows on today.
QByteArray Page(const QList<LearningRecord::Attempt>& rows, const QDate& today,
                const StrokeOrderLookup& strokeOrder);

// One child's summary under the child's name (plain text, escaped on the page).
struct Child {
    QString name;
    RecordSummary summary;
};
// A page with each child's sections under its name, side by side when there are several.
QByteArray ChildrenPage(const QList<Child>& children, const StrokeOrderLookup& strokeOrder);

// Writes the page for the record in recordFolder into file, with the stroke orders of the
// database in programFolder (opened with dbPassword, as the installation settings give
// it). A folder without a record reads as an empty record and is left without one.
// Returns the process exit code: 0 when the file was written, 1 (with a message on
// standard error) when it could not be.
int WriteFile(const QString& file, const QString& recordFolder, const QString& programFolder,
              const QByteArray& dbPassword, const QDate& today);

// The learning record of each child's folder, under the child's name. A single entry
// without a name is the page of WriteFile above.
struct ChildFolder {
    QString name;
    QString recordFolder;
};
int WriteFile(const QString& file, const QList<ChildFolder>& children, const QString& programFolder,
              const QByteArray& dbPassword, const QDate& today);

} // namespace RecordReport
