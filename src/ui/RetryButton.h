#pragma once
// The large "再试一次" button that shows on the board after a wrong character: a round
// arrow and the words on a plate of its own, so it reads on any theme.
#include <QAbstractButton>

class RetryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RetryButton(QWidget* parent);
    QSize sizeHint() const override { return QSize(260, 84); }
    static QColor Plate();
    static QColor Ink();

protected:
    void paintEvent(QPaintEvent* event) override;
};
