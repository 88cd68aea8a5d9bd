#pragma once
// Glyph outlines of the face "楷体_GB2312" (resolved through fontconfig, rendered by
// FreeType) as contours in whole pixels, y growing downward from the top of the cell.
#include "Contour.h"
#include "GlyphMetrics.h"

#include <QByteArray>

#include <cstdint>

class OutlineSource {
public:
    static OutlineSource& Shared();

    // The metrics of the face at the given cell height in pixels (internal leading included).
    // False when no font could be opened.
    bool Metrics(int cellHeight, GlyphMetrics& metrics);

    // The contours of the character with the given GBK code (lead byte high) at the given
    // cell height. Empty when there is no outline (blank glyph, character not covered, no
    // font), with a non-zero error code except for a blank glyph.
    GlyphOutline Outline(uint16_t gbkCode, int cellHeight, long& error);

    // The family name of the face "楷体_GB2312" resolved to; empty when no font could be
    // opened.
    QByteArray FamilyName();

    ~OutlineSource();
    OutlineSource(const OutlineSource&) = delete;
    OutlineSource& operator=(const OutlineSource&) = delete;

private:
    OutlineSource();
    bool Open();
    bool SetSize(int cellHeight);

    struct Impl;
    Impl* d;
};
