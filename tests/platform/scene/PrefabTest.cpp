/*
 * Exercises prefab files placed in scenes and instantiated at run time, covering overrides,
 * references, pooling, the template cache and error reports. The fixture writes a gun prefab and
 * an enemy prefab that nests it; the tests then load a scene text or call Prefabs directly and
 * inspect the objects that were built. Scene loads and Prefabs calls read the same temporary
 * content root and share the engine's PrefabLibrary, so a prefab file has to be written before the
 * first load that names it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneTestSupport.h"
#include "game_flow/Registration.h"
#include "platform/core/Objects.h"
#include "platform/scene/Prefabs.h"

namespace daub::testing {
namespace {

// RegisterPool needs a plain class to register under a name, and the template argument fixes the
// component that the pool hands out to Probe.
class ProbePool : public ObjectsPool<Probe> {};

// An enemy with a body and a gun; the gun is a prefab placed inside the enemy with an override of its own.
class PrefabTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The type has to be registered before a scene that says "ProbePool" is loaded, otherwise
        // the load fails with an unknown component type.
        RegisterPool<ProbePool>(registry, "ProbePool");
        Write("prefabs/Gun.json", R"({"kind": "prefab", "root": {"name": "Gun", "children": [
            {"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0, 1]},
             "components": [{"type": "Probe", "id": "gunProbe", "fields": {"_count": 1}}]}]}})");
        // Ids are local to their file, so the enemy reaches the nested gun's probe by a path:
        // "gun" is the id of the instance here and "gunProbe" the id inside Gun.json. The muzzle's
        // z is 1 in the gun file and 2 after this override.
        Write("prefabs/Enemy.json", R"({"kind": "prefab", "root": {"id": "root", "name": "Enemy",
            "components": [{"type": "Limits", "id": "hp"}],
            "children": [
              {"id": "body", "name": "Body", "components": [{"type": "Probe", "id": "probe", "fields": {
                 "_target": {"ref": "body"}, "_buddy": {"ref": "gun/gunProbe"}, "_friends": [{"ref": "probe"}, {"ref": "probe"}]}}]},
              {"id": "gun", "prefab": "prefabs/Gun.json", "overrides": {"muzzle": {"transform": {"position": [0, 0, 2]}}}}
            ]}})");
    }
    // Looks up by object name, not by file id, so an overridden name must be used: the body of
    // "Enemy A" is found as "Torso". The name may be a path through the children, such as
    // "Gun/Muzzle".
    GameObject& Child(GameObject& parent, const std::string& name) {
        Transform* t = parent.GetTransform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t->GetGameObject();
    }
};

// Two instances of one prefab stand side by side, the first overridden and the second left as it
// is. Each check on b shows that an override on a did not leak into the shared prefab.
TEST_F(PrefabTest, InstancesTakeTheirOverridesAndOuterOverridesWinOverInnerOnes) {
    // Override keys are id paths from the instance's root: "hp" is a component on the root,
    // "gun/muzzle" goes through the nested gun. A component can be reached by its own id, like
    // "gun/gunProbe", or through its object by type name, like "Probe" under "body".
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [
        {"id": "player", "name": "Player"},
        {"id": "e1", "prefab": "prefabs/Enemy.json", "name": "Enemy A", "transform": {"position": [5, 0, 0]},
         "overrides": {
           "hp": {"fields": {"Health": 3}},
           "body": {"name": "Torso", "active": false, "components": {"Probe": {"fields": {"_friends": []}}}},
           "gun/gunProbe": {"fields": {"_count": 9, "_target": {"ref": "player"}}},
           "gun/muzzle": {"transform": {"position": [0, 0, 3]}}},
         "components": [{"type": "Plain", "fields": {"_value": 4}}],
         "children": [{"name": "Hat"}]},
        {"id": "e2", "prefab": "prefabs/Enemy.json"},
        {"name": "Watcher", "components": [{"type": "Probe", "fields": {"_buddy": {"ref": "e1/gun/gunProbe"},
                                                                         "_target": {"ref": "e2"}}}]}
    ]})"));
    GameObject& a = *Find("Enemy A");
    // The second instance gives no name and keeps the prefab's, while the first was renamed, so
    // "Enemy" matches the second.
    GameObject& b = *Find("Enemy");
    EXPECT_EQ(a.GetTransform().LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(a.GetComponent<Limits>()->Health, 3);
    // Neither the prefab nor e2 sets Health, so this is the component's default.
    EXPECT_EQ(b.GetComponent<Limits>()->Health, 10);
    ASSERT_NE(a.GetComponent<Plain>(), nullptr);  // added by the instance, after the prefab's own
    EXPECT_EQ(a.GetComponent<Plain>()->_value, 4);
    // Children added by the instance come after the prefab's own: Torso, Gun, then Hat as the
    // last.
    EXPECT_EQ(a.GetTransform().GetChild(a.GetTransform().ChildCount() - 1)->GetGameObject().Name(), "Hat");

    GameObject& torso = Child(a, "Torso");
    GameObject& body = Child(b, "Body");
    EXPECT_FALSE(torso.ActiveSelf());
    EXPECT_TRUE(body.ActiveSelf());
    // References inside a prefab point into the same instance.
    EXPECT_EQ(torso.GetComponent<Probe>()->_target.Get(), &torso);
    EXPECT_EQ(body.GetComponent<Probe>()->_target.Get(), &body);
    EXPECT_EQ(body.GetComponent<Probe>()->_buddy.Get(), Child(b, "Gun/Muzzle").GetComponent<Probe>());
    // An overridden list replaces the prefab's, references and all.
    EXPECT_TRUE(torso.GetComponent<Probe>()->_friends.empty());
    // Both entries name the same probe; duplicates in a reference list are kept.
    EXPECT_EQ(body.GetComponent<Probe>()->_friends.size(), 2u);

    // The gun shows the layers at work: a's count of 9 and z of 3 come from the scene, while b
    // keeps the gun file's count of 1 and the enemy file's z of 2.
    Probe& gunA = *Child(a, "Gun/Muzzle").GetComponent<Probe>();
    Probe& gunB = *Child(b, "Gun/Muzzle").GetComponent<Probe>();
    EXPECT_EQ(gunA._count, 9);
    EXPECT_EQ(gunB._count, 1);
    EXPECT_EQ(gunA._target.Get(), Find("Player"));  // an override's references name the scene's ids
    EXPECT_EQ(gunA.GetTransform().LocalPosition(), Vector3(0, 0, 3));  // the scene's override
    EXPECT_EQ(gunB.GetTransform().LocalPosition(), Vector3(0, 0, 2));  // the enemy prefab's override
    const Probe& watcher = *Find("Watcher")->GetComponent<Probe>();
    EXPECT_EQ(watcher._buddy.Get(), &gunA);
    // An instance's scene id stands for its root object, so "e2" resolves although the prefab
    // calls that same object "root".
    EXPECT_EQ(watcher._target.Get(), &b);
}

// Instantiating goes through a template that the library keeps; the copies are what takes part in
// the scene, and the template must stay out of waking and searches.
TEST_F(PrefabTest, RuntimeInstantiateCopiesATemplateThatNeverWakesAndIsNeverFound) {
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [{"name": "Level"}]})"));
    GameObject* first = Prefabs::Instantiate("prefabs/Enemy.json");
    // The same file spelled differently; the path has to be normalised before it is used as the
    // key, or the count below would be 2.
    GameObject* second = Prefabs::Instantiate("prefabs/./Enemy.json");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Name(), "Enemy(Clone)");
    EXPECT_EQ(&first->GetScene(), &engine.Scenes().Active());
    EXPECT_EQ(engine.Service<PrefabLibrary>().Count(), 1u);  // one template for both paths

    GameObject& body = Child(*first, "Body");
    const Probe& probe = *body.GetComponent<Probe>();
    // Body sets no _count, so its probe wakes with the default of 3. A probe that has not woken
    // holds -1, as the template's does further down.
    EXPECT_EQ(probe.awakeCount, 3);  // the copy woke
    EXPECT_EQ(probe._target.Get(), &body);
    // Each copy points into itself; a reference left on the template or on the first copy would
    // fail here.
    EXPECT_EQ(Child(*second, "Body").GetComponent<Probe>()->_target.Get(), &Child(*second, "Body"));

    GameObject* templ = Prefabs::Load("prefabs/Enemy.json");
    ASSERT_NE(templ, nullptr);
    EXPECT_TRUE(templ->ActiveSelf());  // kept as in the file; its holder is what is inactive
    EXPECT_FALSE(templ->ActiveInHierarchy());
    EXPECT_EQ(templ->GetTransform().Find("Body")->GetGameObject().GetComponent<Probe>()->awakeCount, -1);
    // Each enemy has one Limits on its root, so a template that could be found would make this 3.
    EXPECT_EQ(FindObjectsOfType<Limits>(true).size(), 2u);  // the copies only
    Step(2);
    EXPECT_EQ(FindObjectsOfType<Limits>().size(), 2u);
}

TEST_F(PrefabTest, APoolInASceneCopiesThePrefabItNames) {
    // The file names itself as the prefab in _target, so loading it has to cope with a reference
    // to the template still being built.
    Write("prefabs/Splash.json", R"({"kind": "prefab", "root": {"name": "Splash", "active": false,
        "components": [{"type": "Probe", "fields": {"_count": 5, "_target": {"prefab": "prefabs/Splash.json"}}}]}})");
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [{"name": "Pool", "components": [
        {"type": "ProbePool", "fields": {"_prefab": {"prefab": "prefabs/Splash.json"}}}]}]})"));
    Step();
    auto& pool = *Find("Pool")->GetComponent<ProbePool>();
    Probe* splash = pool.GetObject();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->_count, 5);
    // The pool places its copies below its own object.
    EXPECT_EQ(splash->GetTransform().Parent(), &pool.GetTransform());
    EXPECT_FALSE(splash->GetGameObject().ActiveSelf());  // starts as the template is
    // The template's reference to itself becomes the copy's reference to the copy.
    EXPECT_EQ(splash->_target.Get(), &splash->GetGameObject());
}

TEST_F(PrefabTest, APrefabThatCannotLoadLogsItsErrorsAndInstantiatesNothing) {
    Write("prefabs/Bad.json", R"({"kind": "prefab", "root": {"components": [{"type": "Nope"}]}})");
    // Empties the log so that the exact comparison below sees just the messages of this one call.
    log.Clear();
    EXPECT_EQ(Prefabs::Instantiate("prefabs/Bad.json"), nullptr);
    // The loader's error, with file and JSON path, comes first; the failed call then adds its own
    // line.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "prefabs/Bad.json: $.root.components[0].type: unknown component type 'Nope' "
                  "(expected a registered component type)",
                  "Instantiate: prefab 'prefabs/Bad.json' could not be loaded"}));
    // A prefab that failed leaves no template behind.
    EXPECT_EQ(engine.Service<PrefabLibrary>().Count(), 0u);
    EXPECT_EQ(Prefabs::Instantiate("../Enemy.json"), nullptr);
    // The log still holds the messages of the first failure, so this looks for one text among them
    // instead of comparing the whole list.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "../Enemy.json: Content path '../Enemy.json' leads outside the content "
                             "root (expected a prefab path inside the content root)"));
}

// A prefab file is parsed once per engine and later loads build from what was parsed (here the file has
// gone by the second load); a file that did not read is read again by the next load, and Clear drops the
// parsed files with the templates.
TEST_F(PrefabTest, LoadsParseEachPrefabFileOnceAndReadAFailedFileAgain) {
    const std::string guns = R"({"kind": "scene", "objects": [
        {"prefab": "prefabs/Gun.json", "name": "Gun A"}, {"prefab": "prefabs/Gun.json", "name": "Gun B"}]})";
    ASSERT_TRUE(LoadScene(guns));
    // With the file gone, the second load can succeed only from what the first one parsed.
    std::filesystem::remove(content.Path() / "prefabs/Gun.json");
    ASSERT_TRUE(LoadScene(guns));
    ASSERT_NE(Find("Gun B"), nullptr);
    EXPECT_EQ(Find("Gun B")->GetTransform().Find("Muzzle")->LocalPosition(), Vector3(0, 0, 1));
    engine.Service<PrefabLibrary>().Clear();
    // Clear dropped the parsed gun, so this load has to go back to the file, which no longer
    // exists.
    EXPECT_FALSE(LoadScene(guns));

    const std::string crates = R"({"kind": "scene", "objects": [{"prefab": "prefabs/Crate.json"}]})";
    // The text ends without its two closing braces, so it does not parse.
    Write("prefabs/Crate.json", R"({"kind": "prefab", "root": {"name": "Crate")");
    EXPECT_FALSE(LoadScene(crates));
    // The same path, now complete. No Clear comes in between, so a remembered failure would show
    // here.
    Write("prefabs/Crate.json", R"({"kind": "prefab", "root": {"name": "Crate"}})");
    EXPECT_TRUE(LoadScene(crates));
    EXPECT_NE(Find("Crate"), nullptr);
}

}  // namespace
}  // namespace daub::testing
