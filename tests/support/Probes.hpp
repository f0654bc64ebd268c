#pragma once
// Small components that record what reaches them, for tests of the object model.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Logic.hpp"

#include <functional>
#include <string>
#include <vector>

namespace KivTest
{

// An event of our own, as gameplay code declares them.
struct PingEvent : Kiv::IEvent
{
    KIV_TYPE_INFO(PingEvent, Kiv::IEvent, "KivTest::PingEvent")
    int value = 0;
};

// Subscribes to events on its owner and logs "<tag>:<event>" into a shared log; an optional action
// runs inside the handler.
class ProbeComp : public Kiv::IComp
{
    KIV_TYPE(ProbeComp, Kiv::IComp, "KivTest::ProbeComp")
public:
    explicit ProbeComp(std::vector<std::string>* log = nullptr, std::string tag = "probe")
        : mLog(log), mTag(std::move(tag))
    {
    }

    void OnPing(PingEvent& e) { Record("ping", e); }
    void OnCollision(Kiv::Kiv_CollisionEvent& e) { Record("collision", e); }
    void OnConstCollision(const Kiv::Kiv_CollisionEvent&) {}
    void OnObjectEvent(Kiv::Kiv_GameObjectEvent& e) { Record("object", e); }
    void OnQuit(Kiv::Kiv_QuitGameEvent& e) { Record("quit", e); }

    std::function<void(Kiv::IEvent&)> action;
    int calls = 0;

private:
    void Record(const char* what, Kiv::IEvent& e)
    {
        ++calls;
        if (mLog) mLog->push_back(mTag + ":" + what);
        if (action) action(e);
    }

    std::vector<std::string>* mLog;
    std::string mTag;
};

// A logic component that logs its updates and runs an optional action in them.
class CountingLogic : public Kiv::LogicComp
{
    KIV_TYPE(CountingLogic, Kiv::LogicComp, "KivTest::CountingLogic")
public:
    explicit CountingLogic(std::vector<std::string>* log = nullptr, std::string tag = "logic")
        : mLog(log), mTag(std::move(tag))
    {
    }
    void LogicInitialize() override { ++initializes; }
    void LogicUpdate() override
    {
        ++updates;
        if (mLog) mLog->push_back(mTag);
        if (action) action();
    }

    std::function<void()> action;
    int updates = 0;
    int initializes = 0;

private:
    std::vector<std::string>* mLog;
    std::string mTag;
};

} // namespace KivTest
