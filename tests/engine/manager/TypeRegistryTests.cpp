/*
 * Checks the tree of type names behind the runtime type queries. A type registers with its own
 * name and its parent's name, in either order, and nodes are unique per name. The queries
 * therefore depend on the registered names and not on the C++ classes.
 */
#include "engine/manager/SpaceComps.hpp"
#include "engine/manager/TransformComp.hpp"

#include <gtest/gtest.h>

using namespace Kiv;

namespace
{
struct Outer
{
    KIV_ROOT_TYPE_INFO(Outer, "KivTest::Outer")
};
template <class T> struct Wrapper
{
    using KivSelf = Wrapper<T>;
    // The name is built from the name of T, so each instantiation gets its own node.
    static std::string KivTypeName() { return "KivTest::Wrapper<" + GetTypeName<T>() + ">"; }
    static std::string KivParentName() { return "KivTest::Outer"; }
};
} // namespace

TEST(TypeRegistry, ParentRegisteredLaterGetsLinked)
{
    TypeNode* child = RegisterType("KivTest::Sprite", "KivTest::Renderable");
    // Naming a parent that is not registered yet creates a node for it, without a parent of its
    // own.
    TypeNode* parent = FindTypeNode("KivTest::Renderable");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->parent, nullptr);
    EXPECT_EQ(parent->children.at("KivTest::Sprite"), child);

    // Fills in that node instead of replacing it, so the link from the child stays valid.
    RegisterType("KivTest::Renderable", "Kiv::IComp");
    EXPECT_TRUE(IsTypeOrDerived(child, GetType<IComp>()));
    EXPECT_EQ(RegisterType("KivTest::Sprite", "KivTest::Renderable"), child);
}

TEST(TypeRegistry, RootsHangUnderNull)
{
    TypeNode* base = GetType<IBase>();
    ASSERT_NE(base->parent, nullptr);
    // A type without a parent hangs under a common node with this literal name, which is the top
    // of the tree.
    EXPECT_EQ(base->parent->name, "NULL");
    EXPECT_EQ(base->parent->parent, nullptr);
    EXPECT_EQ(GetType<IBase>(), base);
}

TEST(TypeRegistry, NamesAreFixedPerClass)
{
    EXPECT_EQ(GetTypeName<TransformComp>(), "Kiv::TransformComp");
    EXPECT_EQ(GetTypeName<const TransformComp>(), "Kiv::TransformComp");
    EXPECT_EQ(GetTypeName<Wrapper<Outer>>(), "KivTest::Wrapper<KivTest::Outer>");
    TransformComp transform;
    EXPECT_STREQ(transform.GetTypeName(), "Kiv::TransformComp");
    EXPECT_TRUE(transform.IsA<IComp>());
    EXPECT_FALSE(transform.IsExactly<IComp>());
}

TEST(TypeRegistry, SpacePauseReportsTheComponentBase)
{
    SpacePauseComp pause;
    EXPECT_STREQ(pause.GetTypeName(), "Kiv::IComp");
    EXPECT_EQ(pause.GetType(), GetType<IComp>());
    // Both classes report the same name and share one node, so this registry cannot tell them
    // apart.
    EXPECT_EQ(GetType<SpacePauseComp>(), GetType<IComp>());
}
