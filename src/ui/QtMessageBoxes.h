#pragma once
// The program's message boxes as Qt shows them: a QMessageBox with its text as plain text,
// the text also on standard error.
#include "MessageBoxes.h"

class QtMessageBoxes final : public MessageBoxes {
public:
    void Show(QWidget* parent, const QByteArray& text, const QByteArray& caption) override;
};
