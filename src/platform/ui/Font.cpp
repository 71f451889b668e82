/*
 * Reads a font and gives its metrics, kerning and glyph bitmaps at a pixel size. Load resolves a
 * content path, LoadFile reads the file and FromBytes parses it; a failure at any stage gives
 * null. Measures are kept in font units or for an em of one pixel and multiplied by the size asked
 * for. Glyph draws each pair of character and size once into the atlas and answers from its cache
 * afterwards.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

#include <stb/stb_truetype.h>

namespace daub {

struct Font::Face {
    std::vector<std::uint8_t> bytes;  // stb_truetype reads the font in place
    stbtt_fontinfo info{};
    float unitsPerEm = 1.0f;          // scale for a one-pixel em
    FontVerticalMetrics unitMetrics;  // at a one-pixel em
};

namespace {
// Glyph bitmaps keep a blank border so bilinear sampling never reaches a neighbour.
constexpr int kPadding = 1;

// The character fills the upper 32 bits and the size the lower, so no two pairs share a key: 'A'
// (65) at size 16 gives 65 * 2^32 + 16.
std::uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(codepoint) << 32) | static_cast<std::uint32_t>(pixelSize);
}
}  // namespace

Font::Font(std::unique_ptr<Face> face, std::string name) : _face(std::move(face)), _name(std::move(name)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name, std::string& error) {
    auto face = std::make_unique<Face>();
    // The bytes move to their final place before parsing, because the font info keeps a pointer to
    // them. They must not be resized or replaced while the Face lives.
    face->bytes = std::move(bytes);
    const unsigned char* data = face->bytes.data();
    // stb_truetype is not told the length of the data, so a buffer this short is refused before it
    // is read.
    const int offset = face->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        error = "Font '" + name + "': not a TrueType or OpenType font";
        return nullptr;
    }
    // Despite its name this is the inverse, pixels per font unit. In a font of 2048 units per em,
    // an ascent of 1536 becomes 0.75 here and 24 pixels at size 32.
    face->unitsPerEm = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
    face->unitMetrics = {static_cast<float>(ascent) * face->unitsPerEm,
                         static_cast<float>(descent) * face->unitsPerEm,
                         static_cast<float>(lineGap) * face->unitsPerEm};
    // The constructor is private, so std::make_shared cannot be used.
    return std::shared_ptr<Font>(new Font(std::move(face), std::move(name)));
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
    std::string bytes, error;
    if (Files::ReadAll(file, bytes, error) != Files::ReadResult::Ok) {
        Log::Error("Font: cannot read " + file.string() + ": " + error);
        return nullptr;
    }
    auto font = FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), file.string(), error);
    // FromBytes only hands its message back; logging it is left to this caller.
    if (!font)
        Log::Error(error);
    return font;
}

std::shared_ptr<Font> Font::Load(std::string_view contentPath) {
    std::filesystem::path file;
    std::string error;
    if (!Paths::ResolveContent(contentPath, file, error)) {
        Log::Error("Font: " + error);
        return nullptr;
    }
    return LoadFile(file);
}

// The static pointer keeps the font alive for the rest of the program, shared by all callers.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered too: later calls return null without
        // touching the disk or logging again.
        tried = true;
        if (!std::filesystem::exists(kDefaultFontFile)) {
            Log::Error(std::string("Font: the default font ") + kDefaultFontFile +
                       " is missing; install the package fonts-dejavu-core (scripts/setup.sh does)");
            return nullptr;
        }
        font = LoadFile(kDefaultFontFile);
    }
    return font;
}

int Font::ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, kMaxPixelSize);
}

bool Font::HasGlyph(char32_t codepoint) const {
    // Glyph index 0 is the font's replacement glyph, so it means that the character is missing.
    return stbtt_FindGlyphIndex(&_face->info, static_cast<int>(codepoint)) != 0;
}

FontVerticalMetrics Font::VerticalMetrics(int pixelSize) const {
    const auto size = static_cast<float>(ClampSize(pixelSize));
    const FontVerticalMetrics& unit = _face->unitMetrics;
    return {unit.ascent * size, unit.descent * size, unit.lineGap * size};
}

// The order of the pair matters. The result is added to the advance of the left glyph and is
// negative where the two move closer.
float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    const int units =
        stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(units) * _face->unitsPerEm * static_cast<float>(ClampSize(pixelSize));
}

// The returned reference stays valid as more glyphs are added, since std::unordered_map does not
// move its elements when it grows.
const GlyphInfo& Font::Glyph(char32_t codepoint, int pixelSize) {
    // Clamped before the key is made, so sizes 512 and 600 share one entry and one bitmap.
    pixelSize = ClampSize(pixelSize);
    const std::uint64_t key = GlyphKey(codepoint, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second;

    const stbtt_fontinfo& info = _face->info;
    const float scale = _face->unitsPerEm * static_cast<float>(pixelSize);
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    GlyphInfo glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0, height = y1 - y0;
    // A space has an empty box: it takes no room in the atlas and keeps only its advance.
    if (width > 0 && height > 0) {
        int ax = 0, ay = 0;
        // A 10 x 14 glyph asks for 12 x 16. If the block lies at (100, 40), the bitmap starts at
        // (101, 41), and the glyph records that inner corner.
        if (_atlas.Allocate(width + 2 * kPadding, height + 2 * kPadding, ax, ay)) {
            // The texel pointer is taken only after Allocate, which may grow the atlas and move
            // its memory. The atlas width as stride puts each glyph row on its own atlas row.
            stbtt_MakeGlyphBitmap(&info, _atlas.Texel(ax + kPadding, ay + kPadding), width, height,
                                  _atlas.Width(), scale, scale, index);
            // The new version tells the holder of a GPU copy that its texels are out of date.
            _atlas.Touch();
            glyph.inAtlas = true;
            glyph.x = ax + kPadding;
            glyph.y = ay + kPadding;
            glyph.width = width;
            glyph.height = height;
            // stb_truetype measures y downwards from the baseline.
            glyph.left = static_cast<float>(x0);
            // A box that starts at y0 = -14 has its top 14 pixels above the baseline.
            glyph.top = static_cast<float>(-y0);
        } else if (!_atlasFullReported) {
            _atlasFullReported = true;
            Log::Warning("Font '" + _name + "': the glyph atlas is full; further glyphs are not drawn");
        }
    }
    // A glyph that found no room is stored as well: it is not tried again, and its advance still
    // spaces the text.
    return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace daub
