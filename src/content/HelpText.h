#pragma once
// The start help text: only the words of the help file matter; each run of whitespace
// becomes one line break.
#include <QByteArray>
#include <QList>
#include <QString>

namespace HelpText {

// The most bytes the text shown may hold.
constexpr int kMaxTextBytes = 2048;
// The longest word; a longer one is broken into pieces of at most this many bytes.
constexpr int kMaxWordBytes = 1023;

// The text shown for the file's content (GBK): each word followed by a line break, in
// order, as long as the whole stays within kMaxTextBytes; reading stops at the first word
// that does not fit. Content that does not end directly after its last word (or has no
// word at all) gets one more, empty, line.
QByteArray Collect(const QByteArray& content);

// A piece of one line: plain text or a web address.
struct Span {
    QString text;
    bool isLink = false;
};

// Splits a line into plain text and links: web addresses ("http://", "https://", "www.")
// and the names of the program's own pages ("help.html"), which lie beside the help text.
QList<Span> Spans(const QString& line);

// The address a link span opens ("www." gets "http://"; a page name stays relative).
QString LinkTarget(const QString& linkText);

} // namespace HelpText
