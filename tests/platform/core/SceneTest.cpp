/*
 * Checks scene loading, the functions that find objects, component lookup by type and the layer
 * range. SetUp registers three scenes whose build functions each create one object with a
 * recorder; the third then reports failure. LoadScene only requests a load, which is carried out
 * at the end of the next Step, so tests step before looking at the result. The journal then shows
 * which objects woke, updated or were destroyed.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Objects.h"
#include "platform/core/SceneSystem.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        // Makes a build function for a scene with one object. The inner lambda copies the name
        // because it is called long after this one has returned.
        auto named = [this](std::string object) {
            return [this, object](Scene& scene, std::string&) {
                scene.CreateGameObject(object).AddComponent<Recorder>(&journal);
                return true;
            };
        };
        engine.Scenes().SetBuildList({{"manager", named("M")},
                                      {"level1", named("L1")},
                                      {"broken", [this](Scene& scene, std::string& error) {
                                           // Creates an object before failing, so a test can tell
                                           // that a half-built scene is discarded without waking
                                           // anything.
                                           scene.CreateGameObject("half").AddComponent<Recorder>(&journal);
                                           error = "bad file";
                                           return false;
                                       }}});
    }
    Journal journal;
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 0);
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
    GameObject& kept = Create("Kept");
    kept.AddComponent<Recorder>(&journal);
    // Without this mark the next load would destroy Kept together with M.
    DontDestroyOnLoad(kept);
    SceneManager::LoadScene(1);
    Step();  // the load happens at the end of this frame
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_EQ(journal.Count("M.OnDestroy"), 1);
    EXPECT_EQ(journal.Count("Kept.OnDestroy"), 0);
    EXPECT_NE(FindGameObject("Kept"), nullptr);
    EXPECT_NE(FindGameObject("L1"), nullptr);
    EXPECT_EQ(FindGameObject("M"), nullptr);
}

TEST_F(SceneTest, ReloadingTheActiveSceneMakesFreshObjects) {
    SceneManager::LoadScene(1);
    // The load happens at the end of the first frame and L1 starts in the second. Both rounds do
    // this, hence two Start entries in the end.
    Step(2);
    // Searching by name would find the new L1 as well; only a reference to the old object shows
    // that it was replaced.
    Ref<GameObject> first(FindGameObject("L1"));
    SceneManager::LoadScene(SceneManager::GetActiveScene().BuildIndex());
    Step(2);
    EXPECT_FALSE(first);
    EXPECT_NE(FindGameObject("L1"), nullptr);
    EXPECT_EQ(journal.Count("L1.Start"), 2);
}

TEST_F(SceneTest, FailedBuildIsLoggedAndLeavesTheCurrentSceneRunning) {
    SceneManager::LoadScene(1);
    Step();
    SceneManager::LoadScene(2);
    // The first frame ends with the failed load and the second shows that level1 goes on: L1
    // updates in both, which satisfies the check for more than one.
    Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad file"), 1);
    EXPECT_EQ(journal.Count("half.Awake"), 0);
    EXPECT_EQ(journal.Count("L1.OnDestroy"), 0);
    EXPECT_GT(journal.Count("L1.Update"), 1);
}

TEST_F(SceneTest, UnknownBuildIndexIsAnError) {
    // Valid indices here are 0 to 2. A bad one is refused in the call itself, so no Step is needed
    // and no load is left pending.
    SceneManager::LoadScene(7);
    SceneManager::LoadScene(-1);
    EXPECT_EQ(log.Count(LogLevel::Error, "no scene with build index"), 2);
    EXPECT_FALSE(engine.Scenes().HasPendingLoad());
}

TEST_F(SceneTest, FindersSeeActiveObjectsOnlyUnlessAskedAndTheMainCameraByTag) {
    GameObject& root = Create("root");
    GameObject& hidden = Create("hidden", &root.GetTransform());
    // Needs no journal, since only the component's type matters to the finders.
    hidden.AddComponent<Recorder>();
    hidden.SetActive(false);
    GameObject& shown = Create("shown", &root.GetTransform());
    auto& shownRecorder = shown.AddComponent<Recorder>();
    GameObject& camera = Create("cam");
    camera.SetTag("MainCamera");

    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    // hidden is the earlier child but inactive, so the search passes over it and returns the
    // recorder on shown.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &shownRecorder);
    EXPECT_EQ(shown.GetComponentInParent<Transform>(), &shown.GetTransform());
    EXPECT_EQ(FindWithTag("MainCamera"), &camera);
    EXPECT_EQ(root.GetTransform().Find("shown"), &shown.GetTransform());
}

// Final types are matched by their exact type, other types through the class hierarchy: each lookup finds
// the first component that is one, in the order they were added, and none that is not.
class Shape : public Behaviour {};
class Round final : public Shape {};
class Square final : public Shape {};
// Derives from Component directly, so a lookup for Shape must not match it.
class Marker final : public Component {};

TEST_F(SceneTest, ComponentLookupsFindExactFinalTypesAndBasesInOrder) {
    GameObject& o = Create("o");
    // Added before the rounds, so that a lookup by the base type has to return it first.
    Square& square = o.AddComponent<Square>();
    Round& first = o.AddComponent<Round>();
    Round& second = o.AddComponent<Round>();
    EXPECT_EQ(o.GetComponent<Round>(), &first);
    EXPECT_EQ(o.GetComponent<const Round>(), &first);
    EXPECT_EQ(o.GetComponent<Square>(), &square);
    EXPECT_EQ(o.GetComponent<Shape>(), &square);  // the base: the first shape of either kind
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    std::vector<Round*> rounds;
    // The vector's element type decides what is looked for.
    o.GetComponents(rounds);
    EXPECT_EQ(rounds, (std::vector<Round*>{&first, &second}));
    std::vector<Shape*> shapes;
    o.GetComponents(shapes);
    EXPECT_EQ(shapes.size(), 3u);
    GameObject& child = Create("child", &o.GetTransform());
    Marker& marker = child.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponentInChildren<Marker>(), &marker);
    // The child has no Square itself, so the search climbs to its parent.
    EXPECT_EQ(child.GetComponentInParent<Square>(), &square);
}

TEST_F(SceneTest, LayersOutsideTheRangeAreRefused) {
    GameObject& o = Create("o");
    o.SetLayer(6);
    // One past the highest layer. Refusing it leaves the 6 set before, as does refusing -1.
    o.SetLayer(32);
    o.SetLayer(-1);
    EXPECT_EQ(o.Layer(), 6);
    EXPECT_EQ(log.Count(LogLevel::Error, "outside 0..31"), 2);
}

}  // namespace
}  // namespace daub::testing
