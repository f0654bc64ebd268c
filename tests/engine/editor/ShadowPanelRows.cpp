// The rows of the shadow panel.
#include "PanelRig.hpp"

#include "engine/gfx/components/ShadowLogic.hpp"

using namespace Kiv;
using namespace PanelTest;

namespace
{
std::vector<RowCase> ShadowRows()
{
    const std::string shadow = "Kiv::ShadowLogic";
    return {
        // The light source is looked up again at once.
        Row(shadow, "Light source object name: ", Type("Lamp"), {"/obj_name"})
            .Expect([](IComp& c, PanelRig& rig)
                    { EXPECT_EQ(As<ShadowLogic>(c).GetLightSource(), rig.Engine().Find("Lamp")); }),
        Row(shadow, "Shadow Colour:", Paint(), {"/shadowcolour"}),
        Row(shadow, "Vertical shadow: ", Click(), {"/vertical"}),
        Row(shadow, "Offset: ", Type("3", 2), {"/offset/z"}),
    };
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Shadows, Panels, ::testing::ValuesIn(ShadowRows()));
