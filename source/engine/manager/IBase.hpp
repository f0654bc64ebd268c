#pragma once
// Root of every engine class: a name and a run-time type node.
#include "engine/manager/TypeRegistry.hpp"

#include <string>

namespace Kiv
{

class IBase
{
    KIV_ROOT_TYPE_INFO(IBase, "Kiv::IBase")
public:
    virtual TypeNode* GetType() const { return ::Kiv::GetType<IBase>(); }
    virtual ~IBase() = default;

    const std::string& GetName() const { return mName; }
    void SetBaseName(std::string name) { mName = std::move(name); }

    // Exact type test: same node.
    template <class T> bool IsExactly() const { return GetType() == ::Kiv::GetType<T>(); }
    // Is-a test through the registered parents.
    template <class T> bool IsA() const { return IsTypeOrDerived(GetType(), ::Kiv::GetType<T>()); }

protected:
    std::string mName;
};

} // namespace Kiv
