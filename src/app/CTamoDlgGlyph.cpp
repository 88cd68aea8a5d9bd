#include "CTamoDlg.h"

#include "Gbk.h"
#include "NativeOutline.h"
#include "OutlineSource.h"

#include <QByteArray>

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

void CTamoDlg::DrawContourOutline(QWidget*, GlyphContour*, Qt::PenStyle, int, COLORREF) {}
void CTamoDlg::FillContour(QWidget*, GlyphContour*, COLORREF) {}
