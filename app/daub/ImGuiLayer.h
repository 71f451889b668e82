#pragma once
// Dear ImGui on the game's OpenGL ES 3 context: its context, the SDL window's input when there is a window,
// and its GLES 3 renderer drawing into a framebuffer of the game (the screen target, before it is shown).
// The only file of the runner that sees GL.
#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace daub::app {

class ImGuiLayer {
public:
    // Needs the context current; `window` may be null (headless: no input, sizes given per frame).
    explicit ImGuiLayer(SDL_Window* window);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    bool Ready() const { return _ready; }
    // True when the event is the pointer's and the interface is under it.
    bool HandleEvent(const SDL_Event& event);
    // Pixels per ImGui unit (a high-density window has more than one).
    float PixelScale() const;

    void BeginFrame(int width, int height, float deltaSeconds);
    // Draws the frame into `framebuffer` and binds back what was bound.
    void EndFrame(std::uint32_t framebuffer);

private:
    SDL_Window* _window;
    bool _ready = false;
    bool _sdl = false;
};

}  // namespace daub::app
