// GL programs and draw calls.
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GLCommon.h"
#include "platform/render/GLDevice.h"

namespace daub {

namespace {

// Turns shader sources into linked programs with a list of their uniforms, and issues indexed
// triangle draws with them. CreateProgram compiles both stages, links them and reflects the
// uniforms; the locations and types found there are what a draw call's uniform values refer to.
// Draw applies the render state first, then the program, its uniforms, the textures and the vertex
// streams, and last the index buffer. ApplyState remembers the last state it set and skips equal
// ones, so code that changes the same GL state elsewhere has to clear _stateKnown, as Clear does.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Returns 0 on failure with the shader already deleted. The log is then never empty, so the caller
// has something to show even if the driver gave no text.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = ShaderLog(shader);
        if (log.empty())
            log = "compilation failed";
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GpuUniformType UniformType(GLenum type) {
    switch (type) {
        case GL_FLOAT:
            return GpuUniformType::Float;
        case GL_FLOAT_VEC2:
            return GpuUniformType::Vec2;
        case GL_FLOAT_VEC3:
            return GpuUniformType::Vec3;
        case GL_FLOAT_VEC4:
            return GpuUniformType::Vec4;
        case GL_FLOAT_MAT3:
            return GpuUniformType::Mat3;
        case GL_FLOAT_MAT4:
            return GpuUniformType::Mat4;
        case GL_INT:
        // Booleans can be set through glUniform1iv, so they need no type of their own.
        case GL_BOOL:
            return GpuUniformType::Int;
        case GL_SAMPLER_2D:
        // Shadow samplers share the plain sampler's type because both are set with a texture
        // unit's index.
        case GL_SAMPLER_2D_SHADOW:
            return GpuUniformType::Sampler2D;
        default:
            return GpuUniformType::Other;
    }
}

std::vector<GpuUniformInfo> Reflect(GLuint program) {
    GLint count = 0, maxName = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxName);
    std::vector<GpuUniformInfo> out;
    // The extra character keeps the buffer non-empty even for a program without active uniforms,
    // where the longest name is 0.
    std::string name(static_cast<std::size_t>(maxName + 1), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), maxName + 1, &length, &size, &type, name.data());
        GpuUniformInfo info;
        info.name.assign(name.data(), static_cast<std::size_t>(length));
        info.location = glGetUniformLocation(program, info.name.c_str());
        // GL reports an array under its first element's name: "weights[0]" is stored as "weights",
        // with the element count in arraySize. The location was looked up beforehand with the name
        // as GL gave it.
        if (info.name.size() > 3 && info.name.ends_with("[0]"))
            info.name.resize(info.name.size() - 3);
        info.type = UniformType(type);
        info.arraySize = size;
        // Uniforms inside a uniform block have location -1 and cannot be set with glUniform calls,
        // so they are left out.
        if (info.location >= 0)
            out.push_back(std::move(info));
    }
    return out;
}

GLenum Factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value outside the enumeration; the same holds for the returns that end Op
    // and Compare.
    return GL_ONE;
}

GLenum Op(BlendOp op) {
    switch (op) {
        case BlendOp::Add:
            return GL_FUNC_ADD;
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::ReverseSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum Compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
            return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

// Sets one uniform on the program in use, so glUseProgram has to come first. The count is in
// elements, not floats: two Mat4 values take 32 floats. Matrices are passed untransposed, which GL
// reads as column-major.
void Upload(const GpuUniformValue& u, std::vector<GLint>& ints) {
    switch (u.type) {
        case GpuUniformType::Float:
            glUniform1fv(u.location, u.count, u.data);
            break;
        case GpuUniformType::Vec2:
            glUniform2fv(u.location, u.count, u.data);
            break;
        case GpuUniformType::Vec3:
            glUniform3fv(u.location, u.count, u.data);
            break;
        case GpuUniformType::Vec4:
            glUniform4fv(u.location, u.count, u.data);
            break;
        case GpuUniformType::Mat3:
            glUniformMatrix3fv(u.location, u.count, GL_FALSE, u.data);
            break;
        case GpuUniformType::Mat4:
            glUniformMatrix4fv(u.location, u.count, GL_FALSE, u.data);
            break;
        case GpuUniformType::Int:
        case GpuUniformType::Sampler2D:
            ints.resize(static_cast<std::size_t>(u.count));
            // Values arrive as floats even for integers and samplers, while GL wants integers
            // here. The cast drops any fraction, and the scratch vector keeps its capacity from
            // one uniform to the next.
            for (int i = 0; i < u.count; ++i)
                ints[static_cast<std::size_t>(i)] = static_cast<GLint>(u.data[i]);
            glUniform1iv(u.location, u.count, ints.data());
            break;
        case GpuUniformType::Other:
            break;
    }
}

}  // namespace

GpuProgramResult GLDevice::CreateProgram(const std::string& vertex, const std::string& fragment) {
    GpuProgramResult result;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, result.vertexLog);
    // The fragment stage is compiled even when the vertex stage failed, so that one attempt
    // reports the errors of both.
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, result.fragmentLog);
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return result;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so this is
    // right whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        result.linkLog.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, result.linkLog.data());
        result.linkLog.resize(std::char_traits<char>::length(result.linkLog.c_str()));
        if (result.linkLog.empty())
            result.linkLog = "link failed";
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    result.ok = true;
    result.uniforms = Reflect(program);
    // Counted only on success, since a failed result carries no program for DestroyProgram to
    // count down again.
    ++_stats.programs;
    return result;
}

void GLDevice::DestroyProgram(GpuId program) {
    if (program == 0)
        return;
    glDeleteProgram(program);
    --_stats.programs;
}

// Brings GL to the wanted state, doing nothing when the cached copy is known to match it.
void GLDevice::ApplyState(const RenderState& s) {
    if (_stateKnown && s == _state)
        return;
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(Factor(s.srcColor), Factor(s.dstColor), Factor(s.srcAlpha), Factor(s.dstAlpha));
        // Colour and alpha have separate factors but share one equation. Min and Max ignore the
        // factors.
        glBlendEquation(Op(s.blendOp));
    } else {
        glDisable(GL_BLEND);
    }
    // Depth testing off would also stop depth writes; Always keeps them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(Compare(s.depthTest));
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    glFrontFace(GL_CW);  // front faces wind clockwise on screen
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    const GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    if (s.offsetFactor != 0.0f || s.offsetUnits != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(s.offsetFactor, s.offsetUnits);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Recorded once all the calls above are made, so that the next equal state can be skipped.
    _state = s;
    _stateKnown = true;
}

// Calls without a program, an index buffer or indices are dropped and not counted.
void GLDevice::Draw(const GpuDrawCall& call) {
    const GpuGeometry& g = call.geometry;
    if (!call.program || g.indexCount <= 0 || !g.indexBuffer)
        return;
    ApplyState(call.state);
    glUseProgram(call.program);
    static thread_local std::vector<GLint> ints;
    for (int i = 0; i < call.uniformCount; ++i)
        Upload(call.uniforms[i], ints);
    for (int unit = 0; unit < call.textureCount; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, call.textures[unit]);
    }
    // Leaves unit 0 active, so that a later glBindTexture, such as the one in UploadTexture,
    // changes that unit; the next draw binds its own textures again.
    glActiveTexture(GL_TEXTURE0);

    bool used[VertexLocation::Count] = {};
    for (int s = 0; s < g.streamCount; ++s) {
        const GpuVertexStream& stream = g.streams[s];
        // glVertexAttribPointer captures the buffer bound at the time of the call, so each stream
        // is bound before its attributes are described.
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
        for (int a = 0; a < stream.attributeCount; ++a) {
            const GpuVertexAttribute& attr = stream.attributes[a];
            const auto location = static_cast<GLuint>(attr.location);
            glEnableVertexAttribArray(location);
            // Byte attributes are normalised, so 255 reaches the shader as 1.0. The offset counts
            // bytes from the start of the bound buffer, though GL takes it as a pointer.
            glVertexAttribPointer(location, attr.components,
                                  attr.normalizedBytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                                  attr.normalizedBytes ? GL_TRUE : GL_FALSE, stream.stride,
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attr.offset)));
            used[attr.location] = true;
        }
    }
    // Missing attributes read constants: no normal, zero UVs, white.
    for (int location = 0; location < VertexLocation::Count; ++location) {
        if (used[location])
            continue;
        // An array enabled by an earlier draw stays enabled, and would feed this one from that
        // draw's buffer.
        glDisableVertexAttribArray(static_cast<GLuint>(location));
        // Gives colour (1, 1, 1, 1), position (0, 0, 0, 1) and the other locations four zeros.
        const float w = location == VertexLocation::Color ? 1.0f : 0.0f;
        glVertexAttrib4f(static_cast<GLuint>(location), w, w, w,
                         location == VertexLocation::Position ? 1.0f : w);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    // Indices are 32 bits wide, so a start at index 6 becomes a byte offset of 24.
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(g.indexStart) * 4u));
    ++_stats.drawCalls;
}

}  // namespace daub
