#pragma once
// The renderable that shows a string in a baked font. When it initialises it bakes its font into
// the atlas PNG named by "filename", registers that picture as the atlas texture (the freshly
// written one, even when an older picture of that name was registered), and builds a mesh of its
// text, which it owns and draws with the text program. Other components change the string with
// SetText and read m_box_width and m_box_height to keep their object's aspect ratio.
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/resources/FontInfo.hpp"

#include <memory>
#include <string>

namespace Kiv
{

class Text : public Renderable
{
    KIV_TYPE(Text, Renderable, "Kiv::Text")
public:
    static constexpr const char* kDefaultAtlas = "Resources/Fonts/MaidenOrange_s64_b2048x2048.png";
    static constexpr const char* kDefaultFont = "MaidenOrange";
    static constexpr const char* kDefaultText = "Sample Text \n NewLineText";

    Text();
    // For code that makes a text at run time: a 256 x 256 atlas of codes 32 to 196 at the size,
    // written to atlasPath, or to the atlas name of the font, size and bitmap when it is empty.
    Text(float size, std::string text, std::string fontName, std::string atlasPath);
    ~Text() override;

    // The renderable's initialisation, then the bake, the atlas texture and the mesh of
    // "m_text_to_display". Initialising again bakes again and replaces the mesh.
    void Initialize() override;
    // The renderable's draw; the first draw after a bake takes the atlas texture afresh.
    void Draw(bool forceReload) override;
    // The inspector panel: visibility, blend mode, colour and the text, then two sections that fold
    // open: the font (size, font, bitmap, atlas name, rebaking) and the renderable's tiling.
    void Edit() override;

    // Shows a string (a single character gets a space in front) without changing
    // "m_text_to_display", so saving keeps the text the component was made or edited with.
    void SetText(const std::string& text);
    // Bakes again with new settings: codes 32 to 196, the size and bitmap given, the font when the
    // name is not empty, and "filename" the atlas name of those settings.
    void ReloadFont(float size, const std::string& fontName, int width, int height);

    // The text's own mesh (null before the first SetText).
    Model* GetMesh() const { return mMesh.get(); }
    std::string TrueTypePath() const;

    Property<FontInfo> m_fontInfo{"m_fontInfo", mProps};
    Property<std::string> m_text_to_display{"m_text_to_display", mProps};
    // The TrueType file is "Resources/Fonts/sources/" + this + ".ttf".
    Property<std::string> m_font_using{"m_font_using", mProps};
    Property<int> m_start_char{"m_start_char", mProps};
    // End of the baked range, exclusive.
    Property<int> m_end_char{"m_end_char", mProps};
    Property<int> m_bitmap_width{"m_bitmap_width", mProps};
    Property<int> m_bitmap_height{"m_bitmap_height", mProps};
    Property<float> m_font_size{"m_font_size", mProps};

    // The size of the current text's bounding box in font pixels (0 for a text without a visible
    // character).
    float m_box_width = 0.0f;
    float m_box_height = 0.0f;
    // Set by a bake, cleared by the next draw.
    bool m_atlas_rebaked = false;
    // The panel's two sections are open (both closed again by every initialise).
    bool mbFontOptionsOpen = false;
    bool mbRenderableOptionsOpen = false;

private:
    void Bake();
    // Makes the texture registered under "filename" hold the picture just written.
    void RegisterFreshAtlas();

    std::unique_ptr<Model> mMesh;
};

} // namespace Kiv
