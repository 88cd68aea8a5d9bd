#pragma once
// A whole HTML page split into what a script needs to show it in the document already
// shown: the inner markup of its head and of its body.
#include <QByteArray>

#include <optional>

struct PageParts {
    QByteArray head;
    QByteArray body;

    // The parts of a page laid out as the program's pages are: one <head> and one <body>
    // without attributes, in that order. Nothing for any other page (it is loaded instead).
    static std::optional<PageParts> Split(const QByteArray& html);
};
