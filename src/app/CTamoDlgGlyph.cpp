#include "CTamoDlg.h"

#include "ContourPainter.h"
#include "Gbk.h"
#include "NativeOutline.h"
#include "OutlineSource.h"

#include <QByteArray>
#include <QPainter>

#include <cstring>
#include <vector>

void CTamoDlg::ExtractGlyphOutline(const char* hanzi, int32_t size, GlyphContour* firstLink,
                                   GlyphContour* firstHead)
{
    OutlineSource& source = OutlineSource::Shared();
    TEXTMETRIC tm;
    if (!source.Metrics(size, tm))
        tm = TEXTMETRIC{};
    if (m_nOutlineMetrics >= 0 && m_nOutlineMetrics < 2)
        m_tmOutline[m_nOutlineMetrics] = tm;
    ++m_nOutlineMetrics;

    const auto* bytes = reinterpret_cast<const unsigned char*>(hanzi);
    const uint16_t code = static_cast<uint16_t>(bytes[0] << 8 | (bytes[0] ? bytes[1] : 0));
    std::vector<uint8_t> buffer;
    long error = 0;
    const uint32_t got = source.Outline(code, size, buffer, error);
    if (got == 0) {
        m_services.messages->Show(this, QByteArray("error"), QByteArray::number(static_cast<qlonglong>(error)));
        return;
    }
    m_nStrokeCount = NativeOutline::Parse(buffer.data(), buffer.size(), tm, firstLink, firstHead);
}

int CTamoDlg::LoadCharacter(const char* text)
{
    // Outlines only for now; the pieces come with the play code.
    m_nOutlineMetrics = 0;
    MakeFreshContourList(m_smallOutline);
    MakeFreshContourList(m_largeOutline);
    m_nSmallSize = 180;
    m_nLargeSize = 500;
    m_nStrokeCount = 0;
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    std::strncpy(m_szHanzi, text, 3);
    ExtractGlyphOutline(m_szHanzi, m_nSmallSize, m_smallOutline.m_pCurSegment, m_smallOutline.m_pCurContour);
    ExtractGlyphOutline(m_szHanzi, m_nLargeSize, m_largeOutline.m_pCurSegment, m_largeOutline.m_pCurContour);
    return 0;
}

namespace {

// Runs a drawing at once on the main window or on a piece.
void DrawAt(CTamoDlg* dlg, QWidget* target, const QRect& bounds, std::function<void(QPainter&)> fn)
{
    if (target == dlg)
        dlg->DrawOnWindow(bounds, std::move(fn));
    else if (auto* piece = qobject_cast<CBHWnd*>(target))
        piece->DrawNow(std::move(fn));
}

} // namespace

void CTamoDlg::DrawContourOutline(QWidget* target, GlyphContour* contour, Qt::PenStyle style,
                                  int width, COLORREF color)
{
    if (!target || !contour)
        return;
    // The points are copied now: the caller resets the offsets right after the call.
    const QRect bounds = ContourPainter::PaintBounds(contour, width);
    const QPainterPath path = ContourPainter::OutlinePath(contour);
    const QPen pen = ContourPainter::OutlinePen(style, width, color);
    DrawAt(this, target, bounds, [path, pen](QPainter& p) {
        p.save();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
    });
}

void CTamoDlg::FillContour(QWidget* target, GlyphContour* contour, COLORREF color)
{
    if (!target || !contour)
        return;
    const QPolygon poly = ContourPainter::FillPolygon(contour);
    DrawAt(this, target, poly.boundingRect().adjusted(-1, -1, 1, 1), [poly, color](QPainter& p) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(ContourPainter::ToQColor(color));
        p.drawPolygon(poly, Qt::OddEvenFill);
        p.restore();
    });
}
