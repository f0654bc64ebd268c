#pragma once
// Run-time type descriptors. Every engine class carries a fixed type name; the names are data
// (component "__type" keys, listener keys, resource-type keys), so they are spelled out per class
// instead of being taken from the compiler's RTTI, whose spelling differs between compilers.
#include <map>
#include <string>
#include <type_traits>

namespace Kiv
{

struct TypeNode
{
    std::string name = "no_name";
    TypeNode* parent = nullptr;
    std::map<std::string, TypeNode*> children;
};

// Finds or creates the node of typeName and links it under parentName's node. Never fails;
// registering the same pair again returns the same node.
TypeNode* RegisterType(const char* typeName, const char* parentName);

// The node registered under a name, or null.
TypeNode* FindTypeNode(const std::string& typeName);

// Is-a test: walks the parent links from node until target is met.
bool IsTypeOrDerived(const TypeNode* node, const TypeNode* target);

// A class names itself with one of the macros below; external types specialise this trait.
template <class T, class = void> struct TypeNameOf
{
    static std::string Get()
    {
        static_assert(std::is_same_v<typename T::KivSelf, T>,
                      "every type with a type node declares its own KIV_TYPE_INFO");
        return T::KivTypeName();
    }
    static std::string Parent() { return T::KivParentName(); }
};

template <class T> std::string GetTypeName()
{
    return TypeNameOf<std::remove_cv_t<T>>::Get();
}

// T's node, registered under its direct base (or under "NULL" for a root class). The node never
// changes, so it is looked up once per type.
template <class T> TypeNode* GetType()
{
    using U = std::remove_cv_t<T>;
    static TypeNode* const node = RegisterType(TypeNameOf<U>::Get().c_str(), TypeNameOf<U>::Parent().c_str());
    return node;
}

} // namespace Kiv

// Static type information only (for abstract bases that never report a node of their own).
#define KIV_TYPE_INFO(Self, Parent, Name)                                                                    \
public:                                                                                                      \
    using KivSelf = Self;                                                                                    \
    static std::string KivTypeName()                                                                         \
    {                                                                                                        \
        return Name;                                                                                         \
    }                                                                                                        \
    static std::string KivParentName()                                                                       \
    {                                                                                                        \
        return ::Kiv::GetTypeName<Parent>();                                                                 \
    }

#define KIV_ROOT_TYPE_INFO(Self, Name)                                                                       \
public:                                                                                                      \
    using KivSelf = Self;                                                                                    \
    static std::string KivTypeName()                                                                         \
    {                                                                                                        \
        return Name;                                                                                         \
    }                                                                                                        \
    static std::string KivParentName()                                                                       \
    {                                                                                                        \
        return "NULL";                                                                                       \
    }

// Static type information and the virtual GetType override.
#define KIV_TYPE(Self, Parent, Name)                                                                         \
    KIV_TYPE_INFO(Self, Parent, Name)                                                                        \
    ::Kiv::TypeNode* GetType() const override                                                                \
    {                                                                                                        \
        return ::Kiv::GetType<Self>();                                                                       \
    }
