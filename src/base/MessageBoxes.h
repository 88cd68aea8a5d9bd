#pragma once
// Message boxes of the program. Texts are GBK bytes. Tests replace the real boxes
// (QtMessageBoxes, in the widget layer), which would wait for a click.
#include <QByteArray>

class QWidget;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An information box with one OK button; returns when it is closed.
    virtual void Show(QWidget* parent, const QByteArray& text, const QByteArray& caption) = 0;
};
