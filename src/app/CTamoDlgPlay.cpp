#include "CTamoDlg.h"

int CTamoDlg::OnPieceClicked(uint32_t, uint32_t) { return -1; }
void CTamoDlg::OnMouseMove(int, int) {}
void CTamoDlg::OnLButtonUp(int, int) {}
int CTamoDlg::OnPieceMoving(uint32_t, RECT*) { return 1; }
void CTamoDlg::MovePiece(int32_t, int32_t) {}
int CTamoDlg::StrokeAt(QByteArray, uint32_t) { return -1; }
void CTamoDlg::CheckStrokeOrder() {}
void CTamoDlg::OnCheckEachStrokeToggle() {}
void CTamoDlg::OnHintToggle() {}
void CTamoDlg::OnHintTimer() {}
void CTamoDlg::OnDemonstrate() {}
void CTamoDlg::OnDemoFirstToggle() {}
void CTamoDlg::OnGoToCharacter(const char*) {}
void CTamoDlg::ChangeCharacter(const char*) {}
