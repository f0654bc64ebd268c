#pragma once
// The rendering system. It creates the OpenGL context on the game window, owns the objects every
// drawable shares (the unit quad, which also draws the lighting composite, the debug line
// renderer and the basic program), and keeps per space layer the registered renderables and
// cameras. Each frame it updates the enabled renderables (this half runs headless too), then every
// active camera of every visible space draws its space: highest layer first, so layer 0 lies on
// top; a lighting camera draws into its framebuffer, which is then multiplied over the window.
// Debug lines collected during the frame are drawn last, through the main camera, while debug
// drawing is on. It also switches the window between windowed and fullscreen and resizes it.
#include "engine/core/ISystem.hpp"
#include "engine/events/EngineEvents.hpp"
#include "engine/events/SystemEventDispatcher.hpp"
#include "engine/gfx/Color.hpp"
#include "engine/gfx/LayerRegistry.hpp"
#include "engine/resources/IResource.hpp"

#include <SDL.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv
{

class Batcher;
class Camera;
class GameObject;
class LineRenderer;
class Model;
class Renderable;
class ShaderProgram;
struct PixelRect;

// Sets the blend function of a renderable blend mode (any other value: source alpha, one minus
// source alpha).
void ApplyBlendMode(unsigned mode);

class Graphics : public TSystem<Graphics>
{
    KIV_TYPE(Graphics, ISystem, "Kiv::Graphics")
public:
    static constexpr const char* kBasicShader = "Resources/Shaders/basic.shader";
    static constexpr const char* kLinesShader = "Resources/Shaders/lines.shader";
    static constexpr const char* kTextShader = "Resources/Shaders/text.shader";
    static constexpr const char* kQuadName = "QUAD: One For All";
    // The camera the debug lines are drawn through, when there is one of this object name.
    static constexpr const char* kMainCameraName = "main_cam";

    // Releases the shared GPU objects, then deletes the context. The resource manager's GPU payloads
    // must be released before (the engine does it).
    ~Graphics() override;

    // Creates the OpenGL context on the window manager's window, loads GLEW and sets the fixed GL
    // state. False (after a printed line) when there is no window or the context cannot be made.
    bool Initialize() override;
    // The quad, the basic program reference and the debug line renderer (with the lines program);
    // true when the basic program was found.
    bool CreateDefaultResources();

    // Renderable updates, then the render pass (nothing while the window is hidden or minimised).
    void Update() override;
    // Update of every enabled renderable, highest layer first. Needs no GL context.
    void UpdateRenderables();
    // The render pass; does nothing without a context or while the window is hidden or minimised.
    void Render(bool clearWindowFirst);

    // ---- registration ----
    // Gives the renderable the basic program and the quad, then files it under its space's layer.
    void RegisterRenderable(Renderable* renderable);
    // Takes it out of the list it was filed under and clears its shader, model and transform.
    void UnregisterRenderable(Renderable* renderable);
    void RegisterCamera(Camera* camera);
    void UnregisterCamera(Camera* camera);
    // The scene calls this after it renumbered its spaces (removing or moving one): every
    // registration moves to the layer its object's space has now, so it stays with its space.
    void FollowSpaceLayers();
    const LayerRegistry<Renderable>& Renderables() const { return mRenderables; }
    const LayerRegistry<Camera>& Cameras() const { return mCameras; }

    // ---- debug drawing ----
    // While on, the lines collected during a frame are drawn after the cameras; they are emptied
    // every frame either way.
    void SetDebugDraw(bool on) { mbDebugDraw = on; }
    bool GetDebugDraw() const { return mbDebugDraw; }
    void SetRenderablesDebugDraw(bool on);
    void SetCamerasDebugDraw(bool on);
    bool GetRenderablesDebugDraw() const { return mbRenderablesDebug; }
    bool GetCamerasDebugDraw() const { return mbCamerasDebug; }
    void DrawDebugRect(float x, float y, float width, float height, const Color& color);
    void DrawDebugRotatedRect(float x, float y, float width, float height, float angle, const Color& color);
    // 24 segments from start to end (radians); an end below the start goes round through 2 pi.
    void DrawDebugArc(float x, float y, float radius, const Color& color, float startAngle, float endAngle);

    // ---- window ----
    // Windowed to fullscreen remembers the windowed size; fullscreen to windowed restores it.
    void SetFullscreen(bool on);
    // The size remembered on entering fullscreen ((0, 0) before the first time): what the player
    // chose for the window, which the session settings keep while fullscreen shows the desktop.
    glm::ivec2 GetWindowedSize() const { return {mWindowedWidth, mWindowedHeight}; }
    // Sizes in pixels, truncated; 0 (or less) keeps that side. The window is centred.
    void SetWindowSize(float width, float height);
    // The size GL draws into (equals the window size except on high-density displays).
    glm::ivec2 GetDrawableSize() const;
    bool IsWindowHiddenOrMinimised() const;
    // Shows the frame (nothing while hidden or minimised, or without a context).
    void SwapBuffers();

    // ---- read access ----
    SDL_Window* GetWindow() const { return mWindow; }
    SDL_GLContext GetContext() const { return mContext; }
    bool HasContext() const { return mContext != nullptr; }
    LineRenderer* GetDebugLineRenderer() const { return mDebugLines; }
    Model* GetQuadModel() const { return mQuad; }
    const std::shared_ptr<TResource<ShaderProgram>>& GetBasicShader() const { return mBasicShader; }
    const std::string& GetBasicShaderName() const { return mBasicShaderName; }
    Camera* GetCurrentCamera() const { return mCurrentCamera; }
    bool GetVerticalSync() const { return mbVerticalSync; }
    // Turns vertical sync on or off (the swap interval); start-up turns it on.
    void SetVerticalSync(bool on);
    // Counts the scene loads: a renderable retries a picture that failed to load after one.
    unsigned GetResourceGeneration() const { return mResourceGeneration; }

    // ---- drawing path ----
    // Batched (the default): runs of plain quads sharing program, texture, blend function and wrap
    // mode are drawn with one draw each; off, every renderable draws itself. Both give
    // the same picture.
    void SetBatching(bool on) { mbBatching = on; }
    bool GetBatching() const { return mbBatching; }
    // Draw calls issued by the renderables of the last render pass (debug lines and the lighting
    // composite are not counted).
    unsigned GetDrawCalls() const { return mDrawCalls; }
    // A renderable that issues several draws of its own (a particle emitter) reports them here.
    void CountDraws(unsigned count) { mDrawCalls += count; }

    bool mbClearWindowFirst = true;

private:
    friend class TSystem<Graphics>;
    Graphics();

    bool InitOpenGL();
    void SetFixedState();
    void DrawCamera(Camera* camera, int layer, const glm::ivec2& drawable);
    void DrawRenderables(int layer, const glm::mat4& viewProjection);
    void DrawOne(Renderable* renderable, const glm::mat4& viewProjection);
    void CompositeLighting(const Camera& camera, const PixelRect& rect, const glm::ivec2& drawable);
    void DrawDebugLines(const glm::ivec2& drawable);
    Camera* FindMainCamera() const;
    void OutlineRenderable(Renderable& renderable);
    void OutlineCamera(const Camera& camera);
    void OnSceneLoaded(Kiv_FinishedLoadingScene& event);
    // The layer of the space the component's object belongs to; nothing without an owner.
    static std::optional<int> LayerOf(GameObject* owner);

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    bool mbVerticalSync = false;
    Model* mQuad = nullptr;
    std::shared_ptr<TResource<ShaderProgram>> mBasicShader;
    std::string mBasicShaderName;
    LineRenderer* mDebugLines = nullptr;
    Camera* mCurrentCamera = nullptr;
    LayerRegistry<Renderable> mRenderables;
    LayerRegistry<Camera> mCameras;
    int mWindowedWidth = 0;
    int mWindowedHeight = 0;
    bool mbRenderablesDebug = false;
    bool mbCamerasDebug = false;
    bool mbDebugDraw = false;
    unsigned mResourceGeneration = 0;
    SysEventListener<Kiv_FinishedLoadingScene> mSceneLoadedListener;
    bool mbBatching = true;
    Batcher* mBatcher = nullptr;
    unsigned mDrawCalls = 0;
    // The layer being drawn, copied into a list kept from frame to frame.
    std::vector<Renderable*> mDrawList;
    // Copies the passes walk (entries may come and go meanwhile), kept so a frame allocates nothing.
    std::vector<int> mLayerScratch;
    std::vector<Renderable*> mUpdateScratch;
    std::vector<Camera*> mCameraScratch;
};

} // namespace Kiv
