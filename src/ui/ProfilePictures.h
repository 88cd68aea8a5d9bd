#pragma once
// The pictures a child is known by on the screen, drawn by the program itself (a sun, a
// moon, a star, a flower, a fish, a tree, a heart, a house: shapes a pre-reader tells
// apart), and the small padlock that shows the teaching switches locked.
#include <QPixmap>

namespace ProfilePictures {

// Picture n (0 .. Profiles::kPictureCount - 1; other numbers draw picture 0), side pixels
// square, on a transparent background.
QPixmap Picture(int n, int side);
QPixmap Padlock(int side);

} // namespace ProfilePictures
