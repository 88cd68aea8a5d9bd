#pragma once
// Glyph outlines of the face "楷体_GB2312" (resolved through fontconfig, rendered by
// FreeType) in the TrueType native layout: contour records with a 16-byte header, line and
// quadratic records, 16.16 fixed point, y mirrored so that it grows downward.
#include "WinTypes.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class OutlineSource {
public:
    static OutlineSource& Shared();

    // The metrics of the face at the given cell height in pixels (internal leading included).
    // False when no font could be opened.
    bool Metrics(int cellHeight, TEXTMETRIC& tm);

    // The outline of the character with the given GBK code (lead byte high). Returns the
    // byte count written into buffer; 0 when there is no outline (blank glyph, character
    // not covered, no font), with a non-zero error code except for a blank glyph.
    uint32_t Outline(uint16_t gbkCode, int cellHeight, std::vector<uint8_t>& buffer,
                     long& error);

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
