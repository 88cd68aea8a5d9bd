#pragma once
// A round button with a loudspeaker on it: the character is said again.
#include <QAbstractButton>

class SpeakerButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SpeakerButton(QWidget* parent);
    QSize sizeHint() const override { return QSize(40, 40); }
    static QColor Plate();
    static QColor Ink();

protected:
    void paintEvent(QPaintEvent* event) override;
};
