#include "CTamoDlg.h"

#include "AnimatedCursor.h"
#include "ContourPainter.h"
#include "Gbk.h"
#include "NativeOutline.h"
#include "OutlineSource.h"
#include "PlayRules.h"

#include <QByteArray>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <ctime>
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
    // No character (a lesson without one, an unusable textbook): nothing to ask for.
    if (!hanzi || !hanzi[0])
        return;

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
    // After the exit sequence nothing is loaded any more (nothing would free it).
    if (HasExited())
        return 0;
    // The per-character state (the play's own is reset by the engine's load below).
    m_nOutlineMetrics = 0;
    m_nFilledButtons = 0;
    m_nPieceGap = 10;
    m_nRowGap = 10;
    m_nHintContour = 0;

    // Fresh outlines and the character.
    MakeFreshContourList(m_smallOutline);
    MakeFreshContourList(m_largeOutline);
    m_nSmallSize = 180;
    m_nLargeSize = 500;
    m_nStrokeCount = 0;
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    if (text)
        std::strncpy(m_szHanzi, text, 3);

    // Both outlines.
    ExtractGlyphOutline(m_szHanzi, m_nSmallSize, m_smallOutline.m_pCurSegment, m_smallOutline.m_pCurContour);
    ExtractGlyphOutline(m_szHanzi, m_nLargeSize, m_largeOutline.m_pCurSegment, m_largeOutline.m_pCurContour);

    // A piece needs its contour in both lists: never more pieces than either list holds.
    m_nStrokeCount = std::min({m_nStrokeCount, CountContours(m_smallOutline), CountContours(m_largeOutline)});

    // Pieces and colours.
    const uint32_t n = m_nStrokeCount;
    m_pPieces = new CBHWnd[n];
    m_pPieceColors = new COLORREF[n];

    // Colours, bounds, tray places, creation.
    std::vector<RECT> bounds(n), boardBounds(n);
    m_smallBounds = m_largeBounds = QRect();
    for (uint32_t i = 0; i < n; ++i) {
        const GlyphContour* small = ContourAt(m_smallOutline, i + 1);
        const GlyphContour* large = ContourAt(m_largeOutline, i + 1);
        bounds[i] = GetContourBounds(small);
        boardBounds[i] = GetContourBounds(large);
        if (small)
            m_smallBounds |= QRect(QPoint(bounds[i].left, bounds[i].top), QPoint(bounds[i].right, bounds[i].bottom));
        if (large)
            m_largeBounds |= QRect(QPoint(boardBounds[i].left, boardBounds[i].top),
                                   QPoint(boardBounds[i].right, boardBounds[i].bottom));
    }
    const std::vector<RECT> homes = Play::LayOutTray(m_rcTray, bounds, m_nPieceGap, m_nRowGap);
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    const std::vector<COLORREF> colours = Play::PieceColors(now, n);
    QRegion created;
    for (uint32_t i = 0; i < n; ++i) {
        CBHWnd& p = m_pPieces[i];
        p.m_nNumber = static_cast<int32_t>(i + 1);
        p.m_pContour = ContourAt(m_smallOutline, i + 1);
        p.m_crColor = colours[i];
        m_pPieceColors[i] = p.m_crColor;
        p.m_rcBounds = bounds[i];
        p.m_rcHome = homes[i];
        p.m_hCursor = m_hCurOn;
        if (m_hCurOn)
            m_hCurOn->Attach(&p);
        else
            p.setCursor(Qt::PointingHandCursor);
        connect(&p, &CBHWnd::clicked, this,
                [this](int32_t number, uint32_t lParam) { OnPieceClicked(static_cast<uint32_t>(number), lParam); });
        p.Create(Play::kFirstPieceId + static_cast<int>(i), this);
        created |= p.geometry();
    }
    KeepInkOnTop();

    // Stroke order and pinyin.
    m_strStrokeOrder.clear();
    ReadStrokeOrder();
    if (HasExited())
        return 0; // the database could not be opened: the program is ending
    const QList<QPolygonF> medians = CharacterMedians();
    std::vector<Play::PieceGeometry> geometry(n);
    for (uint32_t i = 0; i < n; ++i) {
        geometry[i].trayBounds = bounds[i];
        geometry[i].boardBounds = boardBounds[i];
        geometry[i].home = homes[i];
        geometry[i].colour = m_pPieceColors[i];
        geometry[i].median = medians.value(static_cast<qsizetype>(i));
    }
    m_engine.Load(PlayAreas(), m_strStrokeOrder, std::move(geometry));
    // Every new piece is on the screen before the load returns (in writing mode the engine
    // has hidden them); one synchronous paint of their places costs one pass over the
    // window instead of one per piece.
    CBHWnd::RepaintNow(this, created);
    std::memset(m_szPinyin, 0, sizeof m_szPinyin);
    std::memset(m_szTone, 0, sizeof m_szTone);
    return LookUpPinyin(m_szHanzi, m_szPinyin, m_szTone);
}

void CTamoDlg::DrawContourOutline(QPainter& dc, GlyphContour* contour, Qt::PenStyle style,
                                  int width, COLORREF color)
{
    if (contour)
        ContourPainter::PaintOutline(dc, contour, style, width, color);
}

void CTamoDlg::FillContour(QPainter& dc, GlyphContour* contour, COLORREF color)
{
    if (contour)
        ContourPainter::PaintFill(dc, contour, color);
}
