#pragma once
// Makes the program's own fonts and font aliases (the "fonts" folder of the program
// directory) known to fontconfig. Must run before the QApplication is constructed: Qt reads
// the font configuration once, when it starts.
#include <QString>

namespace FontSetup {

// The family of the program's stroke font, whose contours are the strokes.
constexpr const char* kStrokeFamily = "Mirelo Stroke Kai";
// Its file in the program's "fonts" folder.
constexpr const char* kStrokeFontFile = "fonts/MireloStrokeKai.ttf";

// Adds every font in dir and loads every "*.conf" file in it as fontconfig configuration.
// Returns false when the folder is missing or a file could not be loaded.
bool RegisterProgramFonts(const QString& dir);

} // namespace FontSetup
