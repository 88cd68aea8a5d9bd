#include "HelpText.h"

#include "Gbk.h"

#include <QRegularExpression>

namespace HelpText {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Breaks a word into pieces of at most kMaxWordBytes, never inside a double-byte character.
QList<QByteArray> Pieces(const QByteArray& word)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype end = start;
        while (end < word.size()) {
            const qsizetype len = Gbk::IsLeadByte(static_cast<unsigned char>(word[end])) ? 2 : 1;
            if (end + len - start > kMaxWordBytes)
                break;
            end += len;
        }
        if (end == start) // a lone lead byte at the very end
            end = word.size();
        pieces.append(word.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace

QByteArray Collect(const QByteArray& content)
{
    QList<QByteArray> words;
    for (const QByteArray& word : Gbk::Words(content))
        words.append(Pieces(word));
    // After the last word the reader tries once more: anything left (whitespace only) or
    // an empty file yields an empty word, which still gets its line break.
    if (words.isEmpty() || IsSpace(content.back()))
        words.append(QByteArray());

    QByteArray text;
    for (const QByteArray& word : words) {
        if (text.size() + word.size() + 1 > kMaxTextBytes)
            break;
        text += word;
        text += '\n';
    }
    return text;
}

QList<Span> Spans(const QString& line)
{
    // A web address, or the name of one of the program's own pages ("help.html").
    static const QRegularExpression url(
        QStringLiteral("(?:https?://|www\\.)[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'()*+,;=%]+"
                       "|(?<![A-Za-z0-9_./-])[A-Za-z0-9_-]+\\.html?(?![A-Za-z0-9_])"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Span> spans;
    qsizetype pos = 0;
    auto it = url.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString link = m.captured();
        // Sentence punctuation after an address is not part of it.
        while (!link.isEmpty() && QStringLiteral(".,;:!?)'").contains(link.back()))
            link.chop(1);
        if (link.size() <= 4)
            continue;
        if (m.capturedStart() > pos)
            spans.append({line.mid(pos, m.capturedStart() - pos), false});
        spans.append({link, true});
        pos = m.capturedStart() + link.size();
    }
    if (pos < line.size())
        spans.append({line.mid(pos), false});
    return spans;
}

QString LinkTarget(const QString& linkText)
{
    if (linkText.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("http://") + linkText;
    return linkText;
}

} // namespace HelpText
