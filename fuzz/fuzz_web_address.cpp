// Web addresses built from any GBK bytes: every value comes back unchanged from the query,
// and no value adds a key.
#include "FuzzSupport.h"
#include "WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Bytes(data, size);
    const qsizetype cut = input.size() / 2;
    const QByteArray hanzi = input.left(cut);
    const QByteArray wrong = input.mid(cut);
    const QByteArray address = WebAddress::ResultReport(QStringLiteral("http://127.0.0.1"), hanzi, "no", wrong,
                                                        {}, 3, {hanzi, {}, wrong});
    const QUrl url = WebAddress::ToUrl(address);
    const auto query = WebAddress::DecodeQuery(url.query(QUrl::FullyEncoded).toLatin1());
    FUZZ_CHECK(query.size() == 6);
    FUZZ_CHECK(WebAddress::QueryValue(query, "z") == hanzi);
    FUZZ_CHECK(WebAddress::QueryValue(query, "b") == wrong);
    FUZZ_CHECK(WebAddress::QueryValue(query, "c") == "3");
    // An encoded query of any bytes decodes without trouble.
    WebAddress::DecodeQuery(input);
    return 0;
}
