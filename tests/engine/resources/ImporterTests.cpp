// Importers, resources and the CPU side of textures and shaders; no GL context needed.
#include "support/DamagedFiles.hpp"
#include "support/LargestAllocation.hpp"
#include "support/ResourceFiles.hpp"

#include "engine/gfx/resources/PictureFile.hpp"
#include "engine/gfx/resources/Shader.hpp"
#include "engine/gfx/resources/Texture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Kiv;
using namespace KivTest;

namespace
{

TEST(Resources, TypeNamesAreTheResourceTypeKeys)
{
    EXPECT_EQ(TResource<Texture>().GetType()->name, "Kiv::TResource<Kiv::Texture>");
    EXPECT_EQ(TResource<Texture>().GetType()->parent->name, "Kiv::IResource");
    EXPECT_EQ(SpriteImporter().GetResourceTypeName(), "Kiv::Texture");
    EXPECT_EQ(ShaderImporter().GetResourceTypeName(), "Kiv::Shader");
    EXPECT_EQ(ShaderProgImporter().GetResourceTypeName(), "Kiv::ShaderProgram");
    EXPECT_EQ(JsonImporter().GetResourceTypeName(), GetTypeName<JsonDocument>());
    EXPECT_EQ(ShaderProgImporter().CreateBundle()->GetType()->name, "Kiv::IResourceBundle");
}

TEST(Resources, SettingANullPayloadKeepsTheOldOne)
{
    TResource<JsonDocument> resource;
    resource.SetData(std::make_unique<JsonDocument>(7));
    resource.SetData(nullptr);
    ASSERT_TRUE(resource.HasData());
    EXPECT_EQ(*resource.GetData(), 7);
    EXPECT_FALSE(IResource().HasData());
}

TEST(Resources, AnExtensionIsTheTextAfterTheLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.png", "png"}, {"a.b/c", "b/c"}, {"x.tar.gz", "gz"},
        {"none", ""},       {"dot.", ""},     {".frag", "frag"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(ResourceExtension(path), extension) << path;
}

TEST(Resources, TheShaderStageKindComesFromTheExtension)
{
    ResourceSandbox sandbox;
    const std::pair<const char*, int> cases[] = {
        {"s.frag", Shader::kFragment},
        {"s.vert", Shader::kVertex},
        {"s.glsl", Shader::kVertex},
        {"s.FRAG", Shader::kVertex},
    };
    ShaderImporter importer;
    for (const auto& [path, kind] : cases)
    {
        sandbox.Write(path, "void main() {}");
        auto resource = importer.CreateResource();
        resource->mFilePath.value = path;
        importer.Load(resource);
        Shader* shader = PayloadOf<Shader>(resource);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetKind(), kind) << path;
        EXPECT_EQ(shader->GetSource(), "void main() {}") << "read on the loading thread";
        EXPECT_EQ(shader->GetId(), 0u) << "compiled only in the post-load";
    }
}

// GL steps from one row to the next by the row length (in pixels, 0 = the width) times the bytes
// per pixel, rounded up to the alignment: that must land on the surface's pitch.
TEST(Resources, UnpackSettingsStepThroughRowsAtThePitch)
{
    const struct
    {
        int width, bpp, pitch;
        bool describable;
    } cases[] = {
        {512, 4, 2048, true}, // tight rows
        {5, 4, 24, true},     // rows longer than the image
        {5, 1, 8, true},      // greyscale padded to four bytes
        {5, 3, 16, true},     // RGB padded to four bytes
        {3, 3, 12, true},     // a pitch of whole pixels
        {2, 3, 7, false},     // nothing describes it: the rows are repacked
        {4, 4, 8, false},     // shorter than a row
    };
    for (const auto& c : cases)
    {
        const UnpackLayout layout = UnpackLayoutFor(c.width, c.bpp, c.pitch);
        ASSERT_EQ(layout.rowLength >= 0, c.describable) << c.width << "x" << c.bpp << " pitch " << c.pitch;
        if (!c.describable) continue;
        const int rowBytes = (layout.rowLength ? layout.rowLength : c.width) * c.bpp;
        const int stride = (rowBytes + layout.alignment - 1) / layout.alignment * layout.alignment;
        EXPECT_EQ(stride, c.pitch) << c.width << "x" << c.bpp << " pitch " << c.pitch;
    }
}

TEST(Resources, DecodedSurfacesBecomeRgbaOrSingleChannel)
{
    const struct
    {
        Uint32 format;
        bool greyRamp;
        Uint32 expected;
    } cases[] = {
        {SDL_PIXELFORMAT_RGBA32, false, SDL_PIXELFORMAT_RGBA32},
        {SDL_PIXELFORMAT_BGR24, false, SDL_PIXELFORMAT_RGBA32},
        {SDL_PIXELFORMAT_RGB24, false, SDL_PIXELFORMAT_RGBA32},
        {SDL_PIXELFORMAT_RGB565, false, SDL_PIXELFORMAT_RGBA32},
        {SDL_PIXELFORMAT_INDEX8, false, SDL_PIXELFORMAT_RGBA32},
        {SDL_PIXELFORMAT_INDEX8, true, SDL_PIXELFORMAT_INDEX8},
    };
    for (const auto& c : cases)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 0, c.format);
        if (surface->format->palette)
        {
            SDL_Color colors[256];
            for (int i = 0; i < 256; ++i)
                colors[i] = c.greyRamp ? SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255}
                                       : SDL_Color{Uint8(i), 0, 0, 255};
            SDL_SetPaletteColors(surface->format->palette, colors, 0, 256);
        }
        SDL_Surface* normalized = NormalizeSurface(surface);
        ASSERT_NE(normalized, nullptr);
        EXPECT_EQ(normalized->format->format, c.expected) << SDL_GetPixelFormatName(c.format);
        SDL_FreeSurface(normalized);
    }
    EXPECT_EQ(NormalizeSurface(nullptr), nullptr);
}

TEST(Resources, ATextureDecodesWithoutAContext)
{
    ResourceSandbox sandbox;
    sandbox.WritePng("odd.png", 5, 3, 3);
    Texture texture;
    ASSERT_TRUE(texture.LoadImage("odd.png"));
    EXPECT_EQ(texture.width, 5);
    EXPECT_EQ(texture.height, 3);
    texture.Upload(); // headless: nothing to upload to
    ASSERT_NE(texture.GetSurface(), nullptr) << "the image waits for a context";
    EXPECT_EQ(texture.GetSurface()->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_FALSE(texture.LoadImage("missing.png"));
    EXPECT_EQ(texture.GetSurface(), nullptr) << "a failed load drops the old image";
}

// Each file is one a user could drop into Resources/: cut off, damaged, claiming an enormous size
// or of another format under a ".png" name. None reaches the decoder; each is refused with its
// reason and leaves the texture without an image, as an unreadable picture does.
TEST(Resources, DamagedAndMislabelledPicturesAreRefusedBeforeDecodingWithTheirReason)
{
    ResourceSandbox sandbox;
    for (const DamagedFile& file : DamagedPictures())
    {
        SCOPED_TRACE(file.name);
        sandbox.Write(file.name, file.bytes);
        Texture texture;
        testing::internal::CaptureStdout();
        bool loaded = true;
        const long long largest = LargestAllocationDuring([&] { loaded = texture.LoadImage(file.name); });
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded);
        // No more memory than the file's size: the claimed size is never made.
        if (largest >= 0) EXPECT_LT(largest, 1 << 20);
        EXPECT_NE(printed.find("The picture \"" + file.name + "\" is not read: "), std::string::npos)
            << printed;
        EXPECT_NE(printed.find(file.problem), std::string::npos) << printed;
        EXPECT_EQ(texture.GetSurface(), nullptr);
        EXPECT_FALSE(texture.HasImage());
    }
}

TEST(Resources, APictureIsDecodedInTheFormatItsNameSaysAtTheSizeItsHeaderSays)
{
    ResourceSandbox sandbox;
    const std::string png = TestPng(3, 2, 0xFF000080u);
    const PictureHeader header = CheckPng(png);
    ASSERT_TRUE(header.Readable()) << header.problem;
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);

    sandbox.Write("red.png", png);
    Texture texture;
    ASSERT_TRUE(texture.LoadImage("red.png"));
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    const auto* pixel = static_cast<const unsigned char*>(texture.GetSurface()->pixels);
    EXPECT_EQ(pixel[0], 0xFF);
    EXPECT_EQ(pixel[1], 0x00);
    EXPECT_EQ(pixel[3], 0x80);

    // The same bytes under another name are not a picture the engine reads; the name decides, not
    // the content (nor the case of the extension, as the importers match it).
    for (const char* name : {"red.bmp", "red.PNG", "red"})
    {
        sandbox.Write(name, png);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(texture.LoadImage(name)) << name;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("pictures are \".png\" files"),
                  std::string::npos);
    }
    EXPECT_EQ(PictureFormatOf("a.b/c"), PictureFormat::Unknown);
    EXPECT_EQ(PictureFormatOf("Resources/Sprites/x.png"), PictureFormat::Png);
}

TEST(Resources, TheLoaderThreadsFinishABatchOfDamagedPicturesAndRegisterThemWithoutImages)
{
    ResourceSandbox sandbox;
    ResourceManager& rm = sandbox.StartManager();
    std::vector<std::string> paths;
    for (const DamagedFile& file : DamagedPictures())
        paths.push_back(sandbox.Write(file.name, file.bytes));
    paths.push_back(sandbox.Write("fine.png", TestPng(2, 2)));
    testing::internal::CaptureStdout();
    rm.FromJson(KivTest::ResourceList(paths));
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const std::string& path : paths)
    {
        const auto texture = rm.GetTexture(path);
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(texture->GetData()->HasImage(), path == "fine.png") << path;
    }
    EXPECT_NE(printed.find("Unable to load the texture - in texture LoadFromFile"), std::string::npos);
}

} // namespace
