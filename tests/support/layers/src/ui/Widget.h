#pragma once
// A header of the ui layer, which may use widgets.
#include <QWidget>
