/*
 * Reads and writes a component's saved state as JSON, entirely through its property map.
 */
#include "engine/manager/IComp.hpp"

namespace Kiv
{

IComp::~IComp() = default;

json IComp::GetJson() const
{
    json j;
    ToJson(j);
    return j;
}

void IComp::ToJson(json& j) const
{
    mProps.ToJson(j);
}

void IComp::FromJson(const json& j)
{
    mProps.FromJson(j);
}

} // namespace Kiv
