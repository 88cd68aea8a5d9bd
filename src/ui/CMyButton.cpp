#include "CMyButton.h"

CMyButton::CMyButton(QWidget* parent) : CButtonST(parent) {}
