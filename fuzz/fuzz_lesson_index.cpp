// The lesson index beside a textbook and the example-word table: every lesson line keeps its
// place, the textbook lessons begin at lessons that exist, in order, and every reading and word
// handed out is whole.
#include "ExampleWords.h"
#include "FuzzSupport.h"
#include "Gbk.h"
#include "LessonIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const LessonIndex index = LessonIndex::Parse(bytes);
    int previous = -1;
    for (const LessonIndex::TextbookLesson& lesson : index.TextbookLessons()) {
        FUZZ_CHECK(lesson.firstLesson > previous && lesson.firstLesson < index.Count());
        FUZZ_CHECK(!lesson.title.isEmpty());
        previous = lesson.firstLesson;
    }
    for (int i = 0; i < index.Count(); ++i) {
        const LessonIndex::Lesson* lesson = index.At(i);
        FUZZ_CHECK(lesson && 1 <= lesson->part && lesson->part <= lesson->parts);
        FUZZ_CHECK(index.Title(i).isEmpty() == lesson->title.isEmpty());
        for (const LessonIndex::Reading& r : lesson->readings) {
            FUZZ_CHECK(r.hanzi.size() == 2 && !r.pinyin.isEmpty());
            FUZZ_CHECK(r.tone.size() == 1 && r.tone[0] >= '0' && r.tone[0] <= '4');
            FUZZ_CHECK(index.ReadingOf(i, r.hanzi) != nullptr);
        }
    }
    FUZZ_CHECK(index.Title(index.Count()).isEmpty());

    const ExampleWords words = ExampleWords::Parse(bytes);
    const QString text = QString::fromUtf8(bytes);
    for (qsizetype i = 0; i < text.size() && i < 64; ++i) {
        const QString hanzi(text[i]);
        const QList<ExampleWords::Word> chosen = words.For(hanzi, {}, ExampleWords::kShown);
        FUZZ_CHECK(chosen.size() <= ExampleWords::kShown);
        for (const ExampleWords::Word& w : chosen)
            FUZZ_CHECK(w.text.contains(hanzi) && !w.pinyin.isEmpty());
    }
    return 0;
}
