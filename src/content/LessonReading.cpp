#include "LessonReading.h"

#include "Gbk.h"

namespace LessonReading {

Choice Choose(const LessonIndex& index, int lesson, const QByteArray& hanzi,
              const QByteArray& mainPinyin, const QByteArray& mainTone)
{
    if (const LessonIndex::Reading* r = index.ReadingOf(lesson, hanzi))
        return {r->pinyin, r->tone, true};
    return {mainPinyin, mainTone, false};
}

QString SpokenText(const QByteArray& hanzi, const Choice& choice)
{
    if (!choice.fromLesson || choice.pinyin.isEmpty())
        return Gbk::ToUnicode(hanzi);
    return Gbk::ToUnicode(choice.pinyin).replace(QChar(0x0261), u'g');
}

} // namespace LessonReading
