#include "Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace {

QByteArray Convert(const char* to, const char* from, const QByteArray& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ && std::string_view(from) == "UTF-8") {
            // A character GBK cannot hold: skip it (one UTF-8 sequence).
            unsigned char c = static_cast<unsigned char>(*src);
            size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            len = std::min(len, srcLeft);
            src += len;
            srcLeft -= len;
            continue;
        }
        break; // invalid or incomplete input: keep what converted
    }
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - static_cast<int>(dstLeft));
    return out;
}

} // namespace

namespace Gbk {

QString ToUnicode(const QByteArray& gbk)
{
    return QString::fromUtf8(Convert("UTF-8", "GB18030", gbk));
}

QByteArray FromUnicode(const QString& text)
{
    // Characters outside GBK would become four-byte GB18030 codes; drop them instead.
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            kept.append(ch);
            continue;
        }
        QByteArray bytes = Convert("GB18030", "UTF-8", QString(ch).toUtf8());
        if (bytes.size() == 2)
            kept.append(ch);
    }
    return Convert("GB18030", "UTF-8", kept.toUtf8());
}

QList<QByteArray> Words(const QByteArray& text)
{
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    QList<QByteArray> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSpace(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSpace(text[i]))
            ++i;
        if (i > start)
            words.append(text.mid(start, i - start));
    }
    return words;
}

QByteArray ToLocalPath(const QByteArray& gbkPath)
{
    return ToUnicode(gbkPath).toUtf8();
}

} // namespace Gbk
