#include "TextFit.h"

#include <QFontMetrics>

namespace TextFit {

Line OneLine(const QFont& font, const QString& text, int width, int minPixelSize)
{
    QFont f = font;
    const int from = font.pixelSize() > 0 ? font.pixelSize() : minPixelSize;
    for (int size = from; size >= minPixelSize; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return {f, text};
    }
    f.setPixelSize(qMin(from, minPixelSize));
    return {f, QFontMetrics(f).elidedText(text, Qt::ElideRight, qMax(0, width))};
}

} // namespace TextFit
