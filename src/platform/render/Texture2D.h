#pragma once
// A 2D texture with pixels kept on the CPU: loaded from PNG (or JPEG) files, edited with
// SetPixels and sent to the GPU by Apply. Row 0 is the bottom row, as texture coordinates see it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace daub {

class RenderTexture;

enum class TextureFormat { RGBA32, RGBAFloat };

class Texture2D final : public Texture {
public:
    // Starts transparent black.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D(const Texture2D& other);

    // A file under the content root ("textures/face.png"); null with an error logged when it is
    // missing or not an image.
    static std::shared_ptr<Texture2D> Load(std::string_view contentPath);
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);
    // The same for content loaders that report the fault themselves: null with `error` as "the texture
    // <path> does not exist" or "... is not an image" (or why the path was refused).
    static std::shared_ptr<Texture2D> LoadContent(std::string_view contentPath, std::string& error);
    // Replaces size and pixels with the decoded image; false (and nothing changed) for bad data.
    bool LoadImage(std::span<const std::uint8_t> bytes);

    TextureFormat Format() const { return _format; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color> GetPixels() const;
    // Needs width * height colours, bottom row first.
    bool SetPixels(std::span<const Color> colors);
    std::vector<ColorRGBA8> GetPixels32() const;
    bool SetPixels32(std::span<const ColorRGBA8> colors);
    // Sends the pixels to the GPU (at the next use when no device is there yet).
    void Apply(bool updateMipmaps = true);

    // Copies a rectangle of `source` into the pixels at (destX, destY); call Apply to upload.
    bool ReadPixels(RenderTexture& source, const RectInt& rect, int destX, int destY);
    std::vector<std::uint8_t> EncodeToPNG() const;

    GpuId GpuTexture() override;

protected:
    GpuFormat SampledFormat() const override;
    bool HasMipmaps() const override { return _mipChain; }

private:
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

    TextureFormat _format;
    bool _mipChain;
    std::vector<ColorRGBA8> _bytes;  // RGBA32
    std::vector<Color> _floats;      // RGBAFloat
    bool _uploadPending = true;
    GpuHandle _gpu{GpuKind::Texture};
};

}  // namespace daub
