#pragma once
// A finished dialog laid out for the 1024 x 768 design, brought to the design's scale on
// this window: its size, every font in it, its layouts' margins and spacing.
class DesignSpace;
class QWidget;

namespace ScaledWidgets {

// Does nothing at scale 1, so that the design's own pixels stay as they are.
void Scale(QWidget& top, const DesignSpace& design);

} // namespace ScaledWidgets
