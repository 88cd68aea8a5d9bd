#include "CTamoDlg.h"

#include <QPainter>

void CTamoDlg::LayoutControls(int32_t, int32_t) {}
void CTamoDlg::OnToggleSample() {}
void CTamoDlg::OnToggleGrid() {}
void CTamoDlg::OnToggleUnderlay() {}
void CTamoDlg::OnTogglePinyin() {}
void CTamoDlg::RefreshButtonBackgrounds() {}
bool CTamoDlg::OnEraseBkgnd(QPainter& dc)
{
    dc.fillRect(rect(), palette().window());
    return true;
}
void CTamoDlg::OnPaint(QPainter&) {}
void CTamoDlg::DrawSampleGlyph(QPainter&) {}
void CTamoDlg::DrawPracticeGrid(QPainter&) {}
void CTamoDlg::DrawUnderlayGlyph(QPainter&) {}
void CTamoDlg::DrawBookTitle(QPainter&) {}
void CTamoDlg::LoadThemeBitmap(const QByteArray&) {}
