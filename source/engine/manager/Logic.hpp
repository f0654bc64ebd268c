#pragma once
// Logic components and the system that gives each of them its per-frame update.
#include "engine/core/ISystem.hpp"
#include "engine/manager/IComp.hpp"

#include <cstdint>
#include <list>

namespace Kiv
{

class LogicComp : public IComp
{
    KIV_TYPE(LogicComp, IComp, "Kiv::LogicComp")
public:
    ~LogicComp() override;

    // Registers (moving the component to the end of the update order) and calls LogicInitialize.
    void Initialize() override;
    void Update() override { LogicUpdate(); }
    // Does not unregister: a shut-down component that is not deleted keeps updating.
    void Shutdown() override { LogicShutdown(); }

    virtual void LogicInitialize() {}
    virtual void LogicUpdate() {}
    virtual void LogicShutdown() {}

private:
    friend class Logic;
    std::uint64_t mLastPass = 0; // the pass that last reached this component
};

class Logic : public TSystem<Logic>
{
    KIV_TYPE(Logic, ISystem, "Kiv::Logic")
public:
    ~Logic() override;

    // Every active component whose space is not paused, in order of its latest Initialize. The
    // pass stays valid when a component destroys objects (its own included) or registers others:
    // a removed component is not reached, none is updated twice.
    void Update() override;

    void Register(LogicComp* component);
    void Unregister(LogicComp* component);
    // Empties the list (the scene does this when it unloads every space).
    void Clear();

    const std::list<LogicComp*>& GetComponents() const { return mComponents; }

private:
    friend class TSystem<Logic>;
    Logic() = default;

    static bool IsInPausedSpace(const LogicComp* component);

    std::list<LogicComp*> mComponents;
    std::list<LogicComp*>::iterator mCursor; // the next component of the running pass
    bool mbUpdating = false;
    std::uint64_t mPass = 0;
};

} // namespace Kiv
