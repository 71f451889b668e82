#pragma once
// An engine with the input system, a portrait screen, canvases and widgets made in one line, and a
// widget that writes down the pointer notifications it hears.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "testing/EngineTest.h"

namespace daub::testing {

class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
public:
    PointerRecorder(Journal& journal, std::string name) : _journal(&journal), _name(std::move(name)) {}
    void Start() override { _journal->Add(_name + ":start"); }
    void OnPointerDown(const PointerEventData& data) override { Note("down", data); }
    void OnPointerUp(const PointerEventData& data) override { Note("up", data); }
    void OnPointerClick(const PointerEventData& data) override { Note("click", data); }
    Vector2 lastPosition{-1.0f};

private:
    void Note(const char* what, const PointerEventData& data) {
        lastPosition = data.position;
        _journal->Add(_name + ":" + what);
    }
    Journal* _journal;
    std::string _name;
};

class UiTest : public EngineTest {
protected:
    void SetUp() override { SetScreen(540, 960); }
    void TearDown() override {
        EngineTest::TearDown();
        SetScreen(540, 960);
    }
    static void SetScreen(int width, int height) {
        Screen::SetSize(width, height);
        Screen::ClearSafeArea();
    }

    Canvas& MakeCanvas(const std::string& name = "Canvas") { return Create(name).AddComponent<Canvas>(); }
    // A rectangle placed by anchors and offsets (canvas units) under `parent`.
    RectTransform& Widget(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                          Vector2 offsetMin, Vector2 offsetMax, Vector2 pivot = Vector2(0.5f)) {
        RectTransform& rect = RectTransform::Create(name, &parent);
        rect.SetPivot(pivot);
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetOffsetMin(offsetMin);
        rect.SetOffsetMax(offsetMax);
        return rect;
    }
    // An image of the given size (canvas units) centred at `centre` (canvas units from the parent's centre).
    Image& Box(const std::string& name, Transform& parent, Vector2 centre, Vector2 size,
               const Color& color = Color::White()) {
        RectTransform& rect = RectTransform::Create(name, &parent);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(centre);
        Image& image = rect.GetGameObject().AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    // Lower-left and upper-right world corners (screen pixels).
    static std::pair<Vector2, Vector2> PixelRect(const RectTransform& rect) {
        const auto c = rect.WorldCorners();
        return {Vector2(c[0]), Vector2(c[2])};
    }

    void Press(Vector2 p) { input.Push({PointerEventKind::Press, p}); }
    void MoveTo(Vector2 p) { input.Push({PointerEventKind::Move, p}); }
    void Release(Vector2 p) { input.Push({PointerEventKind::Release, p}); }

    InputSystem& input = engine.Service<InputSystem>();
    Journal journal;
};

}  // namespace daub::testing
