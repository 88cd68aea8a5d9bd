#pragma once
// One line of text in a given width: the font made smaller, down to a least size, and then
// the text cut with "…". Long textbook names ("一年级上册（2024版）") otherwise run under the
// window's buttons.
#include <QFont>
#include <QString>

namespace TextFit {

struct Line {
    QFont font;
    QString text;
};

// The largest pixel size from font's own down to minPixelSize at which text fits in
// width; at the least size, the text elided to fit.
Line OneLine(const QFont& font, const QString& text, int width, int minPixelSize);

} // namespace TextFit
