/*
 * Checks which lifecycle hooks run, and when, as objects are loaded, activated, enabled,
 * reparented, destroyed and unloaded. Recorder components write their calls into the fixture's
 * journal, and tests clear it just before the action they examine so that earlier entries don't
 * count. Awake, OnEnable and OnDisable are expected within the call that causes them, Start in the
 * next Step, and the effects of Destroy at the end of the frame.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class LifecycleTest : public EngineTest {
protected:
    // A build list whose scene 0 holds objects A, B (inactive) and C with recorders.
    void LoadRecordedScene() {
        engine.Scenes().SetBuildList({{"recorded", [this](Scene& scene, std::string&) {
                                           for (const char* name : {"A", "B", "C"}) {
                                               GameObject& o = scene.CreateGameObject(name);
                                               o.AddComponent<Recorder>(&journal);
                                               // B is still active when its recorder is added, yet
                                               // it must not wake: waking waits until the build
                                               // function has returned, and by then B is inactive.
                                               if (std::string(name) == "B")
                                                   o.SetActive(false);
                                           }
                                           return true;
                                       }}});
        ASSERT_TRUE(engine.Scenes().LoadNow(0));
    }
    Journal journal;
};

TEST_F(LifecycleTest, LoadingWakesAllActiveObjectsBeforeAnyStart) {
    LoadRecordedScene();
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable"}));
    journal.Clear();
    Step();
    // Each phase visits both objects before the next phase begins. FixedUpdate appears once
    // because the default test frame is 0.02 s, as long as one fixed step.
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"A.Start", "C.Start", "A.FixedUpdate", "C.FixedUpdate", "A.Update",
                                        "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    LoadRecordedScene();
    Step(3);
    // IndexOf gives -1 for an entry that is not there. The comparisons further down need both
    // entries present, because a missing one would count as smallest.
    EXPECT_EQ(journal.IndexOf("B.Awake"), -1);
    journal.Clear();
    Named("B")->SetActive(true);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
    Step();
    EXPECT_LT(journal.IndexOf("B.Start"), journal.IndexOf("B.FixedUpdate"));
    EXPECT_LT(journal.IndexOf("B.FixedUpdate"), journal.IndexOf("B.Update"));
    // A second activation cycle wakes nothing again.
    journal.Clear();
    // Both calls come before the Step, so the object goes off and on within one frame and still
    // gets one OnDisable and one OnEnable.
    Named("B")->SetActive(false);
    Named("B")->SetActive(true);
    Step();
    EXPECT_EQ(journal.Count("B.Awake"), 0);
    EXPECT_EQ(journal.Count("B.Start"), 0);
    EXPECT_EQ(journal.Count("B.OnDisable"), 1);
    EXPECT_EQ(journal.Count("B.OnEnable"), 1);
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButNeitherEnablesNorStartsUntilEnabled) {
    GameObject& o = Create("D");
    auto& r = o.AddComponent<Recorder>(&journal);
    journal.Clear();
    // Awake and OnEnable already ran inside AddComponent and were cleared, so OnDisable is the one
    // entry left after two frames.
    r.SetEnabled(false);
    Step(2);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"D.OnDisable"}));
    journal.Clear();
    r.SetEnabled(true);
    Step();
    EXPECT_EQ(journal.Entries()[0], "D.OnEnable");
    EXPECT_EQ(journal.Count("D.Start"), 1);
    EXPECT_EQ(journal.Count("D.Update"), 1);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
    GameObject& o = Create("R");
    o.AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    Step();
    // Entries 0 and 1 are Awake and OnEnable from AddComponent, so index 2 is the first thing the
    // frame itself wrote.
    EXPECT_EQ(journal.Entries()[2], "R.Start");
}

TEST_F(LifecycleTest, DestroyIsCarriedOutAtTheEndOfTheFrameWithChildren) {
    GameObject& parent = Create("P");
    GameObject& child = Create("C", &parent.GetTransform());
    parent.AddComponent<Recorder>(&journal);
    child.AddComponent<Recorder>(&journal);
    Step();
    // These turn false once their objects are gone, so they can be tested after the plain
    // references have become invalid.
    Ref<GameObject> parentRef(parent), childRef(child);

    // Calls Destroy in the middle of a frame and notes whether the watched object still exists
    // right after. Clearing target makes it a single call and drops a pointer that dangles once
    // the frame ends.
    class Destroyer : public Behaviour {
    public:
        GameObject* target = nullptr;
        bool seenAfterDestroy = false;
        Ref<GameObject> watch;
        void Update() override {
            if (target) {
                Destroy(*target);
                seenAfterDestroy = static_cast<bool>(watch);  // still there within the frame
                target = nullptr;
            }
        }
    };
    auto& d = Create("D").AddComponent<Destroyer>();
    // Watches the child while the parent is the target, so the check covers the whole tree.
    d.watch = childRef;
    Step();
    d.target = &parent;
    journal.Clear();
    Step();
    EXPECT_TRUE(d.seenAfterDestroy);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal.Count("P.OnDisable"), 1);
    EXPECT_EQ(journal.Count("P.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("C.OnDestroy"), 1);
    // Their last update of the frame still ran: destruction waits for the frame's end.
    EXPECT_LT(journal.IndexOf("P.LateUpdate"), journal.IndexOf("P.OnDestroy"));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject& o = Create("O");
    auto& r = o.AddComponent<Recorder>(&journal);
    Ref<Recorder> ref(r);
    Destroy(r);
    // Destroy has only queued the component; it goes at the end of the next Step.
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.Count("O.OnDestroy"), 1);
    EXPECT_LT(journal.IndexOf("O.LateUpdate"), journal.IndexOf("O.OnDestroy"));  // its frame ran first
    Step();
    // The one Update comes from the frame that ended with the destruction; the second Step must
    // add none.
    EXPECT_EQ(journal.Count("O.Update"), 1);
}

TEST_F(LifecycleTest, DestroyingATransformIsRefused) {
    GameObject& o = Create("O");
    // An object cannot exist without its transform, so the request is logged as an error and the
    // transform stays attached.
    Destroy(o.GetTransform());
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be destroyed on its own"), 1);
    EXPECT_EQ(&o.GetTransform().GetGameObject(), &o);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject& hidden = Create("Hidden");
    hidden.SetActive(false);
    GameObject& o = Create("O");
    o.AddComponent<Recorder>(&journal);
    journal.Clear();
    // No Step follows: the change of parent alone must send OnDisable, during the call.
    o.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"O.OnDisable"}));
}

TEST_F(LifecycleTest, UnloadingTheSceneDestroysEveryComponent) {
    LoadRecordedScene();
    Step();
    journal.Clear();
    // A null build function stands for a scene with nothing in it; loading it still succeeds and
    // replaces the recorded scene.
    engine.Scenes().SetBuildList({{"empty", nullptr}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    EXPECT_EQ(journal.Count("A.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("C.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("B.OnDestroy"), 0);  // never woke
}

}  // namespace
}  // namespace daub::testing
