#pragma once
// Starts one object's sound exactly when another object's sound reaches one of its sync points.
#include "engine/manager/Logic.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv
{

class PositionAtPoint : public LogicComp
{
    KIV_TYPE(PositionAtPoint, LogicComp, "Kiv::PositionAtPoint")
public:
    // Looks both objects up in the named space each frame; the first object's current sound
    // leads, the second's is started at its next sync point.
    void LogicUpdate() override;
    bool IsEditable() const override { return true; }
    // The inspector panel: the space and the two objects' names.
    void Edit() override;

    // The sync point the leading sound heads for at position positionMs: the first point, in
    // list order, that is not behind it or lies within the sync window; 0 when there is none.
    static std::uint32_t NextSyncPoint(const std::vector<std::uint32_t>& points, unsigned positionMs);

    Property<std::string> mSpace{"space", mProps};
    Property<std::string> mObject{"object", mProps};
    Property<std::string> mObject2{"object2", mProps};
};

} // namespace Kiv
