// The query of a result report as any client may send it: a report the server keeps is one
// GBK character with its result, positions, stroke count and lesson in their limits.
#include "FuzzSupport.h"
#include "ResultQuery.h"
#include "WebAddress.h"
#include "WebHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Bytes(data, size);
    const auto query = WebAddress::DecodeQuery(input);
    if (!WebHost::ResultFault(query).isEmpty())
        return 0;
    const ResultQuery r = ResultQuery::FromQuery(query);
    FUZZ_CHECK(r.hanzi.size() == 2);
    FUZZ_CHECK(r.strokeCount >= 0 && r.strokeCount <= 999);
    FUZZ_CHECK(r.wrong.size() <= 64);
    FUZZ_CHECK(r.rightOrder == r.wrong.isEmpty());
    for (int p : r.wrong)
        FUZZ_CHECK(p >= 1 && p <= 999);
    for (const QByteArray& ch : r.lesson)
        FUZZ_CHECK(ch.isEmpty() || ch.size() == 2);
    return 0;
}
