// The one test every row table runs (see PanelRig.hpp): the row is used, the JSON changes under the
// row's key alone and reads back the same, the running state follows, and no two rows share an id.
#include "PanelRig.hpp"

#include "engine/manager/Factory.hpp"
#include "engine/manager/IComp.hpp"

#include <memory>

using namespace PanelTest;

namespace
{
bool Covered(const std::string& path, const std::vector<std::string>& allowed)
{
    for (const std::string& prefix : allowed)
        if (path == prefix || path.rfind(prefix + "/", 0) == 0) return true;
    return false;
}
} // namespace

TEST_P(Panels, RowWritesItsOwnKey)
{
    const RowCase& row = GetParam();
    ASSERT_TRUE(sRig->Engine().Started());
    json setup = row.setup;
    setup["__type"] = row.type;
    Kiv::IComp* component = sRig->Load(setup);
    ASSERT_NE(component, nullptr);
    sRig->Ui().Frame(sRig->PanelOf(component));
    for (const auto& [label, action] : row.before)
        Perform(*sRig, component, label, action);

    const json before = component->GetJson();
    Perform(*sRig, component, row.label, row.action);
    const json after = component->GetJson();

    const json patch = json::diff(before, after);
    if (row.changes.empty())
        EXPECT_TRUE(patch.empty()) << "changed: " << patch.dump();
    else
        EXPECT_FALSE(patch.empty()) << "nothing changed";
    for (const json& op : patch)
        EXPECT_TRUE(Covered(op.at("path"), row.changes)) << "changed elsewhere: " << op.dump();

    std::unique_ptr<Kiv::IComp> fresh(Kiv::Factory::Instance()->Create(row.type.c_str()));
    ASSERT_NE(fresh, nullptr);
    fresh->FromJson(after);
    EXPECT_EQ(fresh->GetJson(), after) << "reads back the same";

    if (row.check) row.check(*component, *sRig);
    EXPECT_TRUE(sRig->Ui().DuplicateIds().empty()) << "two rows of the panel share an id";
}
