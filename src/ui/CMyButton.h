#pragma once
// A character button of the bottom strip.
#include "CButtonST.h"

#include <cstdint>

class CMyButton : public CButtonST {
    Q_OBJECT
public:
    explicit CMyButton(QWidget* parent = nullptr);

    int32_t m_nIndex = 0;
    char m_szHanzi[4] = {0, 0, 0, 0};
};
