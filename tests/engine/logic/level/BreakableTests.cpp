// Breakable doors and containers, struck the way the player's attack strikes them: a crack, a
// break, a third hit that does nothing, the scene's first "Door" hidden, and one drop per load.
#include "LevelScenes.hpp"

#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/components/Sprite.hpp"
#include "engine/logic/level/BreakableDoor.hpp"
#include "engine/manager/Archetype.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/physics/CollisionComp.hpp"

using namespace Kiv;
using namespace LevelTest;

namespace
{
// Loads small scenes of doors and containers and calls Hit or Drop on their components directly,
// so no attack has to be simulated. LoadDoors builds the scene for the crack-and-break test; the
// other tests load their own. Effects are checked right after the call, and the Step calls run
// engine frames over the changed objects.
class Breakables : public LevelFixture
{
protected:
    void LoadDoors()
    {
        Load({Thing("Door", 900, 0, json::array({SceneGen::Comp("Kiv::Renderable")})).Json(),
              Thing(
                  "wall", 0, 0,
                  json::array({SceneGen::Comp("Kiv::Sprite"), SceneGen::Comp("Kiv::AABBCollision"),
                               SceneGen::Comp("Kiv::ParticleEmitter"), SceneGen::Comp("Kiv::BreakableDoor")}))
                  .Tag("Door")
                  .Json()});
        // Zeroed so that the 100 expected after the first hit can only have been written by that
        // hit.
        Particles()->mEmitProperties.value.MaxActiveCount = 0;
    }
    GameObject* Wall() { return Obj("wall"); }
    BreakableDoor* Breakable() { return Wall()->GetComponent<BreakableDoor>(); }
    ParticleEmitter* Particles() { return Wall()->GetComponent<ParticleEmitter>(); }
    bool Ghost() { return Wall()->GetComponent<AABBCollision>()->IsGhost(); }
    // Looks the object up by its name "Door". The struck object is named "wall" and merely carries
    // "Door" as its tag.
    bool DoorVisible() { return Obj("Door")->GetComponent<Renderable>()->mbIsVisible.value; }
};

TEST_F(Breakables, TheFirstHitCracksTheSecondBreaksAndTheThirdDoesNothing)
{
    LoadDoors();
    engine.Step();
    Breakable()->Hit();
    EXPECT_TRUE(Breakable()->IsCracked());
    EXPECT_FALSE(Ghost()) << "still solid";
    EXPECT_NE(Wall()->GetComponent<Sprite>(), nullptr) << "still visible";
    EXPECT_EQ(Particles()->mEmitProperties.value.MaxActiveCount, 100);
    EXPECT_TRUE(DoorVisible());

    engine.Step();
    Breakable()->Hit();
    EXPECT_TRUE(Breakable()->IsBroken());
    EXPECT_TRUE(Ghost()) << "passable";
    EXPECT_EQ(Wall()->GetComponent<Sprite>(), nullptr);
    EXPECT_EQ(Particles()->mEmitProperties.value.MaxActiveCount, 0);
    EXPECT_FALSE(DoorVisible()) << "the scene's first \"Door\", not the struck object";

    // 7 is a value that neither the crack (100) nor the break (0) leaves behind, so a third hit
    // that repeated either step would show.
    Particles()->mEmitProperties.value.MaxActiveCount = 7;
    Breakable()->Hit();
    EXPECT_EQ(Particles()->mEmitProperties.value.MaxActiveCount, 7);
    engine.Step();
}

// The door is listed without sprite, collider or emitter, and both hits must still carry it
// through to broken.
TEST_F(Breakables, ADoorWithoutItsPartsBreaksTheStepsItHas)
{
    Load({Thing("bare", 0, 0, json::array({SceneGen::Comp("Kiv::BreakableDoor")})).Json()});
    BreakableDoor* door = Obj("bare")->GetComponent<BreakableDoor>();
    door->Hit();
    door->Hit();
    EXPECT_TRUE(door->IsBroken());
    engine.Step();
}

TEST_F(Breakables, AStruckContainerDropsOneObjectAtItsPosition)
{
    Load({Thing("DropeableContainer", 120, -40,
                json::array({SceneGen::Comp("Kiv::DropeableComp", {{"Dropeable", "gem"}})}))
              .Json()});
    // Registered before Drop needs it. The archetype's z is 2 and the container's is 0, so the
    // position check below proves that z too comes from the container.
    Archetype::Instance()->Set("gem", SceneGen::Obj("gem").Add(SceneGen::Transform(0, 0, 2, 30, 30)).Json());
    auto* container = Obj("DropeableContainer")->GetComponent<DropeableComp>();
    container->Drop();
    container->Drop();
    const GameObject* level = Scene::Instance()->GetSpace("Level");
    // The container plus one drop, though Drop ran twice. It is an ASSERT because the next line
    // indexes the second child.
    ASSERT_EQ(level->GetChildren().size(), 2u);
    EXPECT_EQ(level->GetChildren()[1]->GetName(), "gem") << "the archetype's name";
    EXPECT_EQ(Pos("gem"), glm::vec3(120, -40, 0));
    engine.Step();
}

// A failed lookup still uses up the container's one drop: the first call adds a child without
// components, the second adds nothing.
TEST_F(Breakables, AnUnknownArchetypeDropsAnEmptyObjectOnce)
{
    Load({Thing("DropeableContainer", 0, 0,
                json::array({SceneGen::Comp("Kiv::DropeableComp", {{"Dropeable", "none"}})}))
              .Json()});
    auto* container = Obj("DropeableContainer")->GetComponent<DropeableComp>();
    container->Drop();
    container->Drop();
    EXPECT_TRUE(container->HasDropped());
    const GameObject* level = Scene::Instance()->GetSpace("Level");
    ASSERT_EQ(level->GetChildren().size(), 2u);
    EXPECT_TRUE(level->GetChildren()[1]->GetComponents().empty());
    engine.Step();
}
} // namespace
