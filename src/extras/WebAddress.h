#pragma once
// The addresses of the web site's four pages. Every query value is GBK bytes, percent-encoded
// byte by byte: the web view cannot carry raw GBK, and encoding also keeps a textbook's bytes
// from adding a key or ending the query. The list commas of b and s stay as they are.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace WebAddress {

// One query value: every byte except the unreserved ones as %XX.
QByteArray EncodeValue(const QByteArray& gbk);
// A ','-separated list: each entry encoded, the commas kept.
QByteArray EncodeList(const QByteArray& gbkList);

// host: scheme and host name without a trailing '/'. email: the e-mail text (GBK).
QByteArray StartPage(const QString& host, const QByteArray& email);
QByteArray CharacterPage(const QString& host, const QByteArray& hanzi, bool hasStrokeOrder,
                         const QByteArray& email);
// buttons: the character of each lesson button in order (empty for a blank one).
QByteArray ResultReport(const QString& host, const QByteArray& hanzi, const QByteArray& result,
                        const QByteArray& wrongList, const QByteArray& email, int strokeCount,
                        const QList<QByteArray>& buttons);
QByteArray HelpPage(const QString& host);

// The address as a URL, taken as encoded: nothing is encoded a second time.
QUrl ToUrl(const QByteArray& encoded);

// The query of a page address as key -> decoded GBK bytes (for the program's own site).
QList<std::pair<QByteArray, QByteArray>> DecodeQuery(const QByteArray& encodedQuery);
QByteArray QueryValue(const QList<std::pair<QByteArray, QByteArray>>& query, const QByteArray& key);

} // namespace WebAddress
