/*
 * Draws an ImGui panel and the route's lines over the screen and decides which pointer events the
 * game must not see. The constructor registers Draw with the RenderSystem; Draw opens an ImGui
 * frame, lets DrawRoute and Panel fill it and closes it onto the screen target. Panel stores the
 * rectangle it was drawn at and HandleEvent tests presses against it, so input works with the
 * state of the last drawn frame. Pause and time scale go through the TimeControls passed in.
 */
#include "app/daub/DebugOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/daub/ImGuiLayer.h"
#include "app/daub/RouteGizmos.h"
#include "app/daub/TimeControls.h"
#include "diagnostics/FPS_MeasureTool.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "route/Waypoint.h"
#include "route/WaypointsHandler.h"

namespace daub::app {

namespace {

ImU32 TrajectoryColor(TrajectoryType type) {
    switch (type) {
        case TrajectoryType::BezierCurve:
            return IM_COL32(80, 220, 255, 255);
        case TrajectoryType::JumpCurve:
            return IM_COL32(255, 150, 40, 255);
        case TrajectoryType::Direct:
            break;
    }
    return IM_COL32(255, 255, 255, 255);
}

// Labels other than the three tested here get the yellow that the panel's legend shows as stop.
ImU32 ThresholdColor(const std::string& label) {
    if (label == "turn")
        return IM_COL32(120, 255, 120, 255);
    if (label == "turned")
        return IM_COL32(40, 160, 40, 255);
    if (label == "fight")
        return IM_COL32(255, 80, 80, 255);
    return IM_COL32(255, 230, 60, 255);
}

// Screen pixels (origin bottom left) to ImGui's units (origin top left); false behind the camera.
bool Project(const Camera& camera, const Vector3& world, float pixelScale, ImVec2& out) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    if (p.z <= camera.NearClipPlane())
        return false;
    // With a height of 720 and a scale of 2, a point at pixel (100, 700) comes out at (50, 10).
    out = ImVec2(p.x / pixelScale, (static_cast<float>(camera.PixelHeight()) - p.y) / pixelScale);
    return true;
}

struct FrameRates {
    int now = 0, average = 0, low1 = 0, low5 = 0;
};

FrameRates ReadFrameRates(FPS_MeasureTool* tool) {
    FrameRates rates;
    const float frame = Time::UnscaledDeltaTime();
    // Rounded to the nearest whole rate: 0.0167 s gives 59.88, shown as 60. A frame of no length
    // shows 0 instead of dividing by zero.
    rates.now = frame > 0.0f ? static_cast<int>(1.0f / frame + 0.5f) : 0;
    if (!tool || tool->Readings().empty())
        return rates;
    // Sorted from slowest to fastest on a copy, so the 1% and 5% marks fall among the low rates
    // and the tool keeps its own order.
    std::vector<int> sorted = tool->Readings();
    std::sort(sorted.begin(), sorted.end());
    rates.average = FPS_MeasureTool::Average(sorted);
    rates.low1 = static_cast<int>(FPS_MeasureTool::Percentile(sorted, 0.01));
    rates.low5 = static_cast<int>(FPS_MeasureTool::Percentile(sorted, 0.05));
    return rates;
}

}  // namespace

DebugOverlay::DebugOverlay(Engine& engine, SDL_Window* window, TimeControls& time)
    : _engine(engine), _window(window), _time(time) {
    // The callback holds this object's address, which is why the destructor has to take it out
    // again.
    _overlay = engine.Service<RenderSystem>().AddOverlay(kOverlayOrder, [this](CommandBuffer&) { Draw(); });
}

DebugOverlay::~DebugOverlay() {
    if (auto* render = _engine.FindService<RenderSystem>())
        render->RemoveOverlay(_overlay);
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
    // A hidden overlay takes nothing, and dropping the press here keeps an old one from counting
    // when the panel is shown again.
    if (!_visible || !_layer) {
        _ownsPress = false;
        return false;
    }
    const bool taken = _layer->HandleEvent(event);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN: {
            // The panel's place from the last frame: ImGui's own answer lags a frame behind a fresh pointer.
            float x = 0.0f, y = 0.0f;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                x = static_cast<float>(event.button.x);
                y = static_cast<float>(event.button.y);
            } else {
                // SDL gives a finger's place as a fraction of the window: 0.25 in a window 1280
                // wide is x = 320, which can be compared with the panel's corners.
                int w = 0, h = 0;
                SDL_GetWindowSize(_window, &w, &h);
                x = event.tfinger.x * static_cast<float>(w);
                y = event.tfinger.y * static_cast<float>(h);
            }
            // Before the first Panel call the rectangle ends at -1, short of its start at 0, so no
            // press falls inside it.
            const bool onPanel =
                x >= _panelMin[0] && y >= _panelMin[1] && x <= _panelMax[0] && y <= _panelMax[1];
            // A second press during an owned one must not give the ownership up.
            if (!_ownsPress)
                _ownsPress = taken || onPanel;
            return _ownsPress;
        }
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP: {
            // A press that began on the panel ends there, wherever the pointer is let go.
            const bool owned = _ownsPress;
            _ownsPress = false;
            return owned || taken;
        }
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            // Moves follow the press and not ImGui's answer, so a drag begun in the game goes on
            // across the panel.
            return _ownsPress;
        default:
            return taken;
    }
}

void DebugOverlay::Draw() {
    if (!_visible || _failed)
        return;
    // Made on first show: a run that never shows the overlay never touches ImGui.
    if (!_layer) {
        _layer = std::make_unique<ImGuiLayer>(_window);
        if (!_layer->Ready()) {
            Log::Error("DebugOverlay: Dear ImGui could not start on this OpenGL ES context");
            _layer.reset();
            // Remembered so that the start is not tried, and the error not logged, again at the
            // next frame.
            _failed = true;
            return;
        }
    }
    // The average and low rates in the panel need readings, so the measurement is started here if
    // it is not running.
    if (FPS_MeasureTool* tool = FPS_MeasureTool::Instance(); tool && !tool->IsMeasuring())
        tool->StartMeasurement();
    auto screen = _engine.Service<RenderSystem>().ScreenTarget();
    // The ImGui calls in DrawRoute and Panel must fall between BeginFrame and EndFrame.
    _layer->BeginFrame(screen->Width(), screen->Height(), Time::UnscaledDeltaTime());
    if (_drawRoute)
        DrawRoute(_layer->PixelScale());
    Panel();
    _layer->EndFrame(screen->GpuFramebuffer());
}

void DebugOverlay::Panel() {
    // Applies to the first showing, so a panel the user has dragged stays where it was put.
    ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Daub debug (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);

    const FrameRates rates = ReadFrameRates(FPS_MeasureTool::Instance());
    ImGui::Text("FPS %d   avg %d   1%% %d   5%% %d", rates.now, rates.average, rates.low1, rates.low5);
    const LevelManager* manager = LevelManager::Instance();
    Scene& scene = SceneManager::GetActiveScene();
    ImGui::Text("level %d (%s)   frame %llu   %.1f s", manager ? manager->CurrentLevel() : 0,
                scene.Name().c_str(), static_cast<unsigned long long>(Time::FrameCount()),
                static_cast<double>(Time::GameTime()));

    // ImGui writes into this copy, and the controls are told when the box changes. Reading it anew
    // at each draw keeps the box right after a pause from elsewhere.
    bool paused = _time.Paused();
    if (ImGui::Checkbox("Pause (P)", &paused))
        _time.SetPaused(paused);
    float scale = _time.Scale();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 3.0f, "%.2f"))
        _time.SetScale(scale);
    ImGui::SameLine();
    if (ImGui::SmallButton("1x"))
        _time.SetScale(1.0f);

    if (const WaypointsHandler* runner = FindObjectOfType<WaypointsHandler>()) {
        const Waypoint* at = runner->CurrentWaypoint();
        ImGui::Text("route: %s, %.0f%% of the segment left, %s", at ? at->Name().c_str() : "-",
                    static_cast<double>(runner->RemainingFraction() * 100.0f),
                    runner->EnableMovement() ? "moving" : "waiting");
    }
    ImGui::Checkbox("Draw the route", &_drawRoute);
    if (_drawRoute) {
        // The legend repeats the colors of ThresholdColor as fractions, 120 / 255 being 0.47;
        // change the two together.
        ImGui::TextColored(ImVec4(0.47f, 1.0f, 0.47f, 1.0f), "turn");
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(0.16f, 0.63f, 0.16f, 1.0f), "turned");
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.31f, 0.31f, 1.0f), "fight");
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.9f, 0.24f, 1.0f), "stop");
    }
    // Has to be read before End, while this window is still ImGui's current one.
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    _panelMin[0] = pos.x;
    _panelMin[1] = pos.y;
    _panelMax[0] = pos.x + size.x;
    _panelMax[1] = pos.y + size.y;
    ImGui::End();
}

void DebugOverlay::DrawRoute(float pixelScale) {
    const Camera* camera = Camera::Main();
    if (!camera)
        return;
    // The background list lies under the ImGui windows, so the panel stays readable on top of the
    // route.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const WaypointsHandler* runner = FindObjectOfType<WaypointsHandler>();
    const Waypoint* current = runner ? runner->CurrentWaypoint() : nullptr;
    for (const Waypoint* waypoint : FindObjectsOfType<Waypoint>()) {
        const auto& path = waypoint->PathToNext();
        const ImU32 color = TrajectoryColor(waypoint->Trajectory());
        const float thickness = waypoint == current ? 3.0f : 1.5f;
        ImVec2 previous;
        bool hasPrevious = false;
        for (const Subpoint& sample : path) {
            ImVec2 p;
            const bool visible = Project(*camera, sample.Position(), pixelScale, p);
            // A line needs both its ends in front of the camera. With samples A, B, C, D and C
            // behind it, A to B is drawn, D gets a dot, and the line starts anew from D.
            if (visible && hasPrevious)
                draw->AddLine(previous, p, color, thickness);
            if (visible)
                draw->AddCircleFilled(p, 1.5f, color);
            previous = p;
            hasPrevious = visible;
        }
        ImVec2 at;
        if (Project(*camera, waypoint->Position(), pixelScale, at)) {
            draw->AddCircle(at, 6.0f, IM_COL32(255, 255, 255, 255), 16, 2.0f);
            draw->AddText(ImVec2(at.x + 8.0f, at.y - 7.0f), IM_COL32(255, 255, 255, 255),
                          waypoint->Name().c_str());
        }
        for (const ThresholdMark& mark : ThresholdMarks(*waypoint)) {
            ImVec2 p;
            if (!Project(*camera, mark.position, pixelScale, p))
                continue;
            const ImU32 c = ThresholdColor(mark.label);
            draw->AddCircleFilled(p, 4.5f, c);
            draw->AddText(ImVec2(p.x + 6.0f, p.y + 2.0f), c, mark.label.c_str());
        }
    }
}

}  // namespace daub::app
