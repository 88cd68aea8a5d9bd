#pragma once
// An animated cursor read from a RIFF "ACON" file.
#include <QObject>

class QWidget;

class AnimatedCursor : public QObject {
    Q_OBJECT
public:
    // Null when the file cannot be read.
    static AnimatedCursor* Load(const QString& path);
    // Shows this cursor over the widget (and its children that set none).
    void Attach(QWidget* widget);
    // The widget no longer follows any animated cursor.
    static void Detach(QWidget* widget);
};
