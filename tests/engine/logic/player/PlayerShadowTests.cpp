// The shadow under a character on a running engine: the object it makes, where it puts it, and
// that it goes with its owner.
#include "HeroRig.hpp"

#include "engine/gfx/components/Renderable.hpp"
#include "engine/logic/player/PlayerShadow.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/TransformComp.hpp"
#include "engine/resources/ResourceManager.hpp"

using namespace Kiv;
using namespace HeroTest;

namespace
{
// The extra block spans x 800 to 1200 with its top at 200 + 50 = 250, a second surface for the
// shadow to fall on.
class Shadow : public HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        Load(RoomScene({SceneGen::SolidBlock("high", 1000, 200, 400, 100)}));
    }
    PlayerShadow* Caster() const { return Hero()->GetComponent<PlayerShadow>(); }
    GameObject* Made() const { return Caster()->GetShadow(); }
    glm::vec3 ShadowAt() const { return Made()->GetComponent<TransformComp>()->Local().position; }
    // A destroyed object stays among the children until it is removed, so those marked for it are
    // left out. Just the direct children of Main are looked at.
    int CountShadows() const
    {
        int count = 0;
        for (GameObject* child : Scene::Instance()->GetSpace("Main")->GetChildren())
            count += child->GetName() == "Shadow" && !child->IsDestroyPending();
        return count;
    }
};
} // namespace

TEST_F(Shadow, IsMadeOnceAsWideAsItsOwnerPlusEightyWithItsPicture)
{
    ASSERT_NE(Made(), nullptr);
    EXPECT_EQ(Made()->GetName(), "Shadow");
    // The shadow lives in the same space as its owner, which is where CountShadows looks for it.
    EXPECT_EQ(Made()->GetRoot(), Hero()->GetRoot());
    EXPECT_FLOAT_EQ(Made()->GetComponent<TransformComp>()->Local().scale.x, SceneGen::kHeroScaleX + 80.0f);
    const auto* picture = Made()->GetComponent<Renderable>();
    EXPECT_EQ(picture->mFilename.value, "Resources/Sprites/light2.png");
    EXPECT_EQ(picture->m_modul_col.value, Color(0, 0, 0, 0.5f));
    EXPECT_NE(picture->mTexture, nullptr) << "taken from the scene's resources";
    engine.Step(5);
    EXPECT_EQ(CountShadows(), 1);
}

TEST_F(Shadow, LiesOnTheFloorBelowAndStaysWhereItWasOverAPit)
{
    engine.Step();
    EXPECT_NEAR(ShadowAt().x, 0.0f, 0.5f);
    // The shadow's centre lies 20 below the surface it falls on, here the floor at 0, and its
    // depth is 0.1 less than the hero's 1.5.
    EXPECT_NEAR(ShadowAt().y, -20.0f, 0.01f);
    EXPECT_NEAR(ShadowAt().z, 1.4f, 0.01f);

    // Above the high block, the shadow lies on the block.
    Transform()->Local().position = glm::vec3(1000.0f, 600.0f, 1.5f);
    engine.Step();
    EXPECT_NEAR(ShadowAt().y, 250.0f - 20.0f, 0.01f);

    // Out past the floor's end nothing is below: the shadow stays.
    const glm::vec3 before = ShadowAt();
    // The last position is kept as a whole: x does not follow the hero either, as the exact
    // comparison shows.
    Transform()->Local().position = glm::vec3(5000.0f, 600.0f, 1.5f);
    engine.Step();
    EXPECT_EQ(ShadowAt(), before);
}

TEST_F(Shadow, ChangesAfterTheFirstUpdateDoNotReachTheShadow)
{
    // Colour and picture are read when the shadow is made, and that has already happened. New
    // values wait for the next shadow, so the one in the scene keeps its old look after another
    // update.
    Caster()->shadowcolour.value = Color(1, 0, 0, 1);
    Caster()->filename.value = "Resources/Sprites/Default.png";
    engine.Step();
    EXPECT_EQ(Made()->GetComponent<Renderable>()->m_modul_col.value, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(Made()->GetComponent<Renderable>()->mFilename.value, "Resources/Sprites/light2.png");
}

TEST_F(Shadow, GoesWithItsOwnerAndIsNotLeftBehindByAnotherStart)
{
    // Starting again makes a second shadow, so the caster has to destroy its first one or two
    // would remain. The step lets the removal take place.
    Caster()->LogicInitialize();
    engine.Step();
    EXPECT_EQ(CountShadows(), 1) << "the old shadow went when the caster started again";
    GameObject* shadow = Made();
    ASSERT_NE(shadow, nullptr);
    // The number is kept because the pointer may not be used once the owner is destroyed. Looking
    // the id up afterwards shows that the object has left the scene, not just that it was marked.
    const int id = shadow->GetId();
    Hero()->Destroy();
    engine.Step();
    EXPECT_EQ(Scene::Instance()->FindObjectById(id), nullptr);
    EXPECT_EQ(CountShadows(), 0);
}

TEST_F(Shadow, AnOwnerWithoutAColliderGetsAShadowThatNeverMoves)
{
    GameObject* crate = Scene::Instance()->CreateObject("Main", "crate");
    crate->GetComponent<TransformComp>()->Local().scale = glm::vec3(60.0f, 60.0f, 1.0f);
    // Added before Initialize, so the caster starts together with the rest of the crate. The crate
    // has no collider to measure the ground from, so its shadow stays at the origin, though it
    // still gets its width of 60 + 80 = 140.
    auto* caster = crate->AddComponent(new PlayerShadow());
    crate->Initialize();
    engine.Step(3);
    ASSERT_NE(caster->GetShadow(), nullptr);
    EXPECT_FLOAT_EQ(caster->GetShadow()->GetComponent<TransformComp>()->Local().scale.x, 140.0f);
    EXPECT_EQ(caster->GetShadow()->GetComponent<TransformComp>()->Local().position, glm::vec3(0.0f));
    EXPECT_EQ(caster->GetShadow()->GetComponent<Renderable>()->mFilename.value,
              "Resources/Sprites/Default.png")
        << "\"light2.png\" is not among the scene's resources: the picture stays the default one";
}
