// Textures, shaders, programs, models, framebuffers and GL error reports against a real OpenGL
// 4.2 core context (Mesa under Xvfb). Skipped when no display is available.
#include "support/GlContext.hpp"
#include "support/ResourceFiles.hpp"

#include "engine/gfx/resources/FrameBuffer.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/Shader.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/DefaultShaders.hpp"

#include <SDL_image.h>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <sstream>

using namespace Kiv;
using namespace KivTest;

namespace
{
// The attribute locations follow the order of a Vertex: position, texture coordinates, colour. The
// tests set the uniforms by these names, and Flip_Y is left out on purpose here and below, for the
// test of an unknown name.
const char* const kVertexSource = R"(#version 420 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 mtxViewProj;
uniform mat4 mtxModel;
uniform mat4 Tex_Transform;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = (Tex_Transform * vec4(aUV, 0.0, 1.0)).xy;
    vColor = aColor;
    gl_Position = mtxViewProj * mtxModel * vec4(aPosition, 1.0);
}
)";

// Each uniform contributes to the output. A linker may drop an unused one, and its location would
// then be -1.
const char* const kFragmentSource = R"(#version 420 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D ts_diffuse;
uniform vec4 mod_color;
uniform int Flip_X;
out vec4 outColor;
void main()
{
    vec2 uv = vUV;
    if (Flip_X != 0)
        uv.x = 1.0 - uv.x;
    outColor = texture(ts_diffuse, uv) * mod_color * vColor;
}
)";

struct Rgba
{
    unsigned char r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Lets a failed comparison print the colour. The casts make the channels print as numbers and not
// as characters.
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Copies level 0 back from GL, in GL's row order with the bottom row first. The format picks one
// or four bytes a texel, and the texture stays bound afterwards.
std::vector<unsigned char> ReadBack(const Texture& texture, GLenum format)
{
    const int channels = format == GL_RED ? 1 : 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(texture.width) * texture.height * channels);
    glBindTexture(GL_TEXTURE_2D, texture.GetId());
    // Rows are packed without gaps to match the vector. With the default alignment of 4, a
    // one-channel row of 5 texels would take 8 bytes and the read would run past the end. The
    // default is put back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// The texel GL holds for image pixel (x, y): uploads flip the rows, so image row 0 is GL's top row.
Rgba TexelOf(const std::vector<unsigned char>& rgba, int width, int height, int x, int y)
{
    // For a 5 by 3 image, pixel (1, 0) is in GL row 2, so its bytes start at (2 * 5 + 1) * 4 = 44.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// Returns the pixel as its format stores it, not as a colour. Rows are stepped by pitch because
// SDL may pad them, and memcpy is used because a three-byte pixel is not aligned for a Uint32
// read.
Uint32 ReadPixel(const SDL_Surface* surface, int x, int y)
{
    const int bpp = surface->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp, bpp);
    return value;
}

// The counterpart of ReadPixel: it copies just the bytes the format uses, so the neighbouring
// pixel is left alone.
void WritePixel(SDL_Surface* surface, int x, int y, Uint32 value)
{
    const int bpp = surface->format->BytesPerPixel;
    std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * bpp, &value, bpp);
}

// A surface of the given format whose pixels are the test pattern as that format stores it.
SDL_Surface* PatternSurface(Uint32 format, int width, int height, bool greyRamp = false)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format);
    if (surface->format->palette)
    {
        // In the grey ramp an entry's colour equals its index, which makes the image greyscale.
        // The other palette has distinct channels, and its blue wraps at 256: entry 40 gets 280 -
        // 256 = 24.
        SDL_Color colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = greyRamp ? SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255}
                                 : SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
        SDL_SetPaletteColors(surface->format->palette, colors, 0, 256);
    }
    // A palette surface stores the pattern's first channel as the index. Other formats store the
    // four channels through SDL_MapRGBA, which drops alpha where the format has none.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            WritePixel(surface, x, y,
                       surface->format->palette
                           ? PixelAt(x, y, 0)
                           : SDL_MapRGBA(surface->format, PixelAt(x, y, 0), PixelAt(x, y, 1),
                                         PixelAt(x, y, 2), PixelAt(x, y, 3)));
    return surface;
}

// Gives the colour SDL sees in a pixel, through the palette if there is one. A format without
// alpha yields 255, which is what the uploaded texture is expected to hold as well.
Rgba ColorOf(const SDL_Surface* surface, int x, int y)
{
    Rgba c{};
    SDL_GetRGBA(ReadPixel(surface, x, y), surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

class GpuObjects : public GlTest
{
protected:
    ResourceSandbox sandbox;

    // Runs the work, then checks GL, and returns what reached stderr; an empty string means no
    // error. GL keeps an error flag until it is read, so calling this with empty work at the end
    // of a test also catches errors from earlier calls.
    std::string Errors(const std::function<void()>& work)
    {
        testing::internal::CaptureStderr();
        work();
        KIV_GL_CHECK();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(GpuObjects, EverySurfaceLayoutUploadsAsTheImageLooks)
{
    // The sizes are chosen for their row layout. Five pixels of three bytes make 15 bytes, which
    // SDL pads to 16, so an upload that ignored the padding would shift the rows after the first.
    const struct
    {
        const char* name;
        Uint32 format;
        int width, height;
    } cases[] = {
        {"RGBA, odd height", SDL_PIXELFORMAT_RGBA32, 3, 3}, {"BGR, padded rows", SDL_PIXELFORMAT_BGR24, 5, 3},
        {"RGB, odd width", SDL_PIXELFORMAT_RGB24, 5, 2},    {"BGRA", SDL_PIXELFORMAT_BGRA32, 4, 2},
        {"ARGB", SDL_PIXELFORMAT_ARGB8888, 3, 1},           {"palette", SDL_PIXELFORMAT_INDEX8, 5, 3},
    };
    for (const auto& c : cases)
    {
        SDL_Surface* source = PatternSurface(c.format, c.width, c.height);
        Texture texture;
        // The texture gets a duplicate because the source is still needed below for the expected
        // colours.
        texture.SetSurface(NormalizeSurface(SDL_DuplicateSurface(source)));
        texture.Upload();
        EXPECT_EQ(texture.GetPixelFormat(), static_cast<GLenum>(GL_RGBA)) << c.name;
        EXPECT_EQ(texture.GetSurface(), nullptr) << "no CPU copy stays: " << c.name;
        const auto pixels = ReadBack(texture, GL_RGBA);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(TexelOf(pixels, c.width, c.height, x, y), ColorOf(source, x, y))
                    << c.name << " at " << x << "," << y;
        SDL_FreeSurface(source);
    }
    EXPECT_EQ(Errors([] {}), "");
}

TEST_F(GpuObjects, AGreyscaleImageStaysOneChannel)
{
    Texture texture;
    // An indexed image whose palette is a plain grey ramp is kept as one channel instead of being
    // widened to RGBA. The expected value is then the palette index itself.
    texture.SetSurface(NormalizeSurface(PatternSurface(SDL_PIXELFORMAT_INDEX8, 5, 3, true)));
    texture.Upload();
    ASSERT_EQ(texture.GetPixelFormat(), static_cast<GLenum>(GL_RED));
    const auto grey = ReadBack(texture, GL_RED);
    // The rows are flipped as in TexelOf, but with one byte a texel: image row 0 starts at byte 2
    // * 5 = 10.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(grey[(2 - y) * 5 + x], PixelAt(x, y, 0)) << x << "," << y;
}

TEST_F(GpuObjects, PngFilesOfEveryKindLoadThroughTheManager)
{
    // The last argument of WritePng is the channel count, so the files cover one to four channels.
    // The palette file is saved from a surface, which is kept as the reference for its colours.
    ResourceManager& rm = sandbox.StartManager();
    sandbox.WritePng("rgb.png", 5, 3, 3);
    sandbox.WritePng("rgba.png", 3, 4, 4);
    sandbox.WritePng("grey.png", 7, 2, 1);
    sandbox.WritePng("greyalpha.png", 3, 3, 2);
    SDL_Surface* palette = PatternSurface(SDL_PIXELFORMAT_INDEX8, 5, 2);
    ASSERT_EQ(IMG_SavePNG(palette, "palette.png"), 0);

    rm.FromJson(ResourceList({"rgb.png", "rgba.png", "grey.png", "greyalpha.png", "palette.png"}));

    // Reads the whole texture back as RGBA whatever its stored format. That is slow, but it lets
    // one helper serve files of different kinds.
    auto texel = [&](const char* path, int x, int y)
    {
        Texture* t = rm.GetTexture(path)->GetData();
        return TexelOf(ReadBack(*t, GL_RGBA), t->width, t->height, x, y);
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(texel("rgb.png", x, y),
                      (Rgba{PixelAt(x, y, 0), PixelAt(x, y, 1), PixelAt(x, y, 2), 255}));
    // Position (2, 3) is the last pixel of the 3 by 4 image, so a wrong row flip or width would
    // show here.
    EXPECT_EQ(texel("rgba.png", 2, 3),
              (Rgba{PixelAt(2, 3, 0), PixelAt(2, 3, 1), PixelAt(2, 3, 2), PixelAt(2, 3, 3)}));
    // The grey value is expected in red, green and blue, and the file's second channel becomes
    // alpha.
    const unsigned char g = PixelAt(1, 2, 0);
    EXPECT_EQ(texel("greyalpha.png", 1, 2), (Rgba{g, g, g, PixelAt(1, 2, 1)}));
    EXPECT_EQ(texel("palette.png", 4, 1), ColorOf(palette, 4, 1));
    Texture* grey = rm.GetTexture("grey.png")->GetData();
    EXPECT_EQ(grey->GetPixelFormat(), static_cast<GLenum>(GL_RED));
    // The first byte read back belongs to GL's bottom row, which is row 1 of this image of height
    // 2.
    EXPECT_EQ(ReadBack(*grey, GL_RED)[0], PixelAt(0, 1, 0));
    SDL_FreeSurface(palette);
}

TEST_F(GpuObjects, ASurfaceOfTwoBytesAPixelIsRefused)
{
    Texture texture;
    // The surface skips NormalizeSurface here, so Upload itself meets the two-byte format. It
    // prints the message and gives the surface up.
    texture.SetSurface(PatternSurface(SDL_PIXELFORMAT_RGB565, 4, 4));
    testing::internal::CaptureStdout();
    texture.Upload();
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Texture was created with less than three channels (RGB) - Potential fix: re-save it again in Paint");
    EXPECT_EQ(texture.GetSurface(), nullptr);
}

TEST_F(GpuObjects, GlCallsOffTheMainThreadAreRefused)
{
    Texture texture;
    texture.SetSurface(NormalizeSurface(PatternSurface(SDL_PIXELFORMAT_RGBA32, 2, 2)));
    // Has to exist before the upload is tried, so that the message box is recorded.
    BoxRecorder boxes;
    // The thread is joined at once, so the checks below see its finished result and nothing runs
    // in parallel. The surface is kept and the id stays 0, because the call was refused before it
    // changed the texture.
    std::thread([&] { texture.Upload(); }).join();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("OpenGL call off the main thread"), std::string::npos);
    EXPECT_NE(texture.GetSurface(), nullptr) << "nothing was uploaded";
    EXPECT_EQ(texture.GetId(), 0u);
}

// Adds a running resource manager to the fixture, with helpers for loading single stages and for
// linking them without a .shader path.
class ShaderPrograms : public GpuObjects
{
protected:
    // Writes the source into the sandbox and loads it through the manager, which compiles it on
    // the way. The result is null if the path did not load as a shader.
    std::shared_ptr<TResource<Shader>> Stage(const std::string& path, const std::string& source)
    {
        sandbox.Write(path, source);
        return std::dynamic_pointer_cast<TResource<Shader>>(ResourceManager::Instance()->Load(path));
    }
    // Hands the members straight to the importer, so a test can try lists that a bundle would not
    // normally contain, such as null entries or the same stage twice.
    std::shared_ptr<IResource> Build(const IResourceImporter::ResourceList& members)
    {
        return ResourceManager::Instance()->FindImporter("shader")->CreateFromResources(members);
    }
    void SetUp() override
    {
        // The base goes first, since it prepares the GL context that loading and compiling shaders
        // needs.
        GpuObjects::SetUp();
        sandbox.StartManager();
    }
};

TEST_F(ShaderPrograms, ALinkedProgramKeepsItsUniformsAndNoStageKeepsADeadId)
{
    auto vertex = Stage("Resources/Shaders/t.vert", kVertexSource);
    auto fragment = Stage("Resources/Shaders/t.frag", kFragmentSource);
    ASSERT_NE(vertex->GetData()->GetId(), 0u) << "compiled in the post-load";
    const std::vector<std::string> stages = {"Resources/Shaders/t.vert", "Resources/Shaders/t.frag"};
    // The bundle names its stages by path and is built from the two loaded above. Linking deletes
    // their GL shader objects, so their ids must return to 0; a stale id could later refer to some
    // other object.
    auto bundle = CreateShaderProgramBundle("Resources/Shaders/t.shader", stages);
    ASSERT_NE(bundle, nullptr);
    auto built = bundle->Build();
    ASSERT_NE(built, nullptr);
    ShaderProgram* program = PayloadOf<ShaderProgram>(built);
    ASSERT_TRUE(program->IsLinked());
    EXPECT_EQ(ResourceManager::Instance()->GetShaderProgram("Resources/Shaders/t.shader"), built);
    EXPECT_EQ(vertex->GetData()->GetId(), 0u);
    EXPECT_EQ(fragment->GetData()->GetId(), 0u);

    std::ostringstream log;
    // The log goes to a local stream, so the previous one is put back before the test ends.
    std::ostream& previous = SetGraphicsLog(log);
    program->SetModColor({0.25f, 0.5f, 0.75f, 1.0f});
    program->SetBool("Flip_X", true);
    program->SetDiffuseUnit();
    // Neither Flip_Y nor mtxNowhere exists in the program, yet the log has one line: SetBool
    // reports an unknown name and SetMatrix passes over it silently.
    program->SetBool("Flip_Y", true);
    program->SetMatrix("mtxNowhere", glm::mat4(1.0f));
    SetGraphicsLog(previous);
    EXPECT_EQ(log.str(), "Uniform: Flip_Y not found.\n");

    // The values are read from GL and not from the wrapper, which proves that they reached the
    // program. A bool arrives as the integer 1.
    GLfloat color[4] = {};
    glGetUniformfv(program->GetId(), program->GetUniformLocation("mod_color"), color);
    EXPECT_EQ(color[2], 0.75f);
    GLint flip = 0;
    glGetUniformiv(program->GetId(), program->GetUniformLocation("Flip_X"), &flip);
    EXPECT_EQ(flip, 1);
    EXPECT_EQ(program->GetUniformLocation("nothing"), -1);
}

TEST_F(ShaderPrograms, StagesPairUpByExtensionInEitherOrder)
{
    auto vertex = Stage("a.vert", kVertexSource);
    auto fragment = Stage("a.frag", kFragmentSource);
    // The importer finds the vertex and fragment stages by their file extensions, so the order in
    // the list does not matter. A list without one of each gives null, and no unlinked program is
    // made.
    auto reversed = Build({fragment, vertex});
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(PayloadOf<ShaderProgram>(reversed)->IsLinked());
    EXPECT_EQ(Build({vertex}), nullptr) << "one member builds nothing";
    EXPECT_EQ(Build({nullptr, fragment}), nullptr);
    EXPECT_EQ(Build({fragment, fragment}), nullptr) << "no vertex stage";

    // The link above deleted the stages' GL objects; a second program compiles them again.
    auto second = Build({vertex, fragment});
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(PayloadOf<ShaderProgram>(second)->IsLinked());
}

TEST_F(ShaderPrograms, ACompileErrorShowsTheLogCaptionedWithThePath)
{
    BoxRecorder boxes;
    // A stage that fails to compile still loads as a resource. The failure shows up in the message
    // box, captioned with the path, and later at the link.
    auto broken =
        Stage("Resources/Shaders/broken.frag", "#version 420 core\nvoid main() { this is not glsl; }\n");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].title, "Shader Compilation Error: Resources/Shaders/broken.frag");
    EXPECT_NE(boxes.Boxes()[0].text.find("error"), std::string::npos) << boxes.Boxes()[0].text;

    auto vertex = Stage("Resources/Shaders/ok.vert", kVertexSource);
    testing::internal::CaptureStdout();
    // A failed link differs from an unusable member list: the program resource is returned, but it
    // is not linked and carries a log that says why.
    auto program = Build({vertex, broken});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The program failed to link with the shaders\n");
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(PayloadOf<ShaderProgram>(program)->IsLinked());
    EXPECT_FALSE(PayloadOf<ShaderProgram>(program)->GetLinkLog().empty());

    EXPECT_EQ(ShaderErrorCaption(std::string(150, 'x')).size(), 99u) << "the caption holds 99 characters";
}

TEST_F(ShaderPrograms, EmptyAndMissingStageFilesMakeNoShader)
{
    testing::internal::CaptureStdout();
    // An empty file still yields a shader resource, one with id 0. The missing file is tried on a
    // Shader made directly, without the manager.
    auto empty = Stage("empty.frag", "");
    Shader missing("not/there.vert", Shader::kVertex);
    missing.Compile();
    auto program = Build({Stage("v.vert", kVertexSource), empty});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Shader: File not found.\nThe program failed to link with the shaders\n");
    EXPECT_EQ(empty->GetData()->GetId(), 0u);
    EXPECT_EQ(missing.GetId(), 0u);
    EXPECT_FALSE(PayloadOf<ShaderProgram>(program)->IsLinked());
    // With a stage that has no GL object the link log is this fixed text and not one from the
    // driver.
    EXPECT_EQ(PayloadOf<ShaderProgram>(program)->GetLinkLog(), "a stage has no compiled shader");
}

TEST_F(ShaderPrograms, TheDefaultProgramsBuildOnceThroughTheManager)
{
    // The stage files must be on disk before the default programs are requested, and the three
    // names are the ones looked up afterwards.
    for (const char* name : {"basic", "lines", "text"})
    {
        sandbox.Write(std::string("Resources/Shaders/") + name + ".vert", kVertexSource);
        sandbox.Write(std::string("Resources/Shaders/") + name + ".frag", kFragmentSource);
    }
    ResourceManager& rm = *ResourceManager::Instance();
    ASSERT_TRUE(LoadDefaultShaderPrograms());
    std::vector<std::shared_ptr<TResource<ShaderProgram>>> programs;
    for (const char* name : {"basic", "lines", "text"})
    {
        programs.push_back(rm.GetShaderProgram(std::string("Resources/Shaders/") + name + ".shader"));
        ASSERT_NE(programs.back(), nullptr) << name;
        EXPECT_TRUE(programs.back()->GetData()->IsLinked()) << name;
    }
    // Goes through every shader the manager knows, so a stage left with its deleted id is found
    // whichever program it belongs to.
    for (const auto& stage : rm.FindTypeList(GetTypeName<Shader>()))
        EXPECT_EQ(PayloadOf<Shader>(stage)->GetId(), 0u) << stage->GetFilePath();

    // The second call must find the programs already registered. The first is the same shared
    // object as before, and the count stays at 3 instead of doubling.
    ASSERT_TRUE(LoadDefaultShaderPrograms());
    EXPECT_EQ(rm.GetShaderProgram("Resources/Shaders/basic.shader"), programs[0]) << "not linked again";
    EXPECT_EQ(rm.FindTypeList(GetTypeName<ShaderProgram>()).size(), 3u);
}

// The pieces together: a texture drawn with a program through a model into a framebuffer shows
// the image upright.
TEST_F(ShaderPrograms, AQuadDrawnIntoAFrameBufferShowsTheImageUpright)
{
    auto vertex = Stage("q.vert", kVertexSource);
    auto fragment = Stage("q.frag", kFragmentSource);
    auto built = Build({vertex, fragment});
    ShaderProgram* program = PayloadOf<ShaderProgram>(built);
    ASSERT_TRUE(program->IsLinked());

    Texture texture;
    texture.SetSurface(NormalizeSurface(PatternSurface(SDL_PIXELFORMAT_RGBA32, 2, 2)));
    texture.Upload();
    Model quad;
    // Two triangles, each starting at the top left corner. The order matters: the vertices carry
    // no texture coordinates yet, and SetUVScale assigns them by position in the list, with vertex
    // 1 as (0, 0) and vertex 5 as (1, 1).
    const glm::vec2 corners[6] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f},
                                  {-0.5f, 0.5f}, {0.5f, -0.5f},  {0.5f, 0.5f}};
    for (const glm::vec2& corner : corners)
        quad.vertices.push_back({{corner, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    quad.SetUVScale({1.0f, 1.0f});

    FrameBuffer target(2, 2);
    target.Bind();
    glViewport(0, 0, 2, 2);
    // Blending is switched off because the pattern's alpha would otherwise mix the image with the
    // cleared background.
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT);
    program->Use();
    program->SetMatrix("mtxViewProj", glm::mat4(1.0f));
    // Doubling the quad makes it reach from -1 to 1, the full view with these identity matrices.
    // Each of the four pixels then shows exactly one texel of the 2 by 2 image.
    program->SetMatrix("mtxModel", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    program->SetMatrix("Tex_Transform", glm::mat4(1.0f));
    program->SetModColor({1.0f, 1.0f, 1.0f, 1.0f});
    program->SetDiffuseUnit();
    program->SetBool("Flip_X", false);
    glActiveTexture(GL_TEXTURE0);
    texture.Bind();
    quad.Draw(-1, -1);

    unsigned char pixels[2 * 2 * 4] = {};
    // Read while the framebuffer is still bound; after BindDefault the pixels would come from the
    // window instead.
    glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    FrameBuffer::BindDefault();
    glEnable(GL_BLEND);
    // Window row 0 is the bottom: it must show the image's bottom row (y = 1).
    EXPECT_EQ(pixels[0], PixelAt(0, 1, 0));
    // The offsets pick a different channel in each check: byte 5 is green of the bottom right
    // pixel, and byte 10 is blue of the top left one, since a row takes 8 bytes.
    EXPECT_EQ(pixels[4 + 1], PixelAt(1, 1, 1));
    EXPECT_EQ(pixels[8 + 2], PixelAt(0, 0, 2));
    EXPECT_EQ(Errors([] {}), "");
}

TEST_F(GpuObjects, FrameBuffersAreCompleteAndIndependent)
{
    // Held by pointer so that it can be destroyed while the second is still in use.
    auto first = std::make_unique<FrameBuffer>(64, 32);
    FrameBuffer second(16, 16);
    EXPECT_NE(first->GetId(), second.GetId());
    EXPECT_NE(first->GetColorTexture()->GetData()->GetId(), 0u);
    EXPECT_EQ(first->GetColorTexture()->GetData()->width, 64);
    EXPECT_EQ(first->GetDrawBuffers(), (std::vector<GLenum>{GL_COLOR_ATTACHMENT0}));
    // Destroying one framebuffer must not take along anything the other is attached to, so the
    // second is bound and checked for completeness afterwards.
    first.reset();
    second.Bind();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    FrameBuffer::BindDefault();
    EXPECT_TRUE(glIsFramebuffer(second.GetId()));
}

TEST_F(GpuObjects, GlErrorsAreReportedWithTheCallingPlace)
{
    testing::internal::CaptureStderr();
    glEnable(0xDEAD);
    CheckGLError("source/engine/gfx/Somewhere.cpp", 42);
    CheckGLError("source/engine/gfx/Somewhere.cpp", 43);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "GL_INVALID_ENUM - source/engine/gfx/Somewhere.cpp:42\n");
    // GLErrorName returns the name without its GL_ prefix, which the report line adds. A code it
    // does not know gives an empty string.
    const std::pair<GLenum, std::string> names[] = {
        {GL_INVALID_ENUM, "INVALID_ENUM"},
        {GL_INVALID_VALUE, "INVALID_VALUE"},
        {GL_INVALID_OPERATION, "INVALID_OPERATION"},
        {GL_OUT_OF_MEMORY, "OUT_OF_MEMORY"},
        {GL_INVALID_FRAMEBUFFER_OPERATION, "INVALID_FRAMEBUFFER_OPERATION"},
        {GL_STACK_OVERFLOW, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(GLErrorName(code), name);
}

TEST_F(GpuObjects, ModelsScaleTheirTextureCoordinatesAndReuseTheirBuffer)
{
    Model quad;
    for (int i = 0; i < 6; ++i)
        quad.vertices.emplace_back();
    // Reads a vertex from the GL buffer and not from the vertices vector, so a change that was
    // never uploaded would be noticed.
    auto uploadedUV = [&](int vertex)
    {
        Vertex v;
        glBindBuffer(GL_ARRAY_BUFFER, quad.GetBuffer());
        glGetBufferSubData(GL_ARRAY_BUFFER, vertex * sizeof(Vertex), sizeof(Vertex), &v);
        return v.uv;
    };
    // The first call assigns the coordinates and creates the buffer; its id is kept to show that
    // later uploads reuse it.
    quad.SetUVScale({1.0f, 1.0f});
    const GLuint buffer = quad.GetBuffer();
    quad.SetUVScale({2.0f, 3.0f});
    EXPECT_EQ(uploadedUV(5), glm::vec2(2.0f, 3.0f));
    // Scales multiply what is there: (2, 3) applied twice gives (4, 9). A scale of (1, 1) is
    // special, as it restores the original coordinates instead of multiplying by one. Vertex 1 is
    // at (0, 0), which no scale changes.
    quad.SetUVScale({2.0f, 3.0f});
    EXPECT_EQ(uploadedUV(5), glm::vec2(4.0f, 9.0f)) << "scaling compounds";
    quad.SetUVScale({1.0f, 1.0f});
    EXPECT_EQ(uploadedUV(5), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(uploadedUV(1), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(quad.GetBuffer(), buffer);

    // The buffer must grow with the vertex list. A vertex is 9 floats, or 36 bytes, so twelve take
    // 432.
    quad.vertices.resize(12);
    quad.Upload();
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, quad.GetBuffer());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 12 * 36);

    // A model made for lines starts out with the outlined polygon mode. It has no vertices, and
    // neither drawing nor uploading it may raise a GL error.
    Model empty(Model::kLines);
    EXPECT_EQ(empty.polygonMode, Model::kOutlined);
    EXPECT_EQ(Errors(
                  [&]
                  {
                      quad.Draw(0, 9);
                      quad.Draw(-1, -1);
                      empty.Draw(-1, -1);
                      empty.Upload();
                  }),
              "");
    // The polygon mode belongs to the context and not to a model, so it is set back to filled
    // after these draws.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(GpuObjects, ReleasingTheManagersResourcesDeletesTheirGlObjects)
{
    ResourceManager& rm = sandbox.StartManager();
    sandbox.WritePng("a.png", 4, 4);
    ASSERT_NE(rm.Load("a.png"), nullptr);
    // The id is copied out first because the texture can no longer be reached through the manager
    // once it has released its resources. GL is then asked about the id directly.
    const GLuint id = rm.GetTexture("a.png")->GetData()->GetId();
    ASSERT_TRUE(glIsTexture(id));
    rm.ReleaseGpuResources();
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(rm.FindByPath("a.png"), nullptr);
}

} // namespace
