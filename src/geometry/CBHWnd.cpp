#include "CBHWnd.h"

CBHWnd::CBHWnd() = default;
CBHWnd::~CBHWnd() = default;
