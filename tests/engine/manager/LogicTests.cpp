/*
 * Checks the update pass over logic components. Initialize enters a component in the list of the
 * Logic singleton, and Update runs the list in order, with each component writing its tag to a log
 * shared by the fixture. The tests compare that log after changing activity, pausing, or altering
 * the list from inside a running pass.
 */
#include "engine/manager/SpaceComps.hpp"
#include "support/Probes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using KivTest::CountingLogic;

class LogicPass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        space->AddComponent(pause);
        object = space->AddChild(new GameObject("object"));
    }
    void TearDown() override
    {
        GameObject::DestroyNow(space);
        GameObject::DestroyNow(other);
        // The singleton outlives the test, so its list is emptied for the next one.
        Logic::Instance()->Clear();
    }
    CountingLogic* Add(GameObject* owner, const std::string& tag)
    {
        auto* logic = owner->AddComponent(new CountingLogic(&log, tag));
        logic->Initialize();
        return logic;
    }

    std::vector<std::string> log;
    GameObject* space = new GameObject("space");
    GameObject* other = new GameObject("other space");
    SpacePauseComp* pause = new SpacePauseComp();
    GameObject* object = nullptr;
};

TEST_F(LogicPass, OrderFollowsTheLatestInitialize)
{
    CountingLogic* a = Add(object, "A");
    Add(object, "B");
    Logic::Instance()->Update();
    // Initialising again moves A behind B instead of adding a second entry: the passes log A B,
    // then B A.
    a->Initialize();
    Logic::Instance()->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "B", "A"}));
    EXPECT_EQ(a->initializes, 2);
}

TEST_F(LogicPass, InactiveAndPausedAreSkippedButStayRegistered)
{
    CountingLogic* a = Add(object->AddChild(new GameObject("deep")), "A");
    CountingLogic* b = Add(other, "B");
    // Pausing the space stops A two levels below it. B lives in another space and needs its own
    // switch.
    pause->paused = true;
    b->SetActive(false);
    Logic::Instance()->Update();
    EXPECT_TRUE(log.empty());
    pause->paused = false;
    b->SetActive(true);
    Logic::Instance()->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    (void)a;
}

TEST_F(LogicPass, SurvivesComponentsDestroyingObjectsMidPass)
{
    GameObject* victim = space->AddChild(new GameObject("victim"));
    CountingLogic* killer = Add(object, "killer");
    Add(victim, "victim");
    Add(object, "after");
    killer->action = [&]
    {
        GameObject::DestroyNow(victim);
        GameObject::DestroyNow(object); // its own object, the running component included
    };
    Logic::Instance()->Update();
    // "victim" and "after" were still to come in this pass, but their objects are gone by then.
    EXPECT_EQ(log, std::vector<std::string>{"killer"});
    EXPECT_TRUE(Logic::Instance()->GetComponents().empty());
    EXPECT_TRUE(space->GetChildren().empty());
}

TEST_F(LogicPass, ReRegisteringDuringThePassNeverUpdatesTwice)
{
    CountingLogic* a = Add(object, "A");
    Add(object, "B");
    // Moves A to the end of the list while the pass stands on it; A must not be reached again
    // there.
    a->action = [&] { a->Initialize(); };
    Logic::Instance()->Update();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST_F(LogicPass, ShutdownKeepsTheRegistrationClearEmptiesIt)
{
    CountingLogic* a = Add(object, "A");
    a->Shutdown();
    Logic::Instance()->Update();
    // Shutdown alone does not take A off the list, so the update still runs it.
    EXPECT_EQ(log.size(), 1u);
    Logic::Instance()->Clear();
    Logic::Instance()->Update();
    EXPECT_EQ(log.size(), 1u);
}
