/*
 * Maps type names to creators, which Initialize registers and Create looks up by exact name.
 */
#include "engine/manager/Factory.hpp"

namespace Kiv
{

bool Factory::Initialize()
{
    RegisterComponentTypes(*this);
    return true;
}

bool Factory::Register(const char* typeName, std::unique_ptr<ICreator> creator)
{
    if (!typeName || !creator) return false;
    // An existing entry is left alone; the refused creator is freed with the parameter.
    return mCreators.try_emplace(typeName, std::move(creator)).second;
}

std::vector<std::string> Factory::TypeNames() const
{
    std::vector<std::string> names;
    names.reserve(mCreators.size());
    for (const auto& entry : mCreators)
        names.push_back(entry.first);
    return names;
}

IComp* Factory::Create(const char* typeName) const
{
    if (!typeName) return nullptr;
    auto it = mCreators.find(typeName);
    return it == mCreators.end() ? nullptr : it->second->Create();
}

} // namespace Kiv
