/*
 * Parses short atlas texts and checks the resulting page settings, region rectangles, texture
 * coordinates and error messages. The fake loader records the paths it is asked for and the
 * textures it is told to drop, so a page can be followed from text to loader to release. Bad input
 * goes through a helper that expects a null atlas and a message containing a given part. UVs are
 * page pixels divided by the page size, which comes from the text or, where the text has none,
 * from the loader.
 */
#include "engine/gfx/components/spine/runtime/Atlas.hpp"
#include "engine/gfx/components/spine/runtime/Attachment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivSpine;

namespace
{
// Gives every page a fake texture and, like an image loader, its real size.
class FakeLoader : public TextureLoader
{
public:
    void load(AtlasPage& page, const std::string& path) override
    {
        // The path goes in first, so size() - 1 is this page's own slot in textures. That array
        // has four entries, so a text with more than four pages would run past its end.
        loadedPaths.push_back(path);
        page.setRendererObject(&textures[loadedPaths.size() - 1]);
        // Setting the size here is what lets a page without a size line still turn pixels into
        // UVs.
        page.setWidth(imageWidth);
        page.setHeight(imageHeight);
    }
    void unload(void* texture) override { unloaded.push_back(texture); }

    int imageWidth = 256, imageHeight = 128;
    int textures[4] = {};
    std::vector<std::string> loadedPaths;
    std::vector<void*> unloaded;
};

// The raw string starts with a line break, so the reader must skip a blank line before the first
// page. The later blank line ends the hero page; without it "effects.png" would not start a new
// one. The hero size equals the loader's default image size, so both pages divide by 256 and 128.
const char* const kTwoPages = R"(
hero.png
size: 256,128
format: RGBA8888
filter: Linear,MipMapLinearLinear
repeat: x
body
  rotate: false
  xy: 2, 4
  size: 60, 76
  orig: 64, 80
  offset: 1, 3
  index: -1
flag
  rotate: true
  xy: 64, 2
  size: 40, 20
  orig: 40, 20
  offset: 0, 0
  index: -1
panel
  rotate: false
  xy: 100, 50
  size: 30, 30
  split: 8, 8, 8, 8
  pad: 6, 6, 4, 4
  orig: 30, 30
  offset: 0, 0
  index: 2

effects.png
format: RGBA8888
filter: Nearest,Nearest
repeat: none
spark
  rotate: 90
  xy: 0, 0
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
)";

struct Refused
{
    std::string text;
    std::string error; // a part of the expected message
};

// Every text is refused, with its message.
void expectRefused(const std::vector<Refused>& cases)
{
    for (const Refused& c : cases)
    {
        std::string error;
        // A null loader is passed, so a page size can come from the text alone.
        EXPECT_EQ(Atlas::fromText(c.text, "", nullptr, false, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}
} // namespace

TEST(Atlas, ReadsPagesRegionsAndHandsPagesToTheLoader)
{
    FakeLoader loader;
    std::string error;
    auto atlas = Atlas::fromText(kTwoPages, "Resources/Spine", &loader, true, &error);
    ASSERT_TRUE(atlas) << error;

    ASSERT_EQ(atlas->getPages().size(), 2u);
    const AtlasPage& hero = *atlas->getPages()[0];
    EXPECT_EQ(hero.getName(), "hero.png");
    // The first filter value is the minifying one and the second the magnifying one; the test text
    // uses two different values so that a swap would show.
    EXPECT_EQ(hero.minFilter, AtlasFilter::Linear);
    EXPECT_EQ(hero.magFilter, AtlasFilter::MipMapLinearLinear);
    // "repeat: x" touches the horizontal direction only, so v stays clamped.
    EXPECT_EQ(hero.uWrap, AtlasWrap::Repeat);
    EXPECT_EQ(hero.vWrap, AtlasWrap::ClampToEdge);
    EXPECT_EQ(loader.loadedPaths,
              (std::vector<std::string>{"Resources/Spine/hero.png", "Resources/Spine/effects.png"}));
    EXPECT_EQ(hero.getRendererObject(), &loader.textures[0]);

    const AtlasRegion* body = atlas->findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->page, &hero);
    EXPECT_FALSE(body->rotate);
    EXPECT_EQ(body->width, 60);
    EXPECT_EQ(body->height, 76);
    EXPECT_EQ(body->originalWidth, 64);
    EXPECT_EQ(body->originalHeight, 80);
    EXPECT_EQ(body->offsetX, 1);
    EXPECT_EQ(body->offsetY, 3);
    // The rectangle is xy plus the stored size, not the original size: x runs from 2 to 2 + 60 =
    // 62 and y from 4 to 4 + 76 = 80.
    EXPECT_FLOAT_EQ(body->u, 2.0f / 256);
    EXPECT_FLOAT_EQ(body->v, 4.0f / 128);
    EXPECT_FLOAT_EQ(body->u2, 62.0f / 256);
    EXPECT_FLOAT_EQ(body->v2, 80.0f / 128);

    const AtlasRegion* panel = atlas->findRegion("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->splits, (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(panel->pads, (std::vector<int>{6, 6, 4, 4}));
    EXPECT_EQ(panel->index, 2);

    // The second page has no size line: the loader's image size is used for its UVs.
    const AtlasRegion* spark = atlas->findRegion("spark");
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->page, atlas->getPages()[1].get());
    // "rotate: 90" means the same as "rotate: true". The 16 x 8 region therefore covers 8 pixels
    // across and 16 down, which gives the 8 / 256 and 16 / 128 below.
    EXPECT_TRUE(spark->rotate);
    EXPECT_FLOAT_EQ(spark->u2, 8.0f / 256);
    EXPECT_FLOAT_EQ(spark->v2, 16.0f / 128);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);

    // Destroying the atlas must hand both textures back, in page order. The loader is declared
    // before the atlas, so it is still alive at this point and on an early return.
    atlas.reset();
    EXPECT_EQ(loader.unloaded, (std::vector<void*>{&loader.textures[0], &loader.textures[1]}));
}

TEST(Atlas, RotatedRegionSpansHeightByWidthAndTurnsItsCornerUVs)
{
    FakeLoader loader;
    auto atlas = Atlas::fromText(kTwoPages, "", &loader, true);
    ASSERT_TRUE(atlas);
    const AtlasRegion& flag = *atlas->findRegion("flag");
    EXPECT_TRUE(flag.rotate);
    // 40 x 20 stored turned: 20 wide and 40 high on the page.
    EXPECT_FLOAT_EQ(flag.u, 64.0f / 256);
    EXPECT_FLOAT_EQ(flag.v, 2.0f / 128);
    EXPECT_FLOAT_EQ(flag.u2, 84.0f / 256);
    EXPECT_FLOAT_EQ(flag.v2, 42.0f / 128);

    RegionAttachment region("flag");
    // Copies the region's placement into the attachment as four UV pairs, which are compared below
    // corner by corner.
    region.setRegion(flag);
    const float u = 64.0f / 256, v = 2.0f / 128, u2 = 84.0f / 256, v2 = 42.0f / 128;
    // Bottom-left, top-left, top-right, bottom-right of the picture: its top edge lies
    // along the left edge of the page rectangle.
    const float expected[8] = {u2, v2, u, v2, u, v, u2, v};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(region.getUVs()[i], expected[i]) << "uv " << i;

    RegionAttachment straight("body");
    straight.setRegion(*atlas->findRegion("body"));
    const AtlasRegion& body = *atlas->findRegion("body");
    // An unturned region keeps the same corner order, but here v2 is the bottom edge, because v
    // grows downwards on the page.
    const float upright[8] = {body.u, body.v2, body.u, body.v, body.u2, body.v, body.u2, body.v2};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(straight.getUVs()[i], upright[i]) << "uv " << i;
}

TEST(Atlas, MalformedTextGivesAClearError)
{
    expectRefused({
        {"", "no pages"},
        {"size: 4,4\n", "line 1: 'size' outside a page"},
        {"p.png\nsize: 64\n", "line 2: 'size' needs 2 values"},
        {"p.png\nsize: 64,64\nr\n  xy: 1, x\n", "line 4: 'xy' has a value that is not a whole number: 'x'"},
        {"p.png\nsize: 64,64\nformat: RGB999\n", "unknown page format 'RGB999'"},
        {"p.png\nsize: 64,64\nfilter: Linear\n", "bad page filter"},
        {"p.png\nsize: 64,64\nr\n  rotate: 45\n", "unsupported region rotation 45"},
        {"p.png\nr\n  xy: 0, 0\n  size: 4, 4\n", "page 'p.png' has no size"},
    });
    std::string error;
    EXPECT_EQ(Atlas::fromFile("no/such/file.atlas", nullptr, false, &error), nullptr);
    EXPECT_NE(error.find("cannot open 'no/such/file.atlas'"), std::string::npos) << error;
}

// Region coordinates near the largest int would overflow when the size is added (and the
// absolute value of the smallest int is undefined): the range is checked as the line is read.
TEST(Atlas, NumbersFarOutOfRangeAreRefusedWhenRead)
{
    const std::string page = "p.png\nsize: 64,64\nr\n";
    // In the first case 2147483000 + 2000 would pass the int maximum of 2147483647. The offset
    // case is one step beyond the limit of 1048576, on the negative side.
    expectRefused({
        {page + "  xy: 2147483000, 0\n  size: 2000, 4\n",
         "line 4: 'xy' has a value out of range: '2147483000' (at most 1048576 either way)"},
        {page + "  xy: 0, 0\n  size: 4, -2147483648\n", "line 5: 'size' has a value out of range"},
        {page + "  xy: 0, 0\n  size: 4, 4\n  orig: 99999999999, 4\n",
         "line 6: 'orig' has a value out of range"},
        {page + "  offset: 0, -1048577\n", "'offset' has a value out of range"},
        {page + "  split: 1, 2, 3, 2000000\n", "'split' has a value out of range"},
        {"p.png\nsize: 4000000,64\n", "line 2: 'size' has a value out of range"},
    });

    // The limits themselves read; a frame index is a name suffix and may be any int.
    std::string error;
    auto atlas = Atlas::fromText("p.png\nsize: 1048576,1048576\nr\n  xy: 1048576, -1048576\n"
                                 "  size: 1048576, 1048576\n  index: 2147483647\n",
                                 "", nullptr, false, &error);
    ASSERT_TRUE(atlas) << error;
    const AtlasRegion& r = *atlas->findRegion("r");
    // The right edge is (1048576 + 1048576) / 1048576 = 2 and the bottom edge is -1048576 +
    // 1048576 = 0. A region may thus lie partly or wholly off its page.
    EXPECT_FLOAT_EQ(r.u2, 2.0f);
    EXPECT_FLOAT_EQ(r.v2, 0.0f);
    EXPECT_EQ(r.index, 2147483647);
}

TEST(Atlas, WindowsLineEndingsAndMissingOrigAreAccepted)
{
    auto atlas = Atlas::fromText("\r\np.png\r\nsize: 32,32\r\nr\r\n  xy: 0, 0\r\n  size: 8, 4\r\n", "",
                                 nullptr, false);
    ASSERT_TRUE(atlas);
    const AtlasRegion& r = *atlas->findRegion("r");
    // Without an orig line the stored size serves as the original size, as if nothing had been
    // trimmed.
    EXPECT_EQ(r.originalWidth, 8);
    EXPECT_EQ(r.originalHeight, 4);
    // The carriage return must be stripped, or it would become part of the page name.
    EXPECT_EQ(atlas->getPages()[0]->getName(), "p.png");
}
