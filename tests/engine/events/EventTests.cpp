/*
 * Tests the two ways events travel: locally through game objects and their tree, and globally
 * through the system dispatcher. Probes subscribe handlers that write "tag:event" into a shared
 * log, so the order of the entries shows who was called and when. A probe's action runs inside its
 * handler, which lets the tests unsubscribe, destroy or mark events as handled in the middle of a
 * delivery. The two ways differ in one rule: a handled event still reaches the remaining local
 * handlers, whereas a typed system dispatch goes no further than the current listener.
 */
#include "engine/events/SystemEventDispatcher.hpp"
#include "support/Probes.hpp"

#include <gtest/gtest.h>

using namespace Kiv;
using KivTest::PingEvent;
using KivTest::ProbeComp;

TEST(Events, IdsComeFromOneCounterAndCopiesKeepThem)
{
    const std::uint32_t before = IEvent::PeekCounter();
    Kiv_CollisionEvent first(nullptr, nullptr);
    Kiv_CollisionEvent second(nullptr, nullptr);
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_EQ(IEvent::PeekCounter(), before + 2);

    first.handled = true;
    // A copy is the same event passed on, so it takes over id and handled flag and uses up no
    // number.
    Kiv_CollisionEvent copy(first);
    EXPECT_EQ(copy.id, first.id);
    EXPECT_TRUE(copy.handled);
    EXPECT_EQ(IEvent::PeekCounter(), before + 2);
}

TEST(Events, GameplayEventsWithoutOwnNodeReportTheBase)
{
    // Without a type node of its own the event reports that of IEvent, so code that compares
    // GetType cannot tell it from the base. GetTypeName still gives the class's own name.
    PingEvent ping;
    EXPECT_EQ(ping.GetType(), GetType<IEvent>());
    EXPECT_EQ(GetTypeName<PingEvent>(), "KivTest::PingEvent");
    Kiv_QuitGameEvent quit;
    EXPECT_EQ(quit.GetType()->name, "Kiv::Kiv_QuitGameEvent");
    EXPECT_EQ(quit.GetType()->parent->name, "Kiv::Kiv_Event");
}

class LocalDispatch : public ::testing::Test
{
protected:
    // Destroys the tree while the log still exists, as the probes in it hold a pointer to the log.
    void TearDown() override { GameObject::DestroyNow(root); }

    ProbeComp* AddProbe(GameObject* object, const std::string& tag)
    {
        return object->AddComponent(new ProbeComp(&log, tag));
    }

    std::vector<std::string> log;
    GameObject* root = new GameObject("root");
};

TEST_F(LocalDispatch, SubscribingTwiceGivesOneHandlerAndConstSharesTheListener)
{
    ProbeComp* a = AddProbe(root, "a");
    ProbeComp* b = AddProbe(root, "b");
    root->AddListener(a, &ProbeComp::OnCollision);
    root->AddListener(a, &ProbeComp::OnCollision);
    root->AddListener(b, &ProbeComp::OnCollision);
    // The const handler takes the same event type, so it joins the existing listener and the count
    // stays at one.
    root->AddListener(a, &ProbeComp::OnConstCollision);
    EXPECT_EQ(root->GetListeners().size(), 1u);

    Kiv_CollisionEvent e(root, nullptr);
    root->Dispatch(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a:collision", "b:collision"}));
}

TEST_F(LocalDispatch, BaseEventHandlersReceiveDerivedEventsAndHandledDoesNotStop)
{
    ProbeComp* a = AddProbe(root, "a");
    root->AddListener(a, &ProbeComp::OnCollision);
    root->AddListener(a, &ProbeComp::OnObjectEvent);
    // Set by the first handler that runs; the second one must be called all the same.
    a->action = [](IEvent& e) { e.handled = true; };

    Kiv_CollisionEvent e(root, nullptr);
    root->Dispatch(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a:collision", "a:object"}));
}

TEST_F(LocalDispatch, ForeignOrMissingComponentsCannotSubscribe)
{
    // This probe was never added to root. Only components of the object itself may subscribe
    // there, so both calls have to be ignored.
    ProbeComp stranger(&log);
    root->AddListener(&stranger, &ProbeComp::OnPing);
    root->AddListener<ProbeComp, PingEvent>(nullptr, &ProbeComp::OnPing);
    EXPECT_TRUE(root->GetListeners().empty());
}

TEST_F(LocalDispatch, UpAndDownWalkTheTree)
{
    GameObject* child = root->AddChild(new GameObject("child"));
    GameObject* grandchild = child->AddChild(new GameObject("grandchild"));
    GameObject* sibling = root->AddChild(new GameObject("sibling"));
    for (auto [object, tag] :
         {std::pair{root, "root"}, {child, "child"}, {grandchild, "grand"}, {sibling, "sib"}})
        object->AddListener(AddProbe(object, tag), &ProbeComp::OnPing);

    // Going down leaves out the object it starts from and visits a child's whole subtree before
    // the next sibling. Going up includes the starting object. That is why the last call, down
    // from a leaf, logs nothing.
    PingEvent ping;
    root->DispatchDown(ping);
    EXPECT_EQ(log, (std::vector<std::string>{"child:ping", "grand:ping", "sib:ping"}));
    log.clear();
    grandchild->DispatchUp(ping);
    EXPECT_EQ(log, (std::vector<std::string>{"grand:ping", "child:ping", "root:ping"}));
    log.clear();
    grandchild->DispatchDown(ping);
    EXPECT_TRUE(log.empty());
}

TEST_F(LocalDispatch, HandlersRemovedDuringDeliveryAreNotCalledOthersAre)
{
    ProbeComp* a = AddProbe(root, "a");
    ProbeComp* b = AddProbe(root, "b");
    ProbeComp* c = AddProbe(root, "c");
    for (ProbeComp* p : {a, b, c})
        root->AddListener(p, &ProbeComp::OnPing);
    // In one delivery, the first handler removes itself, removes a component that is still waiting
    // and subscribes a new one. The waiting one is skipped, and the new one is called only from
    // the next dispatch on.
    a->action = [&](IEvent&)
    {
        root->RemoveListener(a, &ProbeComp::OnPing);
        root->RemoveComponent(b);
        root->AddListener(AddProbe(root, "late"), &ProbeComp::OnPing);
    };

    PingEvent ping;
    root->Dispatch(ping);
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping", "c:ping"}));
    log.clear();
    root->Dispatch(ping);
    EXPECT_EQ(log, (std::vector<std::string>{"c:ping", "late:ping"}));
}

TEST_F(LocalDispatch, AHandlerMayDestroyItsOwnObjectOnEveryPath)
{
    // Path 0 dispatches on the object itself, 1 upwards from it and 2 down from its parent. The
    // handler destroys the object whose handlers are being called, so none of the three may touch
    // it afterwards.
    for (int path = 0; path < 3; ++path)
    {
        log.clear();
        GameObject* doomed = root->AddChild(new GameObject("doomed"));
        GameObject* below = doomed->AddChild(new GameObject("below"));
        ProbeComp* killer = AddProbe(doomed, "killer");
        ProbeComp* after = AddProbe(doomed, "after");
        doomed->AddListener(killer, &ProbeComp::OnPing);
        doomed->AddListener(after, &ProbeComp::OnPing);
        root->AddListener(AddProbe(root, "root"), &ProbeComp::OnPing);
        below->AddListener(AddProbe(below, "below"), &ProbeComp::OnPing);
        killer->action = [doomed](IEvent&) { GameObject::DestroyNow(doomed); };

        PingEvent ping;
        if (path == 0)
            doomed->Dispatch(ping);
        else if (path == 1)
            doomed->DispatchUp(ping);
        else
            root->DispatchDown(ping);
        EXPECT_EQ(log.front(), "killer:ping");
        EXPECT_EQ(std::count(log.begin(), log.end(), "after:ping"), 0) << path;
        EXPECT_EQ(root->FindChildByName("doomed"), nullptr);
        if (path == 1)
        {
            // The way up must go on to the parent even though the object it started from is gone.
            EXPECT_EQ(log.back(), "root:ping");
        }
        // Removes this round's probe from root, or the next rounds would add theirs to it.
        root->ClearComponents();
    }
}

TEST(SystemDispatch, TypedSendsGoNewestFirstAndStopWhenHandled)
{
    std::vector<std::string> log;
    ProbeComp a(&log, "a");
    ProbeComp b1(&log, "b1");
    ProbeComp b2(&log, "b2");
    {
        // The containers live in an inner scope so that they go before the probes they call, and
        // so that the check after the scope can see their listeners unregistered.
        ListenerContainer older;
        ListenerContainer newer;
        older.GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(&a, &ProbeComp::OnQuit);
        IEventListener* listener = newer.GetOrAddSysListener<Kiv_QuitGameEvent>();
        EXPECT_EQ(newer.GetOrAddSysListener<Kiv_QuitGameEvent>(), listener);
        listener->AddMemberHandler(&b1, &ProbeComp::OnQuit);
        listener->AddMemberHandler(&b2, &ProbeComp::OnQuit);

        Kiv_QuitGameEvent quit;
        SystemEventDispatcher::Instance()->Dispatch(quit);
        // The newer container comes first, but handlers within one listener keep the order in
        // which they were added.
        EXPECT_EQ(log, (std::vector<std::string>{"b1:quit", "b2:quit", "a:quit"}));

        log.clear();
        b1.action = [](IEvent& e) { e.handled = true; };
        Kiv_QuitGameEvent stopped;
        SystemEventDispatcher::Instance()->Dispatch(stopped);
        // Handled is checked between listeners, not between handlers: b2 shares the listener with
        // b1 and still runs, while the older container is left out.
        EXPECT_EQ(log, (std::vector<std::string>{"b1:quit", "b2:quit"}));

        log.clear();
        // The untyped send goes oldest first and does not stop for handled: the event is still
        // marked from the dispatch before, yet all three handlers run.
        SystemEventDispatcher::Instance()->DispatchEvent(&stopped);
        EXPECT_EQ(log, (std::vector<std::string>{"a:quit", "b1:quit", "b2:quit"}));
        SystemEventDispatcher::Instance()->DispatchEvent(nullptr);
    }
    EXPECT_FALSE(SystemEventDispatcher::Instance()->HasListeners("Kiv::Kiv_QuitGameEvent"));
}

TEST(SystemDispatch, AListenerDestroyedByAnEarlierHandlerIsSkipped)
{
    std::vector<std::string> log;
    ProbeComp killer(&log, "killer");
    ProbeComp victim(&log, "victim");
    // On the heap so that the handler can delete it during the dispatch. Being older, it would be
    // called after the killer, and the dispatcher must notice that it is gone.
    auto* older = new ListenerContainer;
    older->GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(&victim, &ProbeComp::OnQuit);
    ListenerContainer newer;
    newer.GetOrAddSysListener<Kiv_QuitGameEvent>()->AddMemberHandler(&killer, &ProbeComp::OnQuit);
    killer.action = [&](IEvent&) { delete older; };

    Kiv_QuitGameEvent quit;
    SystemEventDispatcher::Instance()->Dispatch(quit);
    EXPECT_EQ(log, std::vector<std::string>{"killer:quit"});
}
