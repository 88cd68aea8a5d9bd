#include "CTamoDlg.h"

void CTamoDlg::CreateWebPanel() {}
void CTamoDlg::DestroyWebPanel() {}
void CTamoDlg::NavigateCharacterPage() {}
void CTamoDlg::ReportResult(const QByteArray&, const QByteArray&) {}
void CTamoDlg::OnHelpButton() {}
void CTamoDlg::ShowCredits() {}
