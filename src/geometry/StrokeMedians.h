#pragma once
// The centre lines (medians) of the characters' strokes, from the file the build writes into
// the program directory. Median n of a character belongs to contour n of its glyph in the
// stroke font; each runs in the stroke's writing direction, in font units with y up from
// the baseline.
#include <QByteArray>
#include <QList>
#include <QPolygon>
#include <QString>

#include <cstdint>

class StrokeMedians {
public:
    // Reads the whole file. False, with Error() saying why, when it is missing, unreadable
    // or not a well-formed medians file; the object then holds no character.
    bool Load(const QString& path);
    QString Error() const { return m_error; }
    bool IsLoaded() const { return m_count > 0; }
    int CharacterCount() const { return static_cast<int>(m_count); }
    // Font units of the character cell (ascent + descent) and of its ascent; 0 before a
    // successful load.
    int CellUnits() const { return m_cellUnits; }
    int AscentUnits() const { return m_ascentUnits; }

    // The medians of a character, element n - 1 for contour n. Empty when the file does not
    // hold the character or its record is damaged.
    QList<QPolygon> Find(uint16_t gbkCode) const;
    // The same for the character's two GBK bytes (a longer text: its first two bytes).
    QList<QPolygon> Find(const QByteArray& gbk) const;

private:
    void Fail(const QString& why);

    QByteArray m_data;
    uint32_t m_count = 0;
    int m_cellUnits = 0;
    int m_ascentUnits = 0;
    QString m_error;
};
