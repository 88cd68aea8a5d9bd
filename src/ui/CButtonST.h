#pragma once
// The flat owner-drawn push button of the main window.
#include <QAbstractButton>

class CButtonST : public QAbstractButton {
    Q_OBJECT
public:
    explicit CButtonST(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
