#pragma once
// Small skeletons written as files for the skeleton component's tests: atlas pages of one colour
// each, one region per slot on a bone "mover" under "root", and a few animations ("idle" still,
// "move" walking the mover from x -30 to 30 in one second, "attack" with a "Hit" event at 0.1 s).
#include "engine/gfx/GfxScenes.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace SpineTest
{

using nlohmann::json;
// Skeleton files keep their animations in the order written.
using ordered_json = nlohmann::ordered_json;

struct PageSpec
{
    std::string name; // becomes "<rig>_<name>.png"
    GfxTest::Rgba color;
};

struct SlotSpec
{
    std::string name;
    std::string page; // the page its region lies on
    std::string blend = "normal";
    int size = 8; // square region, in skeleton units and pixels
};

struct RigSpec
{
    std::string name = "rig";
    std::vector<PageSpec> pages = {{"A", GfxTest::kRed}, {"B", GfxTest::kBlue}};
    std::vector<SlotSpec> slots = {{"body", "A"}};
    // The skeleton file's "animations"; null gives the three described above.
    ordered_json animations = nullptr;
};

// The animations of every rig unless it says otherwise, in file order idle, move, attack.
ordered_json StandardAnimations();

// Writes Resources/Spine/<name>.atlas, .json and the page pictures under `root`.
void WriteRig(const std::string& root, const RigSpec& rig);

// The path of a rig's page as the atlas names it to the texture loader.
std::string PagePath(const RigSpec& rig, const std::string& page);

// The component's entry of an object in a scene file.
json SkeletonComp(const std::string& file, json extra = json::object());

} // namespace SpineTest
