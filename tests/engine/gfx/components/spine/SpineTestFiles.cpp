/*
 * Builds a small Spine rig on disk from a RigSpec. WriteRig sends the spec down two paths: one
 * paints a picture per page and returns the atlas text, the other builds the skeleton JSON. Both
 * take region names and sizes from the same slot list, so every attachment finds an atlas region
 * of its name as long as its slot names a listed page.
 */
#include "SpineTestFiles.hpp"

#include "support/TestSupport.hpp"

namespace SpineTest
{

ordered_json StandardAnimations()
{
    // The pairs of equal keys move nothing but give the animation a length: idle lasts 1 s and
    // attack 0.2 s, so that "Hit" at 0.1 s falls inside it.
    return ordered_json::parse(R"({
        "idle": {"bones": {"mover": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 0}]}}},
        "move": {"bones": {"mover": {"translate": [{"time": 0, "x": -30}, {"time": 1, "x": 30}]}}},
        "attack": {"bones": {"mover": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 0}]}},
                   "events": [{"time": 0.1, "name": "Hit"}]}
    })");
}

// Must build the same file name as WriteAtlasAndPages, or lookups by this path miss the page.
std::string PagePath(const RigSpec& rig, const std::string& page)
{
    return "Resources/Spine/" + rig.name + "_" + page + ".png";
}

namespace
{
std::string Region(const std::string& name, int x, int size)
{
    const std::string s = std::to_string(size);
    return name + "\n  rotate: false\n  xy: " + std::to_string(x) + ", 0\n  size: " + s + ", " + s +
           "\n  orig: " + s + ", " + s + "\n  offset: 0, 0\n  index: -1\n";
}

// Each page holds its slots' regions side by side; every pixel has the page's colour.
std::string WriteAtlasAndPages(const std::string& root, const RigSpec& rig)
{
    std::string atlas;
    for (const PageSpec& page : rig.pages)
    {
        std::string regions;
        int width = 0, height = 1;
        for (const SlotSpec& slot : rig.slots)
            if (slot.page == page.name)
            {
                // The width so far is the region's x: two slots of size 8 land at x 0 and 8 on a
                // 16 by 8 page.
                regions += Region(slot.name, width, slot.size);
                width += slot.size;
                height = std::max(height, slot.size);
            }
        // A page that no slot uses still gets a 1 by 1 picture.
        width = std::max(width, 1);
        const std::string file = rig.name + "_" + page.name + ".png";
        GfxTest::WritePicture(
            root + "/Resources/Spine/" + file, width, height,
            std::vector<GfxTest::Rgba>(static_cast<std::size_t>(width * height), page.color));
        // The leading blank line separates this page's block from the one before it.
        atlas += "\n" + file + "\nsize: " + std::to_string(width) + "," + std::to_string(height) +
                 "\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n" + regions;
    }
    return atlas;
}

ordered_json SkeletonDocument(const RigSpec& rig)
{
    ordered_json slots = ordered_json::array();
    ordered_json attachments = ordered_json::object();
    for (const SlotSpec& slot : rig.slots)
    {
        slots.push_back(
            {{"name", slot.name}, {"bone", "mover"}, {"attachment", slot.name}, {"blend", slot.blend}});
        attachments[slot.name][slot.name] = {{"width", slot.size}, {"height", slot.size}};
    }
    return {{"skeleton", {{"spine", "3.8.99"}}},
            {"bones", ordered_json::array({{{"name", "root"}}, {{"name", "mover"}, {"parent", "root"}}})},
            {"slots", slots},
            {"skins", ordered_json::array({{{"name", "default"}, {"attachments", attachments}}})},
            {"events", {{"Hit", ordered_json::object()}}},
            {"animations", rig.animations.is_null() ? StandardAnimations() : rig.animations}};
}
} // namespace

void WriteRig(const std::string& root, const RigSpec& rig)
{
    const std::string base = root + "/Resources/Spine/" + rig.name;
    const std::string atlas = WriteAtlasAndPages(root, rig);
    KivTest::WriteFile(base + ".atlas", atlas);
    KivTest::WriteFile(base + ".json", SkeletonDocument(rig).dump(2));
}

json SkeletonComp(const std::string& file, json extra)
{
    json comp{{"__type", "Kiv::SpineSkeletonComp"}, {"m_filename", file}};
    // Keys in `extra` replace those set above, so a test can override even the file name.
    comp.update(extra);
    return comp;
}

} // namespace SpineTest
