#include "PageParts.h"

std::optional<PageParts> PageParts::Split(const QByteArray& html)
{
    static constexpr char kHead[] = "<head>";
    static constexpr char kHeadEnd[] = "</head>";
    static constexpr char kBody[] = "<body>";
    static constexpr char kBodyEnd[] = "</body>";
    const qsizetype head = html.indexOf(kHead);
    if (head < 0)
        return std::nullopt;
    const qsizetype headInner = head + qsizetype(sizeof kHead) - 1;
    const qsizetype headEnd = html.indexOf(kHeadEnd, headInner);
    if (headEnd < 0)
        return std::nullopt;
    // The body's tag must be the plain one: a script does not carry the body's attributes over.
    const qsizetype body = html.indexOf("<body", headEnd);
    if (body < 0 || body != html.indexOf(kBody, headEnd))
        return std::nullopt;
    const qsizetype bodyInner = body + qsizetype(sizeof kBody) - 1;
    // The last close tag: a page's text never holds one unescaped.
    const qsizetype bodyEnd = html.lastIndexOf(kBodyEnd);
    if (bodyEnd < bodyInner)
        return std::nullopt;
    return PageParts{html.mid(headInner, headEnd - headInner), html.mid(bodyInner, bodyEnd - bodyInner)};
}
