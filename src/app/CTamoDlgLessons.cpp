#include "CTamoDlg.h"

void CTamoDlg::LoadLessonLine() {}
void CTamoDlg::OnPrevLesson() {}
void CTamoDlg::OnNextLesson() {}
void CTamoDlg::OnChooseBook() {}
int CTamoDlg::ReadProgress(const QByteArray&) { return -1; }
void CTamoDlg::WriteProgress() {}
bool CTamoDlg::ReadSettings() { return false; }
void CTamoDlg::ApplySettings(bool) {}
void CTamoDlg::WriteSettings() {}
void CTamoDlg::ShowStartHelp() {}
