// What every GL device does once its context is current, whichever system made the context. (The
// constructor and destructor live with each context, where the context's type is complete.)
#include "platform/core/Screen.h"
#include "platform/render/GLCommon.h"
#include "platform/render/GLDevice.h"

namespace daub {

// Reads what the current GL context can do into _caps and, once the device has registered itself,
// gives its size to Screen. QueryCaps runs from the device's constructor and Activate after it, so
// the capabilities are filled in before Register is called. If Register refuses, the screen size
// stays untouched.
bool GLDevice::Activate() {
    if (!Register())
        return false;
    Screen::SetSize(_width, _height);
    return true;
}

void GLDevice::QueryCaps(bool floatTargets) {
    _caps.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _caps.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool floatBuffers = gl::HasExtension("GL_EXT_color_buffer_float");
    // The caller's flag can switch float targets off even where the driver has them; the full
    // float extension also counts for half floats.
    _caps.floatColorTargets = floatTargets && floatBuffers;
    _caps.halfColorTargets =
        floatTargets && (floatBuffers || gl::HasExtension("GL_EXT_color_buffer_half_float"));
    _caps.floatLinearFilter = gl::HasExtension("GL_OES_texture_float_linear");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_caps.maxTextureSize);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &_caps.maxVertexUniformVectors);
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_VECTORS, &_caps.maxFragmentUniformVectors);
    glGetIntegerv(GL_MAX_SAMPLES, &_caps.maxSamples);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i)
        if (const auto* name =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))))
            _caps.extensions.emplace_back(name);
    for (const char* cpu : {"llvmpipe", "softpipe", "software", "Software"})
        _caps.softwareRasterizer = _caps.softwareRasterizer || _caps.renderer.find(cpu) != std::string::npos;
    // Rows are taken as tightly packed. With GL's default alignment of 4, a row of three R16F
    // texels, 6 bytes, would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

}  // namespace daub
