#include "OutlineSource.h"

#include "Gbk.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QList>

#include <cstring>

namespace {

constexpr const char* kFaceName = "楷体_GB2312";
constexpr long kErrorNoFont = 2;        // the file was not found
constexpr long kErrorNoGlyph = 1113;    // no mapping for the character

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    const size_t at = out.size();
    out.resize(at + 2);
    std::memcpy(out.data() + at, &v, 2);
}

// 26.6 to 16.16: the layout's fraction word, then its integer word.
void PutFixed(std::vector<uint8_t>& out, FT_Pos v26_6)
{
    const int32_t v = static_cast<int32_t>(v26_6) * 1024;
    PutU32(out, static_cast<uint32_t>(v));
}

void PutPoint(std::vector<uint8_t>& out, FT_Vector p)
{
    PutFixed(out, p.x);
    PutFixed(out, -p.y); // mirrored: y grows downward
}

struct Curve {
    uint16_t kind;
    std::vector<FT_Vector> pts;
};

// One FreeType contour as a native contour record.
void WriteContour(std::vector<uint8_t>& out, const FT_Outline& ol, int first, int last)
{
    const int n = last - first + 1;
    if (n <= 0)
        return;
    auto tag = [&](int i) { return FT_CURVE_TAG(ol.tags[first + ((i % n) + n) % n]); };
    auto pt = [&](int i) { return ol.points[first + ((i % n) + n) % n]; };

    // Start at an on-curve point; a contour of control points only starts at a midpoint.
    int startIdx = -1;
    for (int i = 0; i < n; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) {
            startIdx = i;
            break;
        }
    FT_Vector start;
    int walkFrom;
    if (startIdx >= 0) {
        start = pt(startIdx);
        walkFrom = startIdx + 1;
    } else {
        FT_Vector a = pt(0), b = pt(1);
        start = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        walkFrom = 1;
    }

    std::vector<Curve> curves;
    FT_Vector prevOff{};
    bool havePrevOff = false;
    for (int k = 0; k < n; ++k) {
        const int i = walkFrom + k;
        const bool closing = (k == n - 1) && startIdx >= 0; // back at the start point
        const FT_Vector p = closing ? start : pt(i);
        const char t = closing ? FT_CURVE_TAG_ON : tag(i);
        if (t == FT_CURVE_TAG_ON) {
            if (havePrevOff) {
                curves.back().pts.push_back(p);
                havePrevOff = false;
            } else {
                if (curves.empty() || curves.back().kind != 1)
                    curves.push_back({1, {}});
                curves.back().pts.push_back(p);
            }
        } else if (t == FT_CURVE_TAG_CONIC) {
            if (!havePrevOff)
                curves.push_back({2, {}});
            curves.back().pts.push_back(p);
            havePrevOff = true;
            prevOff = p;
        } else { // cubic control point: kept as a native cubic record
            if (curves.empty() || curves.back().kind != 3)
                curves.push_back({3, {}});
            curves.back().pts.push_back(p);
        }
    }
    if (startIdx < 0 || havePrevOff) {
        // A spline still open at the end closes on the start point.
        if (curves.empty() || curves.back().kind != 2)
            curves.push_back({2, {}});
        curves.back().pts.push_back(start);
    }
    (void)prevOff;

    const size_t headerAt = out.size();
    PutU32(out, 0);  // cb, filled in below
    PutU32(out, 24); // TT_POLYGON_TYPE
    PutPoint(out, start);
    for (const Curve& c : curves) {
        PutU16(out, c.kind);
        PutU16(out, static_cast<uint16_t>(c.pts.size()));
        for (const FT_Vector& p : c.pts)
            PutPoint(out, p);
    }
    const uint32_t cb = static_cast<uint32_t>(out.size() - headerAt);
    std::memcpy(out.data() + headerAt, &cb, 4);
}

} // namespace

struct OutlineSource::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    bool tried = false;
    int cellHeight = 0;
};

OutlineSource& OutlineSource::Shared()
{
    static OutlineSource source;
    return source;
}

OutlineSource::OutlineSource() : d(new Impl) {}

OutlineSource::~OutlineSource()
{
    if (d->face)
        FT_Done_Face(d->face);
    if (d->lib)
        FT_Done_FreeType(d->lib);
    delete d;
}

bool OutlineSource::Open()
{
    if (d->tried)
        return d->face != nullptr;
    d->tried = true;
    if (FT_Init_FreeType(&d->lib) != 0)
        return false;

    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFaceName));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (ok)
        ok = FT_New_Face(d->lib, reinterpret_cast<const char*>(file), index, &d->face) == 0;
    FcPatternDestroy(match);
    if (!ok)
        d->face = nullptr;
    return ok;
}

QByteArray OutlineSource::FamilyName()
{
    if (!Open() || !d->face->family_name)
        return QByteArray();
    return QByteArray(d->face->family_name);
}

bool OutlineSource::SetSize(int cellHeight)
{
    if (!Open())
        return false;
    if (d->cellHeight == cellHeight)
        return true;
    // A positive font height names the character cell, internal leading included.
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_CELL;
    req.height = static_cast<FT_Long>(cellHeight) * 64;
    if (FT_Request_Size(d->face, &req) != 0)
        return false;
    d->cellHeight = cellHeight;
    return true;
}

bool OutlineSource::Metrics(int cellHeight, TEXTMETRIC& tm)
{
    if (!SetSize(cellHeight))
        return false;
    const FT_Size_Metrics& m = d->face->size->metrics;
    tm = TEXTMETRIC{};
    tm.tmAscent = static_cast<int32_t>((m.ascender + 32) >> 6);
    tm.tmHeight = cellHeight;
    tm.tmDescent = cellHeight - tm.tmAscent;
    tm.tmMaxCharWidth = static_cast<int32_t>((m.max_advance + 32) >> 6);
    tm.tmAveCharWidth = tm.tmMaxCharWidth;
    return true;
}

uint32_t OutlineSource::Outline(uint16_t gbkCode, int cellHeight, std::vector<uint8_t>& buffer,
                                long& error)
{
    buffer.clear();
    error = 0;
    if (!SetSize(cellHeight)) {
        error = kErrorNoFont;
        return 0;
    }
    QByteArray bytes;
    bytes.append(static_cast<char>(gbkCode >> 8));
    bytes.append(static_cast<char>(gbkCode & 0xFF));
    const QString text = Gbk::ToUnicode(bytes);
    const uint ucs = text.isEmpty() ? 0 : text.toUcs4().value(0);
    const FT_UInt glyph = ucs ? FT_Get_Char_Index(d->face, ucs) : 0;
    if (glyph == 0) {
        error = kErrorNoGlyph;
        return 0;
    }
    if (FT_Load_Glyph(d->face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) != 0
        || d->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        error = kErrorNoGlyph;
        return 0;
    }
    const FT_Outline& ol = d->face->glyph->outline;
    // Room for the most the records can take (each point at most three record points and a
    // curve header, each contour its header and start), so that the buffer is allocated once.
    buffer.reserve(static_cast<size_t>(ol.n_points) * (3 * 8 + 4) + static_cast<size_t>(ol.n_contours) * (16 + 8));
    int first = 0;
    for (int c = 0; c < ol.n_contours; ++c) {
        const int last = ol.contours[c];
        WriteContour(buffer, ol, first, last);
        first = last + 1;
    }
    return static_cast<uint32_t>(buffer.size());
}
