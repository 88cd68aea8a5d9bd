#pragma once
// The program's modal moments as Qt shows them: the dialog's own modal run, a QMenu, a
// QFileDialog.
#include "Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    int Run(QDialog& dialog) override;
    int PopUp(QWidget* owner, const QList<MenuItem>& items, const QPoint& at) override;
    QString OpenFile(QWidget* owner, const FileRequest& request) override;
};
