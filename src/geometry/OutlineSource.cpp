#include "OutlineSource.h"

#include "Gbk.h"
#include "OutlineContours.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QString>

namespace {

constexpr const char* kFaceName = "楷体_GB2312";
constexpr long kErrorNoFont = 2;        // the file was not found
constexpr long kErrorNoGlyph = 1113;    // no mapping for the character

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

GlyphOutline OutlineSource::Outline(uint16_t gbkCode, int cellHeight, long& error)
{
    error = 0;
    GlyphMetrics metrics;
    if (!Metrics(cellHeight, metrics)) {
        error = kErrorNoFont;
        return {};
    }
    QByteArray bytes;
    bytes.append(static_cast<char>(gbkCode >> 8));
    bytes.append(static_cast<char>(gbkCode & 0xFF));
    const QString text = Gbk::ToUnicode(bytes);
    const uint ucs = text.isEmpty() ? 0 : text.toUcs4().value(0);
    const FT_UInt glyph = ucs ? FT_Get_Char_Index(d->face, ucs) : 0;
    if (glyph == 0
        || FT_Load_Glyph(d->face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) != 0
        || d->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        error = kErrorNoGlyph;
        return {};
    }
    return OutlineContours::FromFreeType(d->face->glyph->outline, metrics.ascent);
}

bool OutlineSource::Metrics(int cellHeight, GlyphMetrics& metrics)
{
    if (!SetSize(cellHeight))
        return false;
    const FT_Size_Metrics& m = d->face->size->metrics;
    metrics = GlyphMetrics{};
    metrics.ascent = static_cast<int>((m.ascender + 32) >> 6);
    metrics.height = cellHeight;
    metrics.descent = cellHeight - metrics.ascent;
    metrics.maxWidth = static_cast<int>((m.max_advance + 32) >> 6);
    return true;
}
