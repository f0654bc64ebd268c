/*
 * Bakes a font into an atlas picture and turns strings into meshes that are drawn with it.
 * Initialize and ReloadFont follow the same order: Bake fills m_fontInfo and registers the written
 * picture, then SetText builds the mesh from m_fontInfo, so the mesh matches the atlas. A bake
 * also sets m_atlas_rebaked, which makes the next Draw force a reload. The mesh belongs to mMesh,
 * and mModel only points at it.
 */
#include "engine/gfx/components/Text.hpp"

#include "engine/core/Paths.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/resources/Font.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <cstdio>
#include <utility>

namespace Kiv
{
namespace
{
constexpr int kFirstCode = 32;
// Exclusive: the range holds 197 - 32 = 165 codes.
constexpr int kEndCode = 197;
constexpr int kRuntimeBitmapSide = 256;
} // namespace

Text::Text()
{
    // The default atlas name spells out the font, size 64 and 2048 x 2048 bitmap set below;
    // changing one of them here calls for a matching name.
    mFilename.value = kDefaultAtlas;
    m_text_to_display.value = kDefaultText;
    m_font_using.value = kDefaultFont;
    m_start_char.value = kFirstCode;
    m_end_char.value = kEndCode;
    m_bitmap_width.value = 2048;
    m_bitmap_height.value = 2048;
    m_font_size.value = 64.0f;
}

Text::Text(float size, std::string text, std::string fontName, std::string atlasPath) : Text()
{
    m_font_using.value = std::move(fontName);
    m_text_to_display.value = std::move(text);
    m_bitmap_width.value = kRuntimeBitmapSide;
    m_bitmap_height.value = kRuntimeBitmapSide;
    m_font_size.value = size;
    // Built from the property because fontName was moved from above. Nothing is baked yet; that
    // waits for Initialize.
    mFilename.value = atlasPath.empty()
                          ? FontAtlasName(m_font_using.value, size, kRuntimeBitmapSide, kRuntimeBitmapSide)
                          : std::move(atlasPath);
}

Text::~Text() = default;

std::string Text::TrueTypePath() const
{
    return FontSourcePath(m_font_using.value);
}

void Text::Initialize()
{
    mbFontOptionsOpen = false;
    mbRenderableOptionsOpen = false;
    // Runs before the bake and the lines after it, because those replace the shader, texture and
    // model that the base class may have set.
    Renderable::Initialize();
    Bake();
    // Drawing looks the atlas and the text program up by name; the model slot gets the text's own
    // mesh (the shared quad it was given stays the graphics system's).
    mShaderName = Graphics::kTextShader;
    mShader.reset();
    mTexture.reset();
    mModel = nullptr;
    SetText(m_text_to_display.value);
}

void Text::Bake()
{
    // An atlas without a name is written to the default one; the text must then show that one, not
    // the plain default picture an empty name stands for.
    if (mFilename.value.empty()) mFilename.value = FontInfo::kDefaultAtlas;
    const FontLoadResult loaded =
        LoadFont(TrueTypePath(), m_start_char.value, m_end_char.value, m_bitmap_width.value,
                 m_bitmap_height.value, m_font_size.value, &m_fontInfo.value, mFilename.value);
    // Registration depends on a newly written file, but the forced reload below is asked for after
    // every bake.
    if (loaded.atlasWritten) RegisterFreshAtlas();
    m_atlas_rebaked = true;
}

void Text::RegisterFreshAtlas()
{
    const std::string& path = mFilename.value;
    auto picture = std::make_unique<Texture>();
    // The normalised path serves only to open the file; the resource manager is asked with the
    // name as it stands in the property. If reading fails, whatever is registered under that name
    // stays as it was.
    if (!picture->LoadImage(NormalizePath(path)))
    {
        std::printf("Could not read the font atlas \"%s\" back\n", path.c_str());
        return;
    }
    picture->Upload(); // without a GL context the picture waits for one
    ResourceManager* resources = ResourceManager::Instance();
    // A picture of this name registered earlier (by a previous bake, a resource list or a scene
    // kept alive) shows the old atlas: it takes the new picture, and everything sharing it with it.
    if (auto registered = resources->GetTexture(path))
    {
        registered->SetData(std::move(picture));
        return;
    }
    auto resource = std::make_shared<TResource<Texture>>();
    resource->mFilePath.value = path;
    resource->SetData(std::move(picture));
    resources->Register(Kiv::GetTypeName<Texture>(), resource);
}

void Text::Draw(bool forceReload)
{
    // The flag forces one reload and is then cleared, so later draws follow the caller's
    // forceReload alone.
    Renderable::Draw(forceReload || m_atlas_rebaked);
    m_atlas_rebaked = false;
}

void Text::SetText(const std::string& text)
{
    const std::string shown = text.size() == 1 ? " " + text : text;
    TextMesh mesh = CreateTextMesh(&m_fontInfo.value, shown.c_str());
    // Assigning mMesh destroys the previous mesh, which mModel may still point at, so mModel must
    // be set again before anything draws.
    mMesh = std::move(mesh.model);
    mModel = mMesh.get();
    m_box_width = mesh.bounds.Width();
    m_box_height = mesh.bounds.Height();
}

// The settings come first because the atlas name is derived from them, and SetText comes last
// because it needs the new m_fontInfo. The mesh is rebuilt from m_text_to_display, so a string
// shown through SetText alone is replaced and has to be set again.
void Text::ReloadFont(float size, const std::string& fontName, int width, int height)
{
    // The panel passes m_font_using.value itself as fontName; assigning a string to itself leaves
    // it unchanged.
    if (!fontName.empty()) m_font_using.value = fontName;
    m_start_char.value = kFirstCode;
    m_end_char.value = kEndCode;
    m_bitmap_width.value = width;
    m_bitmap_height.value = height;
    m_font_size.value = size;
    mFilename.value = FontAtlasName(m_font_using.value, size, width, height);
    m_fontInfo.value.Reset();
    Bake();
    mTexture.reset();
    SetText(m_text_to_display.value);
}

void Text::Edit()
{
    char box[96];
    std::snprintf(box, sizeof box, "Bounding Box dflt values: %fx%f", m_box_width, m_box_height);
    HelpMarker(box);
    mbIsVisible.value = EditBool(mbIsVisible.value, "Enable Visibility");
    EditBlendMode("Blending Mode: ");
    EditColor(m_modul_col.value, "Renderable Color: ");

    std::string text = EditMultilineString(m_text_to_display.value, "Text to display: ");
    if (text != m_text_to_display.value)
    {
        // Here the space goes into the saved property too: typing "A" stores " A". SetText then
        // sees two characters and adds no second space.
        if (text.size() == 1) text.insert(0, " ");
        // Must come before the move in the next statement, which empties text of its contents.
        SetText(text);
        m_text_to_display.value = std::move(text);
    }

    mbFontOptionsOpen = EditBool(mbFontOptionsOpen, "Font Changing Options:");
    if (mbFontOptionsOpen)
    {
        // These rows only store values; the atlas and the mesh keep the old settings until the
        // button or another Initialize bakes again.
        m_font_size.value = EditFloat(m_font_size.value, "Size of text: ");
        m_font_using.value = EditString(m_font_using.value, "Use another font: ");
        m_bitmap_width.value = EditInt(m_bitmap_width.value, "Bitmap Width");
        m_bitmap_height.value = EditInt(m_bitmap_height.value, "Bitmap Height");
        mFilename.value = EditString(mFilename.value, "Custom Name: ");
        ImGui::SameLine();
        HelpMarker("If Bitmap sizes are not big enough, for new size of the font. It will assert. Next time "
                   "increase "
                   "Bitmap sizes (eg 1024x1024 or 256x256)");
        if (ImGui::Button("Reload Font?"))
            ReloadFont(m_font_size.value, m_font_using.value, m_bitmap_width.value, m_bitmap_height.value);
    }

    mbRenderableOptionsOpen = EditBool(mbRenderableOptionsOpen, "Renderable Options:");
    if (mbRenderableOptionsOpen)
    {
        // The graphics system's switch: it outlines every renderable.
        Graphics* graphics = Graphics::Instance();
        const bool outlined = graphics->GetRenderablesDebugDraw();
        // The setter is called only on a flip, so the new value is always the opposite of the one
        // read above.
        if (EditBool(outlined, "Debug Sprite Outline") != outlined)
            graphics->SetRenderablesDebugDraw(!outlined);
        mRowsCols.value = EditVec2(mRowsCols.value, "Sampling rows-columns");
        EditBorderMode();
    }
}

} // namespace Kiv
