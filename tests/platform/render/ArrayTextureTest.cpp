// Vector and float arrays beyond the fragment uniform limit reach shaders as data textures.
#include <array>

#include "RenderFixture.h"
#include "platform/render/Texture2D.h"

namespace daub::testing {
namespace {

// Writes entry _Index of both arrays: the vector's x, y and the float in b.
constexpr const char* kReadArrays = R"(@shader Test/ReadArrays
@ztest Always
@zwrite Off
@cull Off
@pass Read
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _Points;
uniform sampler2D _Radii;
uniform int _Index;
out vec4 o_Color;
void main() {
    vec4 p = texelFetch(_Points, ivec2(_Index, 0), 0);
    o_Color = vec4(p.x, p.y, texelFetch(_Radii, ivec2(_Index, 0), 0).r, 1.0);
}
)";

// Each test sends the arrays to the material itself, since SetUp only fills them. The shader shows
// one entry per draw, chosen by _Index, so a test checks a long array by drawing several times.
class ArrayTextureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        material = std::make_shared<Material>(Shader::FromSource(kReadArrays, "arrays.shader"));
        for (int i = 0; i < 256; ++i) {
            // x rises and y falls by 1/255 a step, so no two entries are alike and a read of the
            // wrong entry shows in both channels. Entry 40 holds 40/255 and 215/255.
            points[static_cast<std::size_t>(i)] = Vector4(i / 255.0f, 1.0f - i / 255.0f, 0.0f, 0.0f);
            // Repeats every seven entries between 0 and 1: entry 40 has 40 % 7 = 5, so 5/6.
            radii[static_cast<std::size_t>(i)] = (i % 7) / 6.0f;
        }
    }
    // The shader's colour depends only on _Index, so all texels of the small target are alike and
    // texel 5 (column 1, row 1) stands for them. The index stays set on the material after the
    // call.
    Color ReadEntry(int index) {
        material->SetInt("_Index", index);
        auto target = std::make_shared<RenderTexture>(4, 4);
        Graphics::Blit(nullptr, target, material);
        return ReadAll(*target)[5];
    }
    std::shared_ptr<Material> material;
    std::array<Vector4, 256> points{};
    std::array<float, 256> radii{};
};

TEST_F(ArrayTextureTest, EveryEntryOfLongArraysReachesTheShader) {
    material->SetVectorArray("_Points", points);
    material->SetFloatArray("_Radii", radii);
    // The first and last entries and two between them. For 13 the float is 6/6, for 200 it is 4/6
    // and for 255 it is 3/6.
    for (int index : {0, 13, 200, 255}) {
        const Color expected(index / 255.0f, 1.0f - index / 255.0f, (index % 7) / 6.0f, 1.0f);
        EXPECT_TRUE(Near(ReadEntry(index), expected)) << index << ": " << ToString(ReadEntry(index));
    }
}

TEST_F(ArrayTextureTest, ChangedValuesAndAShorterArrayReachTheNextDraw) {
    material->SetVectorArray("_Points", points);
    material->SetFloatArray("_Radii", radii);
    EXPECT_TRUE(Near(ReadEntry(40), Color(40 / 255.0f, 215 / 255.0f, 5 / 6.0f, 1)));
    points[40] = Vector4(0.25f, 0.75f, 0, 0);
    material->SetVectorArray("_Points", points);
    EXPECT_TRUE(Near(ReadEntry(40), Color(0.25f, 0.75f, 5 / 6.0f, 1))) << ToString(ReadEntry(40));
    // Three floats take the place of 256. Entry 1 was 1/6 before and is 0.125 now, while _Points
    // still gives 1/255 and 254/255 there because only its entry 40 was edited.
    const std::array<float, 3> shorter{0.5f, 0.125f, 1.0f};
    material->SetFloatArray("_Radii", shorter);
    EXPECT_TRUE(Near(ReadEntry(1), Color(1 / 255.0f, 254 / 255.0f, 0.125f, 1))) << ToString(ReadEntry(1));
}

TEST_F(ArrayTextureTest, ABlockArrayOverridesTheMaterialsAndATextureOfTheNameWins) {
    material->SetVectorArray("_Points", points);
    material->SetFloatArray("_Radii", radii);
    Camera& camera = MakeCamera({0, 0, -4});
    (void)camera;
    MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(10), material, {0, 0, 0});
    MaterialPropertyBlock block;
    std::array<float, 256> other{};
    other.fill(0.5f);
    block.SetFloatArray(Shader::PropertyToID("_Radii"), other);
    quad.SetPropertyBlock(block);
    material->SetInt("_Index", 3);
    Step();
    EXPECT_TRUE(Near(ScreenPixel(kWidth / 2, kHeight / 2), Color(3 / 255.0f, 252 / 255.0f, 0.5f, 1)))
        << ToString(ScreenPixel(kWidth / 2, kHeight / 2));

    // 256 by 1 texels, so texelFetch at (_Index, 0) stays within the texture just as it does for
    // an array.
    auto texture = std::make_shared<Texture2D>(256, 1);
    for (int i = 0; i < 256; ++i)
        texture->SetPixel(i, 0, Color(0.0f, 0.0f, 0.0f, 1.0f));
    material->SetTexture("_Points", texture);
    // One texture is set by name and the other by property id, which covers both ways of setting
    // it.
    material->SetTexture(Shader::PropertyToID("_Radii"), texture);
    // Takes the block off so that its _Radii array no longer stands before the material's own
    // values.
    quad.SetPropertyBlock(nullptr);
    Step();
    EXPECT_TRUE(Near(ScreenPixel(kWidth / 2, kHeight / 2), Color(0, 0, 0, 1)))
        << ToString(ScreenPixel(kWidth / 2, kHeight / 2));
}

}  // namespace
}  // namespace daub::testing
