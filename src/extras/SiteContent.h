#pragma once
// The web site's start page, character page and result report for a path and its query:
// what the program's own site and mirelo-server both answer.
#include "SitePages.h"

#include <QByteArray>
#include <QString>

#include <functional>

class SiteContent {
public:
    // Facts of a character (GBK); strokeCount 0 lets the site count the font's strokes.
    using CharacterLookup = std::function<CharacterFacts(const QByteArray& hanzi)>;

    explicit SiteContent(CharacterLookup character) : m_character(std::move(character)) {}

    // Whether the path is one of the three pages.
    static bool Serves(const QString& path);
    // The page for one of the three paths and its percent-encoded query, with the child's
    // characters so far; empty for any other path.
    QByteArray Page(const QString& path, const QByteArray& encodedQuery, const RunRecord& record) const;

private:
    CharacterFacts Facts(const QByteArray& hanzi) const;
    CharacterLookup m_character;
};
