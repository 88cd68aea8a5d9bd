#pragma once
// The pages of the program's own web site, shown in the web panel when no web host is set.
// UTF-8 HTML without scripts, large type for children, in the program's Kai face.
#include "ExampleWords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the program knows of a character (GBK text fields, as the main window holds them).
struct CharacterFacts {
    QByteArray pinyin;
    QByteArray tone;
    int strokeCount = 0;
    QByteArray strokeOrder; // empty: the database has no row for it
    QList<ExampleWords::Word> words; // example words (组词), shown in this order
};

// The characters completed in this run, in order.
class RunRecord {
public:
    void Add(const QByteArray& hanzi, bool rightOrder);
    // Characters completed that the pages need not name (a server counts them in its store).
    void AddUnnamed(int count) { m_unnamed += count; }
    int Completed() const { return static_cast<int>(m_entries.size()) + m_unnamed; }
    bool IsDone(const QByteArray& hanzi) const;
    bool IsDoneRight(const QByteArray& hanzi) const;

private:
    QList<std::pair<QByteArray, bool>> m_entries;
    int m_unnamed = 0;
};

namespace SitePages {

// Every page's policy: nothing but the page itself, no scripts, no outside resources.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; img-src data:; style-src 'unsafe-inline'";
// The path of the learning report, linked from the start page.
inline constexpr const char* kRecordPath = "/record.html";

QByteArray Start(int completed);
// steps: the stroke-order chart (empty when there is no stroke order); whole: the character
// drawn from the stroke font, shown when there is no chart.
QByteArray Character(const QByteArray& hanzi, const CharacterFacts& facts,
                     const QList<QByteArray>& steps, const QByteArray& whole);
// wrongList: the wrong positions, each followed by ','; lesson: the lesson buttons' characters
// (entries may be empty).
QByteArray Result(const QByteArray& hanzi, bool rightOrder, const QByteArray& wrongList,
                  int strokeCount, const QList<QByteArray>& lesson, const RunRecord& record,
                  const QList<QByteArray>& steps);
QByteArray NotFound();

} // namespace SitePages
