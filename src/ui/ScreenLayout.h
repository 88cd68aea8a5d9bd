#pragma once
// The arithmetic of the main window's screen: the seven areas, where each control goes,
// the character buttons' places and colours, the display switches' toggle rules and the
// textbook title. Free of widgets so that tests drive it directly.
#include "RectEdges.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>

#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace ScreenLayout {

struct Areas {
    QRect sample, tray, board, label, pinyin, panel, web;
};

// The seven areas of a W x H screen (integer divisions truncate toward zero).
Areas ComputeAreas(int32_t W, int32_t H);

// Where one control goes: its id and new rectangle (the size is its own unless the step
// gives one).
struct Placement {
    int id;
    QRect rect;
};

// The moves of the layout, in their order. sizeOf gives each control's current size.
std::vector<Placement> PlaceControls(const Areas& areas, const std::function<QSize(int id)>& sizeOf);

// The previous button's left edge as the dialog template places it (7 dialog units of the
// template's font), relative to the window's left edge.
int PrevTemplateLeft();

constexpr int kLessonButtonSize = 100;
constexpr int kLessonButtonStep = 110;
constexpr int kLessonButtonIdBase = 3000;
// Character button i: left X0 + 110 * (i + 1), top 20 below the bottom strip's top.
QRect LessonButtonRect(const Areas& areas, int x0, int i);

// The text colours of character button i: the generator is seeded with now + 100 * i + 100,
// then highlight and normal are drawn, each as red, green, blue modulo 256.
struct ButtonColours {
    QColor highlight;
    QColor normal;
};
ButtonColours LessonButtonColours(std::time_t now, int i);

// Sample, grid and underlay switches: 0 -> 1, 1 -> 0, anything else stays.
int32_t ToggleDisplayFlag(int32_t flag);
// Pinyin switch: 1 -> 0, anything else -> 1.
int32_t TogglePinyinFlag(int32_t flag);

// The textbook title: the GBK text strictly between the last '/' and the last '.', found by
// whole characters (a trail byte is never taken for either). False when either is missing;
// empty when the '.' comes first.
bool BookTitle(const QByteArray& gbkPath, QByteArray& title);

} // namespace ScreenLayout
