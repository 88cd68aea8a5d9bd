// The review book from any characters: read back as a textbook, its lessons hold exactly
// the usable characters, five to a lesson, in the order given.
#include "FuzzSupport.h"
#include "LessonText.h"
#include "ReviewBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Bytes(data, size);
    QList<QByteArray> hanzi;
    QList<QByteArray> usable;
    for (qsizetype i = 0; i + 1 < input.size() && hanzi.size() < 400; i += 2) {
        // An odd byte makes a one-byte "character", which the book must leave out.
        const QByteArray h = (input[i] & 1) ? input.mid(i, 1) : input.mid(i, 2);
        hanzi.append(h);
        if (ReviewBook::IsUsable(h))
            usable.append(h);
    }
    const QByteArray book = ReviewBook::Content(hanzi);
    QList<QByteArray> back;
    const QList<QByteArray> lessons = LessonText::Entries(book);
    FUZZ_CHECK(lessons.size() == qMax<qsizetype>(1, (usable.size() + ReviewBook::kPerLesson - 1) / ReviewBook::kPerLesson));
    for (const QByteArray& lesson : lessons) {
        const QList<QByteArray> chars = LessonText::Characters(lesson, ReviewBook::kPerLesson);
        FUZZ_CHECK(chars.size() <= ReviewBook::kPerLesson);
        back += chars;
    }
    FUZZ_CHECK(back == usable);
    return 0;
}
