/*
 * Runs Dear ImGui in the game's GL context, with or without an SDL window. A frame goes from
 * BeginFrame through the caller's widgets to EndFrame, which draws them. Whether the SDL backend
 * started decides who supplies size and time: SDL, or the arguments of BeginFrame.
 */
#include "app/daub/ImGuiLayer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace daub::app {

ImGuiLayer::ImGuiLayer(SDL_Window* window) : _window(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is written beside the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    if (_window)
        _sdl = ImGui_ImplSDL2_InitForOpenGL(_window, SDL_GL_GetCurrentContext());
    // With a window both backends must have started; without one the renderer alone decides.
    _ready = ImGui_ImplOpenGL3_Init("#version 300 es") && (_sdl || !_window);
}

ImGuiLayer::~ImGuiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    if (_sdl)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiLayer::HandleEvent(const SDL_Event& event) {
    if (!_sdl)
        return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // ImGui works this flag out in NewFrame, so the answer reflects the last frame begun.
            // Keys reach ImGui as well but are never claimed.
            return ImGui::GetIO().WantCaptureMouse;
        default:
            return false;
    }
}

float ImGuiLayer::PixelScale() const {
    return ImGui::GetIO().DisplayFramebufferScale.x;
}

void ImGuiLayer::BeginFrame(int width, int height, float deltaSeconds) {
    ImGuiIO& io = ImGui::GetIO();
    if (_sdl) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
        // ImGui needs a positive time step, so a frame of zero length counts as 1/60 s.
        io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::EndFrame(std::uint32_t framebuffer) {
    ImGui::Render();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

}  // namespace daub::app
