#include "CTamoDlg.h"

void CTamoDlg::StartBackgroundMusic() {}
void CTamoDlg::StopBackgroundMusic() {}
void CTamoDlg::PlayEffect(const QByteArray&) {}
void CTamoDlg::CreateVoice() {}
void CTamoDlg::ReleaseVoice() {}
int CTamoDlg::Speak(const char*) { return -1; }
void CTamoDlg::OnChangeTheme() {}
void CTamoDlg::OnChangeMusic() {}
void CTamoDlg::OnThemeItem(int) {}
void CTamoDlg::OnThemeOther() {}
void CTamoDlg::ApplyTheme(const QByteArray&) {}
void CTamoDlg::OnMusicItem(int) {}
void CTamoDlg::OnMusicOther() {}
void CTamoDlg::OnMusicToggle() {}
