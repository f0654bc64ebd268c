#pragma once
// The intro cut-scene: a skeleton plays "Escena1" to "Escena4" one after the other (the skeleton
// starts the first itself); once the last has played the screen fades out and "nextscene" loads
// after "fadeouttime" seconds.
#include "engine/events/EngineEvents.hpp"
#include "engine/manager/IComp.hpp"

#include <string>

namespace Kiv
{

class StartAnimMgr : public IComp
{
    KIV_TYPE(StartAnimMgr, IComp, "Kiv::StartAnimMgr")
public:
    StartAnimMgr();
    bool IsEditable() const override { return true; }
    void Edit() override;
    // Listens to its own skeleton's callbacks; it has no update.
    void Initialize() override;
    void Shutdown() override;

    // On each completed scene, the next; after "Escena4" the fade and the scene change.
    void OnSpineEvent(Kiv_SpineEvent& event);

    Property<std::string> nextscene{"nextscene", mProps};
    Property<float> fadeouttime{"fadeouttime", mProps};
};

} // namespace Kiv
