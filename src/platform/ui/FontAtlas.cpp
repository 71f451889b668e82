/*
 * Hands out blocks of a fixed-width bitmap that grows downwards in memory by whole strips, each
 * with a packer of its own. Allocate tries the strips from the oldest on and has Grow add one when
 * none has room.
 */
#include <algorithm>

#include "platform/ui/Font.h"

#include <stb/stb_rect_pack.h>

namespace daub {

// The packer keeps pointers into its own nodes, so a strip never moves once made.
struct FontAtlas::Strip {
    int top = 0;
    stbrp_context context{};
    std::vector<stbrp_node> nodes;

    // With a node for each column stb_rect_pack need not round widths up.
    Strip(int firstRow, int rows) : top(firstRow), nodes(FontAtlas::kWidth) {
        stbrp_init_target(&context, FontAtlas::kWidth, rows, nodes.data(), static_cast<int>(nodes.size()));
    }
};

FontAtlas::FontAtlas() : _alpha(static_cast<std::size_t>(kWidth) * kStartHeight, 0) {
    _strips.push_back(std::make_unique<Strip>(0, kStartHeight));
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::Grow() {
    if (_height >= kMaxHeight)
        return false;
    // Doubles the height: 256, 512, 1024, 2048, 4096. The largest strip therefore has 2048 rows.
    const int added = std::min(_height, kMaxHeight - _height);
    _strips.push_back(std::make_unique<Strip>(_height, added));
    _height += added;
    // Rows are appended, so old texels keep their coordinates, but pointers from Texel become
    // invalid.
    _alpha.resize(static_cast<std::size_t>(kWidth) * _height, 0);
    Touch();
    return true;
}

bool FontAtlas::Allocate(int width, int height, int& x, int& y) {
    // A block taller than the largest strip could never fit and would only make the atlas grow in
    // vain.
    if (width <= 0 || height <= 0 || width > kWidth || height > kMaxHeight / 2)
        return false;
    for (;;) {
        for (auto& strip : _strips) {
            stbrp_rect rect{};
            rect.w = width;
            rect.h = height;
            if (stbrp_pack_rects(&strip->context, &rect, 1) && rect.was_packed) {
                x = rect.x;
                y = strip->top + rect.y;
                return true;
            }
        }
        if (!Grow())
            return false;
    }
}

}  // namespace daub
