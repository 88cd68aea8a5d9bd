#pragma once
// The metrics of the stroke font at one cell height, in whole pixels, that the outlines
// are placed and measured by.
struct GlyphMetrics {
    int height = 0;   // the cell, internal leading included
    int ascent = 0;   // from the cell's top to the baseline
    int descent = 0;  // from the baseline to the cell's bottom
    int maxWidth = 0; // the widest character's advance
};
