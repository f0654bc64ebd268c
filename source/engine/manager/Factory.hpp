#pragma once
// Turns a type name read from a file into a new component with every property at its default.
#include "engine/core/ISystem.hpp"
#include "engine/manager/IComp.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{

class ICreator
{
public:
    virtual ~ICreator() = default;
    virtual IComp* Create() = 0;
};

template <class T> class TCreator : public ICreator
{
public:
    IComp* Create() override { return new T(); }
};

class Factory : public TSystem<Factory>
{
    KIV_TYPE(Factory, ISystem, "Kiv::Factory")
public:
    // Registers every component type this build has.
    bool Initialize() override;

    // Keeps the first creator registered under a name; returns false when the name was held.
    bool Register(const char* typeName, std::unique_ptr<ICreator> creator);
    template <class T> bool Register()
    {
        return Register(::Kiv::GetType<T>()->name.c_str(), std::make_unique<TCreator<T>>());
    }

    // A new component without owner, or null when the name is not held.
    IComp* Create(const char* typeName) const;
    bool Holds(const std::string& typeName) const { return mCreators.count(typeName) != 0; }
    std::size_t Count() const { return mCreators.size(); }
    // Every registered type name, in ascending order.
    std::vector<std::string> TypeNames() const;

private:
    friend class TSystem<Factory>;
    Factory() = default;

    std::map<std::string, std::unique_ptr<ICreator>> mCreators;
};

// Registers every component class, in the engine's fixed order (defined with the component list).
void RegisterComponentTypes(Factory& factory);

} // namespace Kiv
