// Textbook content: entries are bounded, and every character a lesson puts on a button is
// two bytes that begin with a lesson lead byte.
#include "FuzzSupport.h"
#include "LessonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> entries = LessonText::Entries(Bytes(data, size));
    for (const QByteArray& entry : entries) {
        FUZZ_CHECK(entry.size() <= LessonText::kMaxEntryBytes);
        const QList<QByteArray> chars = LessonText::Characters(entry, 5);
        FUZZ_CHECK(chars.size() <= 5);
        for (const QByteArray& c : chars) {
            FUZZ_CHECK(c.size() == 2);
            FUZZ_CHECK(LessonText::IsLeadByte(static_cast<unsigned char>(c[0])));
        }
    }
    return 0;
}
