#pragma once
// Immediate rendering services: running command buffers, blits, reading pixels back, and the
// up-front compile of every shader program.
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/CommandBuffer.h"

namespace daub {

class Graphics {
public:
    // Runs the buffer now: inside a render pass against that camera; elsewhere against the screen
    // with the main camera's view (or none).
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                     std::shared_ptr<Material> material = nullptr, int pass = -1);
    // Reads a rectangle of the texture (depth-only textures give depth in r), bottom row first.
    // False without a GL device or for a rectangle outside the texture.
    static bool ReadPixels(RenderTexture& source, const RectInt& rect, std::vector<Color>& out);
    // Compiles and links every shader program under <content>/shaders; the scene loader calls it
    // when a scene loads so that no program is compiled on the frame that first draws with it.
    // Returns how many passes failed to compile.
    static int PrewarmShaders();
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
};

}  // namespace daub
