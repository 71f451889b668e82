/*
 * Holds a texture's pixels on the CPU and mirrors them to the GPU on demand. Loading and pixel
 * edits touch only the CPU vectors, of which the one matching the format holds the pixels. Apply
 * and LoadImage raise a pending flag, and GpuTexture does the actual creation or upload when the
 * texture is next used under a device. Pixel rows run from the bottom up, so image decoding and
 * PNG writing both flip them.
 */
#include "platform/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"

namespace daub {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(std::max(width, 1), std::max(height, 1)), _format(format), _mipChain(mipChain) {
    // Uses the members, not the arguments, because the base was given sizes raised to at least 1.
    // Widening before the multiplication keeps large sizes from overflowing int.
    const auto n = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    if (_format == TextureFormat::RGBA32)
        _bytes.assign(n, ColorRGBA8{});
    else
        _floats.assign(n, Color{});
}

// Copies the CPU pixels but not the GPU handle. The pending flag starts raised, so the copy
// creates its own GPU texture on first use, including edits the source has not applied yet.
Texture2D::Texture2D(const Texture2D& other)
    : Texture(other),
      _format(other._format),
      _mipChain(other._mipChain),
      _bytes(other._bytes),
      _floats(other._floats) {
    MarkSamplingChanged();
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view contentPath) {
    std::filesystem::path file;
    std::string error;
    if (!Paths::ResolveContent(contentPath, file, error)) {
        Log::Error("Texture2D: " + error);
        return nullptr;
    }
    return LoadFile(file);
}

std::shared_ptr<Texture2D> Texture2D::LoadContent(std::string_view contentPath, std::string& error) {
    std::filesystem::path file;
    if (!Paths::ResolveContent(contentPath, file, error))
        return nullptr;
    // Tested apart from decoding, so that a missing file and an unreadable image give different
    // messages.
    if (!std::filesystem::is_regular_file(file)) {
        error = "the texture " + std::string(contentPath) + " does not exist";
        return nullptr;
    }
    auto texture = LoadFile(file);
    if (!texture)
        error = "the texture " + std::string(contentPath) + " is not an image";
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
    std::string bytes, error;
    if (Files::ReadAll(file, bytes, error) != Files::ReadResult::Ok) {
        Log::Error("Texture2D: " + error);
        return nullptr;
    }
    // The 1x1 size is a placeholder that LoadImage replaces.
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})) {
        Log::Error("Texture2D: " + file.string() + " is not a readable image (" + stbi_failure_reason() +
                   ")");
        return nullptr;
    }
    texture->SetName(file.stem().string());
    return texture;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    // Asking for STBI_rgb_alpha gives four bytes per pixel whatever the file holds, which the row
    // copies below rely on; channels only reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels,
                                            STBI_rgb_alpha);
    if (!pixels)
        return false;
    _width = w;
    _height = h;
    // Decoded images are 8 bit, so a float texture changes format here and its float pixels are
    // dropped.
    _format = TextureFormat::RGBA32;
    _floats.clear();
    _bytes.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Files store the top row first; ours is the bottom row.
    for (int y = 0; y < h; ++y)
        std::memcpy(&_bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)],
                    pixels + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4u,
                    static_cast<std::size_t>(w) * 4u);
    stbi_image_free(pixels);
    // Size and format may have changed, so the old GPU texture is given up rather than updated.
    _gpu.Release();
    _uploadPending = true;
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Reads outside the image repeat the nearest edge pixel: at width 4, x = -1 reads column 0 and
    // x = 9 reads column 3.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const auto i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    return _format == TextureFormat::RGBA32 ? Color::FromRGBA8(_bytes[i]) : _floats[i];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    // Writes outside the image are dropped, unlike reads, which clamp. ReadPixels relies on this
    // to clip a rectangle that overhangs the edge.
    if (!InRange(x, y))
        return;
    // Row by row from the bottom: at width 4, pixel (2, 1) is entry 6.
    const auto i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    if (_format == TextureFormat::RGBA32)
        _bytes[i] = color.ToRGBA8();
    else
        _floats[i] = color;
}

std::vector<Color> Texture2D::GetPixels() const {
    if (_format == TextureFormat::RGBAFloat)
        return _floats;
    std::vector<Color> out(_bytes.size());
    std::transform(_bytes.begin(), _bytes.end(), out.begin(),
                   [](ColorRGBA8 c) { return Color::FromRGBA8(c); });
    return out;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
    // The count must match exactly: assign would resize the pixel vector away from width * height,
    // and transform would write past its end if given too many.
    if (colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        Log::Error("Texture2D::SetPixels: " + std::to_string(colors.size()) + " colours given for " +
                   std::to_string(_width) + "x" + std::to_string(_height) + " pixels");
        return false;
    }
    if (_format == TextureFormat::RGBAFloat)
        _floats.assign(colors.begin(), colors.end());
    else
        std::transform(colors.begin(), colors.end(), _bytes.begin(),
                       [](const Color& c) { return c.ToRGBA8(); });
    return true;
}

// A float texture is converted to 8 bits per channel on the way out, so PNG files made from it
// carry only that precision.
std::vector<ColorRGBA8> Texture2D::GetPixels32() const {
    if (_format == TextureFormat::RGBA32)
        return _bytes;
    std::vector<ColorRGBA8> out(_floats.size());
    std::transform(_floats.begin(), _floats.end(), out.begin(), [](const Color& c) { return c.ToRGBA8(); });
    return out;
}

bool Texture2D::SetPixels32(std::span<const ColorRGBA8> colors) {
    if (colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        Log::Error("Texture2D::SetPixels32: " + std::to_string(colors.size()) + " colours given for " +
                   std::to_string(_width) + "x" + std::to_string(_height) + " pixels");
        return false;
    }
    if (_format == TextureFormat::RGBA32)
        _bytes.assign(colors.begin(), colors.end());
    else
        std::transform(colors.begin(), colors.end(), _floats.begin(),
                       [](ColorRGBA8 c) { return Color::FromRGBA8(c); });
    return true;
}

void Texture2D::Apply(bool) {
    // Several calls before the next use lead to a single upload.
    _uploadPending = true;
}

bool Texture2D::ReadPixels(RenderTexture& source, const RectInt& rect, int destX, int destY) {
    std::vector<Color> pixels;
    if (!Graphics::ReadPixels(source, rect, pixels))
        return false;
    // The source pixels are packed by the rectangle's width, not by this texture's width.
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            SetPixel(destX + x, destY + y,
                     pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width) +
                            static_cast<std::size_t>(x)]);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<ColorRGBA8> rows = GetPixels32();
    std::vector<std::uint8_t> out;
    // This flag is global to stb_image_write. It is raised because PNG stores the top row first,
    // and lowered again after the write so that other writers are not flipped.
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The context is the output vector; appending keeps the bytes in order however many
            // pieces arrive.
            auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
            sink->insert(sink->end(), static_cast<std::uint8_t*>(data),
                         static_cast<std::uint8_t*>(data) + size);
        },
        &out, _width, _height, 4, rows.data(), _width * 4);
    stbi_flip_vertically_on_write(0);
    return out;
}

GpuFormat Texture2D::SampledFormat() const {
    return _format == TextureFormat::RGBA32 ? GpuFormat::RGBA8 : GpuFormat::RGBA32F;
}

GpuId Texture2D::GpuTexture() {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device)
        return 0;
    const void* pixels = _format == TextureFormat::RGBA32 ? static_cast<const void*>(_bytes.data())
                                                          : static_cast<const void*>(_floats.data());
    GpuId id = _gpu.Get();
    if (id == 0) {
        // Creation already takes the current pixels, so no separate upload is due.
        _gpu.Reset(device->CreateTexture(SamplingDesc(), pixels));
        _uploadPending = false;
        return _gpu.Get();
    }
    if (_uploadPending) {
        device->UploadTexture(id, SamplingDesc(), pixels);
        _uploadPending = false;
    }
    SyncSampling(id);
    return id;
}

}  // namespace daub
