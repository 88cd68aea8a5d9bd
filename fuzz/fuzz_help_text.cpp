// The start help text: the collected text stays within its size, and the spans of each
// line give the line back.
#include "FuzzSupport.h"
#include "Gbk.h"
#include "HelpText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = HelpText::Collect(Bytes(data, size));
    FUZZ_CHECK(text.size() <= HelpText::kMaxTextBytes + 1);
    for (const QByteArray& line : text.split('\n')) {
        const QString unicode = Gbk::ToUnicode(line);
        QString joined;
        for (const HelpText::Span& span : HelpText::Spans(unicode)) {
            joined += span.text;
            if (span.isLink)
                FUZZ_CHECK(!HelpText::LinkTarget(span.text).isEmpty());
        }
        FUZZ_CHECK(joined == unicode);
    }
    return 0;
}
