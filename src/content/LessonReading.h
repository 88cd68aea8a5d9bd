#pragma once
// Which reading of a character the child is shown and told: the one its lesson teaches when
// the character is one of the lesson's, the dictionary's main reading otherwise.
#include "LessonIndex.h"

#include <QByteArray>
#include <QString>

namespace LessonReading {

struct Choice {
    QByteArray pinyin; // GBK, as the dictionary writes it
    QByteArray tone;   // "0" to "4"; empty when the dictionary has no reading
    bool fromLesson = false;
};

// The reading of hanzi (GBK) while lesson of index is on the strip; mainPinyin and mainTone
// are the dictionary's.
Choice Choose(const LessonIndex& index, int lesson, const QByteArray& hanzi,
              const QByteArray& mainPinyin, const QByteArray& mainTone);

// What the voice is given for hanzi: the character itself, or, for a lesson's reading, the
// reading written out (the voice reads tone-marked pinyin as written, where it would read a
// character with several readings by its most common one).
QString SpokenText(const QByteArray& hanzi, const Choice& choice);

} // namespace LessonReading
