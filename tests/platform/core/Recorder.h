/*
 * Lets tests compare lifecycle calls as text: every override hands its hook's name to Note, which
 * prefixes the label, or the object's name if the label is empty, and adds the result to the
 * journal.
 */
#pragma once
// A behaviour that writes each lifecycle call into a shared journal as "<name>.<Hook>".
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "testing/EngineTest.h"

namespace daub::testing {

class Recorder : public Behaviour {
public:
    explicit Recorder(Journal* journal = nullptr, std::string label = {})
        : _journal(journal), _label(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Not owned, so it must stay valid as long as hooks can run. Null records nothing.
    Journal* _journal;
    std::string _label;

private:
    void Note(const char* hook) {
        if (_journal)
            _journal->Add((_label.empty() ? Name() : _label) + "." + hook);
    }
};

}  // namespace daub::testing
