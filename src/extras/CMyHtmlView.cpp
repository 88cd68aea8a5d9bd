#include "CMyHtmlView.h"

CMyHtmlView::CMyHtmlView(QWidget* parent) : QWidget(parent) {}
