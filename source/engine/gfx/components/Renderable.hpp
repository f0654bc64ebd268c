#pragma once
// The base of every drawable component, and a component in its own right: a textured quad with a
// modulation colour, a blend mode, flips, texture tiling with a wrap mode, and visible and enabled
// switches. The graphics system files it under its space's layer when it initialises, calls Update
// once per frame while it is enabled (drawing or not, headless or not) and Draw once per camera of
// its space per frame, after setting the blend function and "mtxViewProj".
#include "engine/gfx/Color.hpp"
#include "engine/gfx/LayerRegistry.hpp"
#include "engine/manager/IComp.hpp"
#include "engine/resources/IResource.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv
{

class Model;
class ShaderProgram;
class Texture;
class TransformComp;

class Renderable : public IComp
{
    KIV_TYPE(Renderable, IComp, "Kiv::Renderable")
public:
    enum eBlendModes : unsigned
    {
        Alpha = 0,
        Additive = 1,
        Modulation = 2
    };
    // The draw also takes 2 (clamp to edge) and 3 (clamp to border), which have no names.
    enum eBorderModes : unsigned
    {
        Repeat = 0,
        MirroredRepeat = 1
    };

    static constexpr const char* kDefaultTexture = "Resources/Sprites/Default.png";

    Renderable();
    ~Renderable() override;

    // Takes the owner's transform and the texture registered under "filename" (nothing is loaded
    // here), then registers with the graphics system, which supplies the shader and the quad.
    void Initialize() override;
    // Leaves the graphics system (shader, model and transform are cleared).
    void Shutdown() override;

    // Draws the quad with the texture, the uniforms and the tiling (see the source for the steps).
    // A derived class that draws differently overrides it and uses the protected steps below.
    virtual void Draw(bool forceReload);
    // The inspector panel: visibility, picture, outline, flips, blend mode, colour and tiling.
    void Edit() override;

    // Takes the registered texture of exactly this path and makes it "filename"; an unregistered
    // path changes nothing (it is not loaded).
    void SetTexture(const char* path);
    // Switches the picture by name: the held texture is dropped and the next draw looks the new
    // name up (loading the file when it is not registered).
    void SetTextureName(std::string name);

    // The texture the next draw binds: the held one, or the registered "filename" (loaded when not
    // registered), or the default picture when the file is empty or cannot be loaded.
    std::shared_ptr<TResource<Texture>> ResolveTexture(bool forceReload);
    // The GL wrap mode of a border mode: repeat, mirrored repeat, 2 clamp to edge, 3 clamp to
    // border; 0 for any other value (the texture keeps the wrap mode it has).
    static int WrapModeFor(unsigned borderMode);

    // ---- fields other components read and write directly ----
    Property<bool> mbIsVisible{"mbIsVisible", mProps};
    Property<bool> mbIsEnabled{"mbIsEnabled", mProps};
    Property<bool> mbSpriteFlipX{"mbSpriteFlipX", mProps};
    Property<bool> mbSpriteFlipY{"mbSpriteFlipY", mProps};
    // Set by the panel and by Graphics::SetRenderablesDebugDraw: the pass outlines the quad.
    bool mbDebugOutline = false;
    TransformComp* mTransform = nullptr;
    std::shared_ptr<TResource<ShaderProgram>> mShader;
    // The graphics system's shared quad unless a derived class sets a model of its own.
    Model* mModel = nullptr;
    std::shared_ptr<TResource<Texture>> mTexture;
    Property<Color> m_modul_col{"m_modul_col", mProps};
    Property<eBlendModes> m_my_blending{"m_my_blending", mProps};
    Property<std::string> mFilename{"filename", mProps};
    // The program's path; the basic program's once registered.
    std::string mShaderName;
    // How many times the texture repeats along u (x) and v (y).
    Property<glm::vec2> mRowsCols{"mRowsCols", mProps};
    Property<eBorderModes> mBorderMode{"mBorderMode", mProps};

    // Where the graphics system filed this renderable (written by the graphics system only).
    LayerSlot graphicsSlot;

protected:
    // The panel's picture row: a texture dropped on it is taken and becomes "filename", so the choice
    // is saved.
    void EditTexture(const std::string& label);
    // The panels' blend-mode row (a mode without a name shows, and becomes, "Alpha").
    void EditBlendMode(const std::string& label);
    // The panels' border-mode row: the clamping modes, which have no names, show as "Repeat" but
    // are kept until a mode is picked.
    void EditBorderMode();

    // The steps of Draw, for derived classes that draw their own way.
    // Restores the shared quad's texture coordinates (a model of a derived class keeps its own);
    // false (after the printed line) without a model.
    bool PrepareModel();
    // Binds the resolved texture, or texture 0 when not even the default picture exists.
    Texture* BindTexture(bool forceReload);
    // The program (looked up by the shader name when none is held) made current with "mtxModel",
    // "mod_color", "ts_diffuse", "Flip_X", "Flip_Y" and "Tex_Transform" set; null without one.
    ShaderProgram* ApplyUniforms(const Texture* texture);
    // The same with a model matrix of the caller's (a particle's, say).
    ShaderProgram* ApplyUniforms(const Texture* texture, const glm::mat4& model);
    // The world matrix of the owner's transform (identity without one).
    glm::mat4 ModelMatrix();
    // Whether the model is the graphics system's shared quad, whose texture coordinates every draw
    // sets afresh.
    bool DrawsTheSharedQuad() const;
    // Scales the shared quad's texture coordinates by "mRowsCols" and sets the wrap mode of the
    // bound texture (the one BindTexture returned).
    void ApplyTiling(const Texture* bound);

private:
    // A "filename" that could not be loaded, and what the resources looked like then: the look-up
    // is tried again only after the next resource load or a change of name.
    struct LoadFailure
    {
        std::string path;
        unsigned generation = 0;
        unsigned nextResourceId = 0;
    };
    bool FailedBefore(const std::string& path) const;
    void RememberFailure(const std::string& path);

    LoadFailure mFailure;
};

// The names the panel offers for the two enumerations.
extern const std::vector<std::pair<std::string, unsigned>> BlendModeNames;
extern const std::vector<std::pair<std::string, unsigned>> BorderModeNames;

} // namespace Kiv
