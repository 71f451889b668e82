// Context creation for the GL device in a browser: the WebGL 2 context of the page's canvas. The browser
// shows the canvas's default framebuffer after each main-loop pass, so presenting is one blit.
#include <emscripten/html5.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/GLCommon.h"
#include "platform/render/GLDevice.h"

namespace daub {

struct GLDevice::Context {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
    std::string canvas;

    ~Context() {
        if (webgl)
            emscripten_webgl_destroy_context(webgl);
    }
};

std::unique_ptr<GLDevice> GLDevice::MakeHeadless(const HeadlessOptions&) {
    Log::Error("GraphicsDevice: a browser has no headless context; use the page's canvas");
    return nullptr;
}

std::unique_ptr<GLDevice> GLDevice::MakeWindowed(SDL_Window*) {
    Log::Error("GraphicsDevice: a browser has no SDL window; use the page's canvas");
    return nullptr;
}

void GraphicsDevice::ConfigureWindowAttributes() {}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateHeadless(const HeadlessOptions& options) {
    return GLDevice::MakeHeadless(options);
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateWindowed(SDL_Window* window) {
    return GLDevice::MakeWindowed(window);
}

std::unique_ptr<GLDevice> GLDevice::MakeForCanvas(const std::string& selector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = false;             // frames are drawn into framebuffer objects and blitted
    attributes.preserveDrawingBuffer = true;  // so that a test can read back what was shown
    auto context = std::make_unique<Context>();
    context->canvas = selector;
    context->webgl = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (context->webgl <= 0 ||
        emscripten_webgl_make_context_current(context->webgl) != EMSCRIPTEN_RESULT_SUCCESS) {
        Log::Error("GraphicsDevice: the page offers no WebGL 2 context on '" + selector + "'");
        return nullptr;
    }
    // WebGL 2 enables the float colour targets that GLES 3 drivers have as extensions only on request.
    emscripten_webgl_enable_extension(context->webgl, "EXT_color_buffer_float");
    emscripten_webgl_enable_extension(context->webgl, "EXT_color_buffer_half_float");
    emscripten_webgl_enable_extension(context->webgl, "OES_texture_float_linear");
    int width = 0, height = 0;
    emscripten_webgl_get_drawing_buffer_size(context->webgl, &width, &height);
    return std::make_unique<GLDevice>(std::move(context), width, height, true);
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateForCanvas(const std::string& selector) {
    if (Current()) {
        Log::Error("GraphicsDevice: a device exists already; one device per process");
        return nullptr;
    }
    auto device = GLDevice::MakeForCanvas(selector);
    if (!device || !device->Activate())
        return nullptr;
    return device;
}

GLDevice::GLDevice(std::unique_ptr<Context> context, int width, int height, bool floatTargets)
    : _context(std::move(context)), _width(width), _height(height) {
    QueryCaps(floatTargets);
}

GLDevice::~GLDevice() = default;

void GLDevice::Present(GpuId framebuffer, int width, int height) {
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(_context->webgl, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    _boundFramebuffer = ~0u;
    if (w != Screen::Width() || h != Screen::Height())
        Screen::SetSize(w, h);  // the next frame renders at the canvas's new size
}

void GLDevice::DrawableSize(int& width, int& height) const {
    emscripten_webgl_get_drawing_buffer_size(_context->webgl, &width, &height);
}

}  // namespace daub
