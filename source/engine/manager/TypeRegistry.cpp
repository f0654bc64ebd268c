/*
 * Keeps one node per type name and links each to its parent, so that is-a tests need only follow
 * pointers.
 */
#include "engine/manager/TypeRegistry.hpp"

#include <memory>

namespace Kiv
{
namespace
{
// Owns every node for the whole run; node addresses never change once made.
std::map<std::string, std::unique_ptr<TypeNode>>& Registry()
{
    // Built on first use, so types may register during static initialisation in any order.
    static std::map<std::string, std::unique_ptr<TypeNode>> registry;
    return registry;
}

TypeNode* FindOrCreate(const std::string& name)
{
    auto& slot = Registry()[name];
    if (!slot) slot = std::make_unique<TypeNode>();
    return slot.get();
}
} // namespace

TypeNode* RegisterType(const char* typeName, const char* parentName)
{
    // A parent may be named before it registers itself; its node is made now and gains its own
    // parent link later.
    TypeNode* parent = FindOrCreate(parentName);
    parent->name = parentName;
    TypeNode* node = FindOrCreate(typeName);
    node->name = typeName;
    node->parent = parent;
    parent->children[typeName] = node;
    return node;
}

TypeNode* FindTypeNode(const std::string& typeName)
{
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : it->second.get();
}

bool IsTypeOrDerived(const TypeNode* node, const TypeNode* target)
{
    // A type counts as derived from itself, and a null node gives false.
    for (; node; node = node->parent)
        if (node == target) return true;
    return false;
}

} // namespace Kiv
