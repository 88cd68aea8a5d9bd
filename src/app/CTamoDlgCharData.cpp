#include "CTamoDlg.h"

#include <QPainter>

void CTamoDlg::ReadStrokeOrder() {}
int CTamoDlg::LookUpPinyin(const char*, char*, char*) { return 0; }
void CTamoDlg::DrawPinyinBlock(QPainter&) {}
