#include "WebAddress.h"

#include "Gbk.h"

namespace WebAddress {

QByteArray EncodeValue(const QByteArray& gbk)
{
    return gbk.toPercentEncoding();
}

QByteArray EncodeList(const QByteArray& gbkList)
{
    const QList<QByteArray> entries = gbkList.split(',');
    QByteArray out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        out += EncodeValue(entries[i]);
    }
    return out;
}

namespace {

QByteArray Base(const QString& host)
{
    return host.toUtf8() + '/';
}

} // namespace

QByteArray StartPage(const QString& host, const QByteArray& email)
{
    return Base(host) + "soft.asp?e=" + EncodeValue(email);
}

QByteArray CharacterPage(const QString& host, const QByteArray& hanzi, bool hasStrokeOrder,
                         const QByteArray& email)
{
    return Base(host) + "hanzi.asp?z=" + EncodeValue(hanzi) + "&f="
        + (hasStrokeOrder ? "true" : "false") + "&m=" + EncodeValue(email);
}

QByteArray ResultReport(const QString& host, const QByteArray& hanzi, const QByteArray& result,
                        const QByteArray& wrongList, const QByteArray& email, int strokeCount,
                        const QList<QByteArray>& buttons)
{
    QByteArray url = Base(host) + "vorla.asp?z=" + EncodeValue(hanzi);
    url += "&f=" + EncodeValue(result);
    url += "&b=" + EncodeList(wrongList);
    url += "&e=" + EncodeValue(email);
    url += "&c=" + QByteArray::number(strokeCount);
    url += "&s=";
    for (const QByteArray& b : buttons)
        url += EncodeValue(b) + ',';
    return url;
}

QByteArray HelpPage(const QString& host)
{
    return Base(host) + "newslist.asp?newstype=" + EncodeValue(Gbk::FromUtf8("软件使用帮助"));
}

QUrl ToUrl(const QByteArray& encoded)
{
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

QList<std::pair<QByteArray, QByteArray>> DecodeQuery(const QByteArray& encodedQuery)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    if (encodedQuery.isEmpty())
        return out;
    for (const QByteArray& item : encodedQuery.split('&')) {
        const qsizetype eq = item.indexOf('=');
        const QByteArray key = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        out.append({QByteArray::fromPercentEncoding(key), QByteArray::fromPercentEncoding(value)});
    }
    return out;
}

QByteArray QueryValue(const QList<std::pair<QByteArray, QByteArray>>& query, const QByteArray& key)
{
    for (const auto& [k, v] : query)
        if (k == key)
            return v;
    return {};
}

} // namespace WebAddress
