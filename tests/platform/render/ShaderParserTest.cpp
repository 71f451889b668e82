/*
 * Checks the shader text parser without a graphics device: one full text whose parsed result is
 * examined in detail, a table of faulty texts with their exact messages, and the quick name
 * lookup. Parsing takes a text and a file name, fills a declaration and returns true, or returns
 * false with a message that starts with file and line. Those line numbers count from the first
 * line of the text, so adding or removing a line in a test text shifts the expected values.
 */
#include <gtest/gtest.h>

#include "platform/render/ShaderParser.h"

namespace daub {
namespace {

TEST(ShaderParserTest, ReadsNameQueuePropertiesSharedAndPassStateAndSections) {
    // The passes are deliberately different. The first sets blending and culling and the second
    // does not, which shows what is shared and what belongs to one pass.
    const std::string text = R"(// a comment before the header
@shader Test/Full
@queue Transparent+5
@property _Color color 1 0.5 0 1
@property _Count int 3
@property _Tex texture black
@property _M matrix
@zwrite Off
@glsl
float Shared() { return 1.0; }
@pass First
@tag Forward
@blend SrcAlpha OneMinusSrcAlpha One Zero
@cull Front
@vertex
void main() {}
@fragment
void main() {}
@pass Second
@ztest Always
@extension GL_EXT_a
@colormask 0
@offset -1 -2
@vertex
void main() {}
@fragment
void main() {}
)";
    ShaderDecl d;
    std::string error;
    ASSERT_TRUE(ParseShader(text, "full.shader", d, error)) << error;
    EXPECT_EQ(d.name, "Test/Full");
    // Transparent stands for 3000, and the +5 is added to it.
    EXPECT_EQ(d.queue, 3005);
    ASSERT_EQ(d.properties.size(), 4u);
    EXPECT_EQ(d.properties[0].kind, ShaderPropertyKind::Color);
    EXPECT_EQ(d.properties[0].value, Vector4(1, 0.5f, 0, 1));
    // Number defaults are stored in the vector's first component, an int as a float.
    EXPECT_EQ(d.properties[1].value.x, 3.0f);
    EXPECT_EQ(d.properties[2].texture, "black");
    EXPECT_EQ(d.common.firstLine, 10);
    EXPECT_EQ(d.common.text, "float Shared() { return 1.0; }\n");
    ASSERT_EQ(d.passes.size(), 2u);
    const RenderState& a = d.passes[0].state;
    EXPECT_EQ(d.passes[0].tag, "Forward");
    EXPECT_TRUE(a.blend);
    EXPECT_EQ(a.srcColor, BlendFactor::SrcAlpha);
    // With four factors, the first two are for colour and the last two for alpha, so this is the
    // fourth one, Zero. All four differ so that a mix-up would show.
    EXPECT_EQ(a.dstAlpha, BlendFactor::Zero);
    EXPECT_EQ(a.cull, CullMode::Front);
    EXPECT_FALSE(a.depthWrite);  // shared state before the first pass
    EXPECT_EQ(d.passes[0].vertex.firstLine, 16);
    EXPECT_EQ(d.passes[0].fragment.firstLine, 18);
    const RenderState& b = d.passes[1].state;
    // A pass without @tag gets this default.
    EXPECT_EQ(d.passes[1].tag, "Unlit");
    EXPECT_TRUE(d.passes[0].extensions.empty());
    EXPECT_EQ(d.passes[1].extensions, std::vector<std::string>{"GL_EXT_a"});
    // Blending set in the first pass must not leak into the second. The @zwrite Off written before
    // both passes still applies to it, and culling returns to Back.
    EXPECT_FALSE(b.blend);
    EXPECT_FALSE(b.depthWrite);
    EXPECT_EQ(b.depthTest, CompareFunction::Always);
    // A colour mask of 0 switches colour output off.
    EXPECT_FALSE(b.colorWrite);
    EXPECT_EQ(b.offsetFactor, -1.0f);
    EXPECT_EQ(b.offsetUnits, -2.0f);
    EXPECT_EQ(b.cull, CullMode::Back);
}

// Each text has one mistake, and the whole message is compared, including the line. Changing any
// wording in the parser means changing it here too.
TEST(ShaderParserTest, MalformedHeadersNameTheFileAndLine) {
    // A valid pass of five lines. Placed after a faulty header line, it makes sure that the header
    // is the only thing wrong.
    const std::string pass = "@pass P\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n";
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {pass, "x.shader:5: no @shader name"},
        {"@shader A\n", "x.shader:1: no @pass"},
        {"@shader A B\n" + pass, "x.shader:1: @shader needs one name without spaces"},
        {"@shader A\n@queue Later\n" + pass,
         "x.shader:2: @queue needs Background, Geometry, AlphaTest, Transparent, Overlay or a number"},
        {"@shader A\nvoid f();\n" + pass, "x.shader:2: GLSL outside a @glsl, @vertex or @fragment section"},
        {"@shader A\n@vertex\n", "x.shader:2: @vertex outside a @pass"},
        {"@shader A\n@pass P\n@vertex\nx\n@vertex\n", "x.shader:5: second @vertex in pass 'P'"},
        {"@shader A\n@blend One\n" + pass, "x.shader:2: @blend needs Off or two (or four) blend factors"},
        {"@shader A\n@blend One Twice\n" + pass,
         "x.shader:2: @blend needs Off or two (or four) blend factors"},
        {"@shader A\n@zwrite Maybe\n" + pass, "x.shader:2: @zwrite needs On or Off"},
        {"@shader A\n@cull Sideways\n" + pass, "x.shader:2: @cull needs Back, Front or Off"},
        {"@shader A\n@property _C colour\n" + pass,
         "x.shader:2: @property kind must be float, int, color, vector, matrix or texture"},
        {"@shader A\n@property _C color 1 1\n" + pass, "x.shader:2: @property _C needs 4 default value(s)"},
        {"@shader A\n@property _F float x\n" + pass, "x.shader:2: @property _F: 'x' is not a number"},
        {"@shader A\n@property _T texture pink\n" + pass,
         "x.shader:2: texture default must be white, black, gray or clear"},
        {"@shader A\n@stencil On\n" + pass, "x.shader:2: unknown directive @stencil"},
        {"@shader A\n@tag Forward\n" + pass, "x.shader:2: @tag needs one value, inside a @pass"},
        {"@shader A\n@extension GL_EXT_x\n" + pass,
         "x.shader:2: @extension needs one extension name, inside a @pass"},
        {"@shader A\n@pass P\n@extension\n",
         "x.shader:3: @extension needs one extension name, inside a @pass"},
        {"@shader A\n@pass P\n@vertex\nvoid main(){}\n",
         "x.shader:4: pass 'P' needs a @vertex and a @fragment section"},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so nothing parsed or reported earlier can affect the result.
        ShaderDecl d;
        std::string error;
        EXPECT_FALSE(ParseShader(c.text, "x.shader", d, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The lookup skips the comment and stops at the name, so the unknown directive after it does no
// harm. A text without @shader gives an empty name rather than an error.
TEST(ShaderParserTest, PeekFindsTheNameWithoutParsing) {
    EXPECT_EQ(PeekShaderName("// x\n@shader Daub/Lit\n@garbage"), "Daub/Lit");
    EXPECT_EQ(PeekShaderName("@pass P\n"), "");
}

}  // namespace
}  // namespace daub
