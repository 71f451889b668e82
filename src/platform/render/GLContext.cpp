// Context creation for the GL device: EGL without a surface for headless runs, SDL for windows.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/core/HeapTuning.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/GLCommon.h"
#include "platform/render/GLDevice.h"

namespace daub {

// Opens an OpenGL ES 3 context, through EGL with no surface or on an SDL window, and builds the
// GLDevice around it. CreateHeadless and CreateWindowed refuse a second device, then call a Make
// function that fills a Context, makes it current and only then constructs the device, because the
// constructor queries GL; Activate comes last. A failure on the way returns null, and the
// destructor of the half-filled Context releases just the handles that were set. Present and
// DrawableSize later branch on whether the Context holds a window.
struct GLDevice::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext egl = EGL_NO_CONTEXT;
    SDL_Window* window = nullptr;
    SDL_GLContext sdl = nullptr;

    // A context is detached from the thread before it is deleted, since one that is still current
    // is not freed until it stops being so. An EGL display whose context could not be made goes
    // through the second branch as well.
    ~Context() {
        if (sdl) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(sdl);
        }
        if (display != EGL_NO_DISPLAY) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (egl != EGL_NO_CONTEXT)
                eglDestroyContext(display, egl);
            // No eglTerminate: it unloads the driver, and leak reports about the driver's own
            // allocations could then no longer name (and suppress) it. A later device reuses the display.
            eglReleaseThread();
        }
    }
};

namespace {

// Matches whole words of a space-separated list, because a plain substring search would take a
// longer name for the one asked. Looking for "EGL_A" in "EGL_AB EGL_A", the hit at 0 is followed
// by B and passed over, while the hit at 7 ends the string and counts. A null list, which
// eglQueryString returns on failure, holds nothing.
bool HasToken(const char* list, const char* token) {
    if (!list)
        return false;
    const std::size_t n = std::strlen(token);
    for (const char* p = list; (p = std::strstr(p, token)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

// Surfaceless first (Mesa), then the first EGL device.
EGLDisplay OpenHeadlessDisplay() {
    // Asked without a display, EGL lists its client extensions, which tell what platforms can be
    // opened before a display exists.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (HasToken(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A display counts as found only once it initialises; otherwise the device platform below
        // still gets its turn.
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor))
            return d;
    }
    if (HasToken(client, "EGL_EXT_platform_device")) {
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices && queryDevices(8, devices, &count))
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor))
                    return d;
            }
    }
    return EGL_NO_DISPLAY;
}

EGLContext CreateEs3Context(EGLDisplay display) {
    // eglCreateContext makes a context for the API bound to the thread, so ES has to be chosen
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLConfig config = nullptr;
    // With the extension a context needs no config and the null one is passed on; without it a
    // config able to do ES 3 must be found.
    if (!HasToken(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0)
            return EGL_NO_CONTEXT;
    }
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

}  // namespace

std::unique_ptr<GLDevice> GLDevice::MakeHeadless(const HeadlessOptions& options) {
    auto context = std::make_unique<Context>();
    context->display = OpenHeadlessDisplay();
    if (context->display == EGL_NO_DISPLAY) {
        Log::Error("GraphicsDevice: no headless EGL display (surfaceless or device platform)");
        return nullptr;
    }
    // Checked before the context is made, because eglMakeCurrent below passes no surfaces and
    // needs this extension to do so.
    if (!HasToken(eglQueryString(context->display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        Log::Error("GraphicsDevice: the EGL display cannot make a context current without a surface");
        return nullptr;
    }
    context->egl = CreateEs3Context(context->display);
    if (context->egl == EGL_NO_CONTEXT ||
        !eglMakeCurrent(context->display, EGL_NO_SURFACE, EGL_NO_SURFACE, context->egl)) {
        Log::Error("GraphicsDevice: cannot create an OpenGL ES 3 context (EGL error " +
                   std::to_string(eglGetError()) + ")");
        return nullptr;
    }
    return std::make_unique<GLDevice>(std::move(context), options.width, options.height,
                                      options.floatTargets);
}

std::unique_ptr<GLDevice> GLDevice::MakeWindowed(SDL_Window* window) {
    if (!window) {
        Log::Error("GraphicsDevice: CreateWindowed needs a window");
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->window = window;
    context->sdl = SDL_GL_CreateContext(window);
    if (!context->sdl || SDL_GL_MakeCurrent(window, context->sdl) != 0) {
        Log::Error(std::string("GraphicsDevice: cannot create the window's GL context: ") + SDL_GetError());
        return nullptr;
    }
    int width = 0, height = 0;
    // The drawable is measured in pixels, which on a high-density display can be more than the
    // window's size.
    SDL_GL_GetDrawableSize(window, &width, &height);
    return std::make_unique<GLDevice>(std::move(context), width, height, true);
}

// SDL uses these attributes when it creates a window and its context, so they have to be set
// before the window is made.
void GraphicsDevice::ConfigureWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateHeadless(const HeadlessOptions& options) {
    if (Current()) {
        Log::Error("GraphicsDevice: a device exists already; one device per process");
        return nullptr;
    }
    KeepFreedMemoryForReuse();
    auto device = GLDevice::MakeHeadless(options);
    if (!device || !device->Activate())
        return nullptr;
    return device;
}

std::unique_ptr<GLDevice> GLDevice::MakeForCanvas(const std::string& selector) {
    Log::Error("GraphicsDevice: no page canvas '" + selector + "' outside a browser");
    return nullptr;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateForCanvas(const std::string& selector) {
    return GLDevice::MakeForCanvas(selector);
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateWindowed(SDL_Window* window) {
    if (Current()) {
        Log::Error("GraphicsDevice: a device exists already; one device per process");
        return nullptr;
    }
    KeepFreedMemoryForReuse();
    auto device = GLDevice::MakeWindowed(window);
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
    if (!_context->window) {
        // A window's swap hands the frame to the driver; headless, nothing else would. Without it the
        // software rasterizer's threads kept what every frame's freed textures held: the heap grew level
        // after level (1.5 GiB after ten levels at 540x960).
        glFlush();
        return;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_context->window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes are copied pixel for pixel; a 960x540 frame shown in a 1920x1080 window is
    // stretched with linear filtering.
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    // The blit left the window's framebuffer bound behind the cached id. The value ~0u marks that
    // no target of the device is bound, and FinishFramebuffer and CopyColor bind 0 when they see
    // it.
    _boundFramebuffer = ~0u;
    SDL_GL_SwapWindow(_context->window);
    if (w != Screen::Width() || h != Screen::Height())
        Screen::SetSize(w, h);  // the next frame renders at the window's new size
}

// A window is asked each time since it can be resized; headless, the size given at creation holds.
void GLDevice::DrawableSize(int& width, int& height) const {
    if (_context->window) {
        SDL_GL_GetDrawableSize(_context->window, &width, &height);
        return;
    }
    width = _width;
    height = _height;
}

}  // namespace daub
