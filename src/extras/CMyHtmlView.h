#pragma once
// The web panel.
#include <QWidget>

class CMyHtmlView : public QWidget {
    Q_OBJECT
public:
    explicit CMyHtmlView(QWidget* parent = nullptr);
};
