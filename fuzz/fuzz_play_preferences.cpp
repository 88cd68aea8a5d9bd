// The play preferences file as any bytes: after the writing mode is set it reads back as
// set, setting it again changes nothing, and every line that is not the setting is kept.
#include "FuzzSupport.h"
#include "PlayPreferences.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray ini = Bytes(data, size);
    (void)PlayPreferences::WritingModeIn(ini);
    for (const bool on : {true, false}) {
        const QByteArray set = PlayPreferences::WithWritingMode(ini, on);
        FUZZ_CHECK(PlayPreferences::WritingModeIn(set) == on);
        FUZZ_CHECK(PlayPreferences::WithWritingMode(set, on) == set);
        // Nothing is lost: each line of the input that is not a writing_mode line is there.
        for (const QByteArray& line : ini.split('\n'))
            if (!line.contains("writing_mode"))
                FUZZ_CHECK(set.contains(line));
    }
    return 0;
}
