// Remembered objects: found again by id while they live, none once they are destroyed or queued
// for destruction, in the whole scene or under one root.
#include "engine/manager/GameObject.hpp"
#include "engine/manager/ObjectRef.hpp"
#include "engine/manager/Scene.hpp"
#include "support/EngineHarness.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
namespace Json = KivTest::SceneJson;

TEST(ObjectRef, FindsItsObjectWhileItLivesAndNothingAfter)
{
    KivTest::EngineHarness engine;
    ASSERT_TRUE(
        engine.LoadScene("refs", Json::Scene("refs", {Json::Space("Main", 1), Json::Space("Other", 2)})));
    GameObject* main = Scene::Instance()->GetSpace("Main");
    GameObject* kept = Scene::Instance()->CreateObject("Main", "kept");
    GameObject* doomed = Scene::Instance()->CreateObject("Other", "doomed");
    ObjectRef keptRef(kept);
    ObjectRef doomedRef(doomed);
    ObjectRef none;

    EXPECT_EQ(keptRef.Get(), kept);
    EXPECT_EQ(keptRef.GetIn(main), kept);
    // The object is alive, but it belongs to the other space.
    EXPECT_EQ(doomedRef.GetIn(main), nullptr) << "not under that root";
    // The root counts as part of its own tree here.
    EXPECT_EQ(ObjectRef(main).GetIn(main), main);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_FALSE(none.IsSet());

    // Destroy only puts the object in the queue. The reference must be empty from this moment on,
    // and still be so after the step that follows.
    doomed->Destroy();
    EXPECT_EQ(doomedRef.Get(), nullptr) << "queued counts as gone";
    engine.Step();
    EXPECT_EQ(doomedRef.Get(), nullptr);
    GameObject::DestroyNow(kept);
    EXPECT_EQ(keptRef.Get(), nullptr);
    // A null root is accepted and gives none.
    EXPECT_EQ(keptRef.GetIn(nullptr), nullptr);
}

TEST(ObjectRef, AnObjectOfAnEarlierWorldIsNoneEvenWhenItsIdIsTakenAgain)
{
    KivTest::EngineHarness engine;
    // Both loads use the same document, so they hand out the same ids.
    const auto scene = Json::Scene("refs", {Json::Space("Main", 1)});
    ASSERT_TRUE(engine.LoadScene("refs", scene));
    ObjectRef ref(Scene::Instance()->CreateObject("Main", "first"));
    ASSERT_TRUE(ref.IsSet());
    ASSERT_TRUE(engine.LoadScene("refs", scene));
    GameObject* again = Scene::Instance()->CreateObject("Main", "second");
    // A precondition: with different ids the two checks below would prove nothing.
    ASSERT_EQ(again->GetId(), ref.GetId()) << "ids start again with every load";
    // The id now belongs to a living object, so a lookup by number alone would return "second".
    // The reference has to know as well which world it was taken from.
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref.Refers(again));
}
