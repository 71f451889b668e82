#pragma once
// A TrueType font (through stb_truetype) whose glyphs are rasterised on demand, per pixel size, into
// one growing alpha atlas. The default font is DejaVu Sans from the system (Latin, Cyrillic, Greek).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace daub {

class Texture;

// Coverage bitmaps of glyphs, one byte a texel. Row 0 is the bottom row as texture coordinates see it.
// It keeps its width and grows in height, so the atlas pixels of a placed glyph stay valid.
class FontAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kStartHeight = 256;
    static constexpr int kMaxHeight = 4096;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int Width() const { return kWidth; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Alpha() const { return _alpha; }
    std::uint8_t* Texel(int x, int y) { return _alpha.data() + static_cast<std::size_t>(y) * kWidth + x; }
    // Grows on every change of the texels or the size.
    std::uint64_t Version() const { return _version; }
    void Touch() { ++_version; }

    // A free w x h block; false when the atlas is at its largest and has no room.
    bool Allocate(int width, int height, int& x, int& y);

    // The GPU copy, made and refreshed by the interface renderer.
    std::shared_ptr<Texture> gpuTexture;
    std::uint64_t gpuVersion = 0;

private:
    struct Strip;
    bool Grow();

    int _height = kStartHeight;
    std::vector<std::uint8_t> _alpha;
    std::vector<std::unique_ptr<Strip>> _strips;  // each packs one band of rows
    std::uint64_t _version = 1;
};

// Vertical metrics at one pixel size; y up from the baseline (descent is negative).
struct FontVerticalMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    float LineHeight() const { return ascent - descent + lineGap; }
};

struct GlyphInfo {
    bool inAtlas = false;                     // false for blank glyphs and when the atlas is full
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels; row y holds the glyph's top row
    float left = 0.0f;                        // bitmap's left edge relative to the pen
    float top = 0.0f;                         // bitmap's top edge above the baseline
    float advance = 0.0f;                     // pen movement to the next glyph
};

class Font {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kMaxPixelSize = 512;

    // DejaVu Sans from the system, loaded once; null with an error logged (once) when it is missing.
    static std::shared_ptr<Font> Default();
    // Null with an error logged naming the file and what is wrong.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
    // A font file under the content root ("fonts/Title.ttf").
    static std::shared_ptr<Font> Load(std::string_view contentPath);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string name,
                                           std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    bool HasGlyph(char32_t codepoint) const;
    // Sizes are the em size in pixels, clamped to 1..kMaxPixelSize.
    FontVerticalMetrics VerticalMetrics(int pixelSize) const;
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    // The glyph at the size, rasterised into the atlas on first use. A missing glyph gives the
    // font's replacement glyph.
    const GlyphInfo& Glyph(char32_t codepoint, int pixelSize);

    const FontAtlas& Atlas() const { return _atlas; }
    FontAtlas& Atlas() { return _atlas; }

private:
    struct Face;
    Font(std::unique_ptr<Face> face, std::string name);
    static int ClampSize(int pixelSize);

    std::unique_ptr<Face> _face;
    std::string _name;
    FontAtlas _atlas;
    std::unordered_map<std::uint64_t, GlyphInfo> _glyphs;
    bool _atlasFullReported = false;
};

}  // namespace daub
