#include "StrokeChart.h"

#include "ContourPainter.h"
#include "OutlineSource.h"

#include <QPainterPath>

namespace {

// The strokes of a character as painter paths in cell pixels (y down), contour order.
QList<QPainterPath> StrokePaths(const QByteArray& hanzi, int size)
{
    QList<QPainterPath> paths;
    if (hanzi.size() < 2)
        return paths;
    const auto* b = reinterpret_cast<const unsigned char*>(hanzi.constData());
    const uint16_t code = static_cast<uint16_t>(b[0] << 8 | b[1]);
    long error = 0;
    for (const Contour& contour : OutlineSource::Shared().Outline(code, size, error))
        paths.append(ContourPainter::OutlinePath(contour));
    return paths;
}

QByteArray Num(qreal v)
{
    return QByteArray::number(v, 'g', 6);
}

QByteArray SvgPathData(const QPainterPath& path)
{
    // The outline path starts each segment anew; where a segment goes on from the end of
    // the previous one it is the same figure, so that the stroke fills as one shape.
    QByteArray d;
    QPointF current;
    bool started = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (started && QPointF(e.x, e.y) == current)
                continue;
            if (started)
                d += 'Z';
            d += 'M' + Num(e.x) + ' ' + Num(e.y);
            started = true;
        } else if (e.isLineTo()) {
            d += 'L' + Num(e.x) + ' ' + Num(e.y);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += 'C' + Num(e.x) + ' ' + Num(e.y) + ' ' + Num(c2.x) + ' ' + Num(c2.y) + ' '
                + Num(end.x) + ' ' + Num(end.y);
            i += 2;
            current = QPointF(end.x, end.y);
            continue;
        }
        current = QPointF(e.x, e.y);
    }
    return d + 'Z';
}

QByteArray Picture(int size, const QByteArray& body, bool marked)
{
    const QByteArray s = QByteArray::number(size);
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"step" + QByteArray(marked ? " wrong" : "")
        + "\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s + ' ' + s + "\">";
    // The practice grid the child knows from the board: a frame and a dashed cross.
    const QByteArray h = Num(size / 2.0);
    svg += "<rect x=\"0.5\" y=\"0.5\" width=\"" + Num(size - 1) + "\" height=\"" + Num(size - 1)
        + "\" fill=\"#fffdf4\" stroke=\"" + QByteArray(marked ? "#e00000" : "#d9a0a0")
        + "\" stroke-width=\"" + QByteArray(marked ? "3" : "1") + "\"/>";
    svg += "<path d=\"M0 " + h + "H" + s + "M" + h + " 0V" + s
        + "\" stroke=\"#e8c0c0\" stroke-dasharray=\"3 3\"/>";
    svg += body;
    svg += "</svg>";
    return svg;
}

QByteArray Fill(const QPainterPath& p, const char* color)
{
    return "<path d=\"" + SvgPathData(p) + "\" fill=\"" + color + "\"/>";
}

} // namespace

namespace StrokeChart {

QList<int> ParseOrder(const QByteArray& strokeOrder, int count)
{
    QList<int> order;
    if (strokeOrder.isEmpty())
        return order;
    // Entry by entry: a row may be far longer than the strokes it can name.
    qsizetype start = 0;
    while (order.size() < count && start <= strokeOrder.size()) {
        qsizetype comma = strokeOrder.indexOf(',', start);
        if (comma < 0)
            comma = strokeOrder.size();
        bool ok = false;
        const int n = strokeOrder.mid(start, comma - start).trimmed().toInt(&ok);
        if (!ok || n < 1 || n > count)
            break;
        order.append(n);
        start = comma + 1;
    }
    return order;
}

QList<QByteArray> Steps(const QByteArray& hanzi, const QByteArray& strokeOrder, int size,
                        const QList<int>& marked)
{
    QList<QByteArray> pictures;
    const QList<QPainterPath> paths = StrokePaths(hanzi, size);
    const QList<int> order = ParseOrder(strokeOrder, static_cast<int>(paths.size()));
    for (int step = 0; step < order.size(); ++step) {
        QByteArray body;
        QList<bool> written(paths.size(), false);
        for (int k = 0; k <= step; ++k)
            written[order[k] - 1] = true;
        for (int n = 0; n < paths.size(); ++n)
            if (!written[n])
                body += Fill(paths[n], "#e4e4e4");
        for (int k = 0; k < step; ++k)
            body += Fill(paths[order[k] - 1], "#303030");
        body += Fill(paths[order[step] - 1], "#e00000");
        pictures.append(Picture(size, body, marked.contains(step + 1)));
    }
    return pictures;
}

QByteArray Whole(const QByteArray& hanzi, int size)
{
    const QList<QPainterPath> paths = StrokePaths(hanzi, size);
    if (paths.isEmpty())
        return {};
    QByteArray body;
    for (const QPainterPath& p : paths)
        body += Fill(p, "#303030");
    return Picture(size, body, false);
}

int StrokeCount(const QByteArray& hanzi)
{
    return static_cast<int>(StrokePaths(hanzi, 64).size());
}

} // namespace StrokeChart
