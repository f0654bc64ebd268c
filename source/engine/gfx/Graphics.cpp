/*
 * Runs each frame as two walks over per-layer lists: the enabled renderables update, then each
 * active camera draws the renderables filed under its own layer. The walks use copies and recheck
 * entries with IsLive, because an update or a draw may register, unregister or destroy objects; a
 * DeletionScope keeps the copied pointers readable meanwhile. GL state is shared by all steps, so
 * viewport, blend function and view matrix are set again where a step depends on them.
 * CreateDefaultResources has to run before renderables register, since registration hands out the
 * quad and program it prepares.
 */
#include "engine/gfx/Graphics.hpp"

#include "engine/core/Platform.hpp"
#include "engine/core/WindowManager.hpp"
#include "engine/gfx/Batcher.hpp"
#include "engine/gfx/components/Camera.hpp"
#include "engine/gfx/components/LineRenderer.hpp"
#include "engine/gfx/components/ParticleEmitter.hpp"
#include "engine/gfx/components/Renderable.hpp"
#include "engine/gfx/resources/FrameBuffer.hpp"
#include "engine/gfx/resources/GlCheck.hpp"
#include "engine/gfx/resources/Model.hpp"
#include "engine/gfx/resources/ShaderProgram.hpp"
#include "engine/gfx/resources/Texture.hpp"
#include "engine/manager/DeferredDelete.hpp"
#include "engine/manager/GameObject.hpp"
#include "engine/manager/Scene.hpp"
#include "engine/manager/SpaceComps.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace Kiv
{
namespace
{
constexpr int kArcSegments = 24;
const Color kOutlineColor(0.0f, 1.0f, 0.0f, 1.0f);
const Color kCameraRectColor(1.0f, 1.0f, 0.0f, 1.0f);

// Null when there is no window manager as well as when it has no window, so callers need a single
// check.
Window* TheWindow()
{
    return WindowManager::Exists() ? WindowManager::Instance()->GetWindow() : nullptr;
}

} // namespace

// The factors work with the additive blend equation that SetFixedState sets. Alpha mode replaces
// the target's alpha, while the default mode blends it too: source alpha 0.5 over target alpha 1
// leaves 0.5 in Alpha mode, but 0.5 * 0.5 + 1 * 0.5 = 0.75 in the default one.
void ApplyBlendMode(unsigned mode)
{
    switch (mode)
    {
    case Renderable::Alpha:
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        break;
    case Renderable::Additive:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case Renderable::Modulation:
        // The result is source times target, so a source of 0.5 halves what is already there and
        // white leaves it unchanged.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        break;
    default:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

namespace
{
// Mesa's software rasteriser builds helper state on its first scissored clear and keeps part of it
// until the process ends.
void ClearTarget(GLbitfield mask)
{
    Platform::SystemLibraryAllocations driver;
    glClear(mask);
}

// Both rectangles are needed: the viewport places the drawing but does not limit glClear, whereas
// the scissor does. Without it a camera's clear would reach beyond its own rectangle.
void SetViewportAndScissor(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
    KIV_GL_CHECK();
    glScissor(x, y, width, height);
    KIV_GL_CHECK();
}

// A missing scene, space or render component counts as visible; just an explicit setting on the
// space hides its cameras.
bool IsSpaceHidden(int layer)
{
    if (!Scene::Exists()) return false;
    GameObject* space = Scene::Instance()->GetSpaceByLayer(layer);
    auto* render = space ? space->GetComponent<SpaceRenderComp>() : nullptr;
    return render && !render->IsVisible();
}

// A registration the pass may use: still filed (nothing took it out while the pass ran) and not on
// its way out.
template <class T> bool IsLive(const T* entry)
{
    return entry->graphicsSlot.IsRegistered() && !entry->IsBeingDestroyed();
}

std::shared_ptr<TResource<ShaderProgram>> FindProgram(const std::string& path)
{
    return path.empty() ? nullptr : ResourceManager::Instance()->GetShaderProgram(path);
}

// Null for a missing resource, for one without data and for a program that did not link, so a
// caller that gets a pointer can use it at once.
ShaderProgram* LinkedProgram(const std::shared_ptr<TResource<ShaderProgram>>& resource)
{
    ShaderProgram* program = resource ? resource->GetData() : nullptr;
    return program && program->IsLinked() ? program : nullptr;
}
} // namespace

Graphics::Graphics()
{
    mSceneLoadedListener.AddMemberHandler(this, &Graphics::OnSceneLoaded);
}

Graphics::~Graphics()
{
    // Every GL object of ours goes while the context still exists.
    delete mBatcher;
    delete mDebugLines;
    delete mQuad;
    mBasicShader.reset();
    mRenderables.Clear();
    mCameras.Clear();
    if (mContext) SDL_GL_DeleteContext(mContext);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool Graphics::Initialize()
{
    if (!InitOpenGL())
    {
        std::puts("OpenGL Failed to initialize");
        return false;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (mbVerticalSync) SetVerticalSync(false);
    const glm::ivec2 size = GetDrawableSize();
    SetViewportAndScissor(0, 0, size.x, size.y);
    return true;
}

bool Graphics::InitOpenGL()
{
    Window* window = TheWindow();
    if (!window || !window->sdlWindow) return false;
    mWindow = window->sdlWindow;
    // SDL_image is started by the resource manager, which decodes every picture.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // SDL reads these attributes while it creates the context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The GL driver keeps some of what it allocates for the context until the process ends.
    Platform::SystemLibraryAllocations driver;
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext)
    {
        std::printf("SDL_GL_CreateContext Error: %s\n", SDL_GetError());
        return false;
    }
    // Makes GLEW load entry points even where the driver does not advertise their extension, which
    // a core profile context needs.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
    {
        // Dropping the context again keeps HasContext truthful, and Render then returns early
        // instead of calling functions that were not loaded.
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
        std::puts("GLEW Error: Failed to init");
        return false;
    }
    // GLEW asks for the extension string the old way, which a core context refuses: not our error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    SetFixedState();
    return true;
}

// The state the passes rely on without setting it themselves. Depth writes stay enabled because a
// depth clear has no effect without them, and the depth test starts off since DrawRenderables
// switches it on just around its own work.
void Graphics::SetFixedState()
{
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    // With "less or equal", a quad at the same depth as an earlier one still draws over it, so
    // list order decides between them. A strict "less" would drop the later quad.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    KIV_GL_CHECK();
}

// May be called again: the quad and the line renderer are made once, while a basic program that
// was not found is looked up anew.
bool Graphics::CreateDefaultResources()
{
    if (!mQuad)
    {
        mQuad = new Model();
        mQuad->SetBaseName(kQuadName);
        // Two counter-clockwise triangles forming a square of side 1 around the origin, with v
        // growing upwards. Because the side is 1, a model matrix's scale is directly the drawn
        // size: scale (64, 32) gives a quad 64 by 32 units large.
        const glm::vec2 corners[6][2] = {{{-0.5f, 0.5f}, {0, 1}}, {{-0.5f, -0.5f}, {0, 0}},
                                         {{0.5f, -0.5f}, {1, 0}}, {{-0.5f, 0.5f}, {0, 1}},
                                         {{0.5f, -0.5f}, {1, 0}}, {{0.5f, 0.5f}, {1, 1}}};
        for (const auto& [position, uv] : corners)
            mQuad->vertices.push_back(Vertex{glm::vec3(position, 0.0f), uv, glm::vec4(1.0f)});
        mQuad->Upload();
    }
    mBasicShaderName = kBasicShader;
    if (!mBasicShader) mBasicShader = FindProgram(mBasicShaderName);
    if (!mDebugLines)
    {
        mDebugLines = new LineRenderer(LineRenderer::kDebugCapacity);
        mDebugLines->mShaderName = kLinesShader;
        mDebugLines->mShader = FindProgram(kLinesShader);
    }
    // The lines program does not count here; without it just the debug lines stay undrawn.
    return mBasicShader != nullptr;
}

void Graphics::SetVerticalSync(bool on)
{
    mbVerticalSync = on;
    // The swap interval belongs to the current context, so without one only the flag changes.
    if (mContext) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Graphics::OnSceneLoaded(Kiv_FinishedLoadingScene&)
{
    ++mResourceGeneration;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Graphics::Update()
{
    // A hidden window skips the updates as well as the drawing, so anything a renderable advances
    // in its Update stands still until the window shows again.
    if (IsWindowHiddenOrMinimised()) return;
    UpdateRenderables();
    Render(mbClearWindowFirst);
}

void Graphics::UpdateRenderables()
{
    // A renderable's update may destroy objects; their memory waits until the walk is over.
    DeletionScope scope;
    // The layer numbers are copied first and each layer's entries when its turn comes. A
    // renderable added to the layer being walked therefore waits for the next frame, while one
    // added to a listed layer still to come is updated in this one.
    mRenderables.LayersHighestFirst(mLayerScratch);
    for (int layer : mLayerScratch)
    {
        mRenderables.CopyInto(layer, mUpdateScratch);
        for (Renderable* renderable : mUpdateScratch)
            if (IsLive(renderable) && renderable->mbIsEnabled.value) renderable->Update();
    }
}

void Graphics::Render(bool clearWindowFirst)
{
    if (!mContext || !GlReady() || IsWindowHiddenOrMinimised()) return;
    const glm::ivec2 drawable = GetDrawableSize();
    if (drawable.x <= 0 || drawable.y <= 0) return;
    DeletionScope scope;
    // The batcher keeps its own count, which is added to this one at the end of the pass, so both
    // have to restart together.
    mDrawCalls = 0;
    if (mBatcher) mBatcher->drawCalls = 0;
    // Tries again each frame while the program is missing, so one that becomes available later is
    // picked up here.
    if (!mBasicShader) mBasicShader = FindProgram(mBasicShaderName);
    if (clearWindowFirst)
    {
        SetViewportAndScissor(0, 0, drawable.x, drawable.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The previous pass ended with the scissor test off. It must be on before the first camera, or
    // that camera's clear would wipe the whole window.
    glEnable(GL_SCISSOR_TEST);
    mCameras.LayersHighestFirst(mLayerScratch);
    for (int layer : mLayerScratch)
    {
        if (IsSpaceHidden(layer)) continue;
        mCameras.CopyInto(layer, mCameraScratch);
        // Checked at each camera's own turn, because the Update of an earlier camera may have
        // switched this one off or destroyed it.
        for (Camera* camera : mCameraScratch)
            if (IsLive(camera) && camera->IsActive()) DrawCamera(camera, layer, drawable);
    }
    DrawDebugLines(drawable);
    glDisable(GL_SCISSOR_TEST);
    if (mBatcher) mDrawCalls += mBatcher->drawCalls;
}

void Graphics::DrawCamera(Camera* camera, int layer, const glm::ivec2& drawable)
{
    // Set even for a camera that turns out to see nothing, and kept after the pass: DrawDebugLines
    // falls back on the last camera handled here.
    mCurrentCamera = camera;
    const glm::vec2 view = camera->mViewRect.value;
    if (view.x == 0.0f || view.y == 0.0f)
    {
        // Nothing can be seen through it (the projection would divide by zero), but the object's
        // followers still run: a camera sync may give it a view next frame.
        camera->Update();
        return;
    }
    const bool lighting = camera->mbUseFrameBuff.value;
    if (lighting)
    {
        FrameBuffer* target = camera->GetFrameBuffer();
        // The framebuffer is kept between frames and made anew when its size no longer matches,
        // for example after the window went from 1280 x 720 to 1920 x 1080.
        if (!target || target->GetWidth() != drawable.x || target->GetHeight() != drawable.y)
            target = camera->CreateFrameBuffer(drawable.x, drawable.y);
        target->Bind();
    }
    // A lighting framebuffer is as large as the window's drawable area, so the same pixel
    // rectangle fits either target.
    const PixelRect rect = ViewportPixels(camera->mViewport.value, drawable.x, drawable.y);
    SetViewportAndScissor(rect.x, rect.y, rect.width, rect.height);
    // A lighting image starts every frame at the ambient colour, however the flag was left.
    if (camera->mbClearBG.value || lighting)
    {
        const Color& clear = camera->mViewport.value.color;
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        KIV_GL_CHECK();
        ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        KIV_GL_CHECK();
    }
    // Must come before GetViewProjection, so that a camera moved by its update draws this frame
    // from the new place. The pixel rectangle is already fixed by now; a viewport changed in the
    // update takes effect next frame.
    camera->Update();
    if (!rect.Empty()) DrawRenderables(layer, camera->GetViewProjection());
    if (lighting)
    {
        // The lighting image is read as a texture next, so it must stop being the render target
        // first.
        FrameBuffer::BindDefault();
        if (!rect.Empty()) CompositeLighting(*camera, rect, drawable);
    }
}

void Graphics::DrawRenderables(int layer, const glm::mat4& viewProjection)
{
    glEnable(GL_DEPTH_TEST);
    // A copy, so a draw may register or unregister renderables; the list keeps its capacity.
    const auto& lists = mRenderables.Lists();
    const auto found = lists.find(layer);
    if (found != lists.end())
        mDrawList.assign(found->second.begin(), found->second.end());
    else
        mDrawList.clear();
    // Made on first use, which falls inside the render pass, where a context is known to exist.
    if (mbBatching && !mBatcher) mBatcher = new Batcher();
    // When the batch program is missing this is false, and every renderable of the camera goes
    // through DrawOne instead.
    const bool batching = mbBatching && mBatcher->BeginCamera(viewProjection);
    for (Renderable* renderable : mDrawList)
    {
        // Tested at the entry's own turn, since an earlier draw may have hidden, disabled or
        // destroyed it.
        if (!IsLive(renderable) || !renderable->mbIsVisible.value || !renderable->mbIsEnabled.value) continue;
        if (batching)
        {
            // TryAdd accepts only renderables that use the basic program, so the program has to be
            // known before asking. For two matching sprites, a text and a third sprite this loop
            // gives three draws: the pair as one run, the text, then the last sprite.
            if (!renderable->mShader) renderable->mShader = FindProgram(renderable->mShaderName);
            if (mBatcher->TryAdd(*renderable)) continue;
            // Whatever cannot join a run draws itself, after the run before it.
            mBatcher->Flush();
        }
        DrawOne(renderable, viewProjection);
    }
    // The last run is still pending when the loop ends. It has to be drawn while the depth test is
    // on and before another camera replaces the view matrix.
    if (batching) mBatcher->Flush();
    // The lighting composite and the debug lines rely on this: they go over the finished picture
    // whatever their depth.
    glDisable(GL_DEPTH_TEST);
    // The next camera draws over this one.
    ClearTarget(GL_DEPTH_BUFFER_BIT);
}

void Graphics::DrawOne(Renderable* renderable, const glm::mat4& viewProjection)
{
    ApplyBlendMode(renderable->m_my_blending.value);
    // Looked up before the draw, so a program the draw would only find by name also gets this
    // camera's view instead of the previous one's.
    if (!renderable->mShader) renderable->mShader = FindProgram(renderable->mShaderName);
    if (ShaderProgram* program = LinkedProgram(renderable->mShader))
    {
        program->Use();
        // A uniform belongs to its program, so each program a renderable uses has to receive this
        // camera's matrix, not just the basic one.
        program->SetMatrix("mtxViewProj", viewProjection);
    }
    // An emitter counts its own draws, one per particle.
    if (!IsTypeOrDerived(renderable->GetType(), ::Kiv::GetType<ParticleEmitter>())) ++mDrawCalls;
    renderable->Draw(false);
}

void Graphics::CompositeLighting(const Camera& camera, const PixelRect& rect, const glm::ivec2& drawable)
{
    ShaderProgram* program = LinkedProgram(mBasicShader);
    const FrameBuffer* lighting = camera.GetFrameBuffer();
    Texture* image = lighting ? lighting->GetColorTexture()->GetData() : nullptr;
    if (!program || !mQuad || !image) return;
    // The whole lighting image over the whole window, pixel for pixel; the camera's rectangle as
    // scissor keeps the multiplication inside the part of the window the camera lit.
    const float w = static_cast<float>(drawable.x);
    const float h = static_cast<float>(drawable.y);
    glViewport(0, 0, drawable.x, drawable.y);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    program->Use();
    // One unit is one pixel, with the origin in the middle: a 1280 x 720 window spans x from -640
    // to 640 and y from -360 to 360, just what the unit quad covers once scaled by (1280, 720).
    // Its depth of -1 lies between the near and far planes.
    program->SetMatrix("mtxViewProj", glm::ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, 0.001f, 1000.0f));
    glBindTexture(GL_TEXTURE_2D, image->GetId());
    Transform3D screen;
    screen.position = glm::vec3(0.0f, 0.0f, -1.0f);
    screen.scale = glm::vec3(w, h, 1.0f);
    KIV_GL_CHECK();
    program->SetMatrix("mtxModel", screen.GetMatrix());
    KIV_GL_CHECK();
    glBlendEquation(GL_FUNC_ADD);
    // Multiplies the window by the light: a window value of 0.8 under a light of 0.5 becomes 0.4,
    // and full white light changes nothing.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    program->SetModColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    program->SetDiffuseUnit();
    // Uniforms keep their values between draws, so the flips, like the tint above, must be reset
    // or the image would take over those of the last quad drawn with this program.
    program->SetBool("Flip_X", false);
    program->SetBool("Flip_Y", false);
    program->SetMatrix("Tex_Transform", image->texTransform);
    KIV_GL_CHECK();
    // The last renderable may have tiled the shared quad.
    mQuad->SetUVScale(glm::vec2(1.0f, 1.0f));
    mQuad->Draw(-1, -1);
    // Gives the viewport back to the camera's rectangle; the scissor is already there.
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

// ---------------------------------------------------------------------------------------------
// Registration

std::optional<int> Graphics::LayerOf(GameObject* owner)
{
    if (!owner) return std::nullopt;
    // The root of an object's tree is its space, whose id serves as the layer number.
    return owner->GetRoot()->GetSpaceId();
}

void Graphics::RegisterRenderable(Renderable* renderable)
{
    if (!renderable) return;
    // These defaults overwrite whatever was set before, so a renderable's own program or model has
    // to be assigned after registering. One without an owner gets the defaults too but is not
    // filed, and the passes here do not reach it.
    renderable->mShader = mBasicShader;
    renderable->mShaderName = mBasicShaderName;
    renderable->mModel = mQuad;
    // Only ever switches the outline on, so a renderable that asked for its own keeps it while the
    // global setting is off.
    if (mbRenderablesDebug) renderable->mbDebugOutline = true;
    if (const std::optional<int> layer = LayerOf(renderable->GetOwner()))
        mRenderables.Add(renderable, *layer);
}

void Graphics::UnregisterRenderable(Renderable* renderable)
{
    if (!renderable) return;
    // A renderable that was not filed keeps its shader, model and transform; only a successful
    // removal clears them.
    if (!mRenderables.Remove(renderable))
    {
        if (!renderable->GetOwner()) std::fputs("Cannot remove renderable as can't find space", stdout);
        return;
    }
    renderable->mShader.reset();
    // The model may be the quad that all renderables share and Graphics deletes, so the pointer is
    // dropped, not freed.
    renderable->mModel = nullptr;
    renderable->mTransform = nullptr;
}

void Graphics::RegisterCamera(Camera* camera)
{
    if (!camera) return;
    if (mbCamerasDebug) camera->mbDebugRect = true;
    if (const std::optional<int> layer = LayerOf(camera->GetOwner())) mCameras.Add(camera, *layer);
}

void Graphics::UnregisterCamera(Camera* camera)
{
    if (!camera) return;
    // The current camera outlives its frame, but not its registration.
    if (camera == mCurrentCamera) mCurrentCamera = nullptr;
    if (!mCameras.Remove(camera) && !camera->GetOwner())
        std::fputs("Cannot remove renderable as can't find space", stdout);
}

void Graphics::FollowSpaceLayers()
{
    // Uses the same lookup as registration, so an entry ends up where registering it now would put
    // it.
    mRenderables.Refile([](Renderable* r) { return LayerOf(r->GetOwner()); });
    mCameras.Refile([](Camera* c) { return LayerOf(c->GetOwner()); });
}

// ---------------------------------------------------------------------------------------------
// Debug drawing

void Graphics::SetRenderablesDebugDraw(bool on)
{
    // The flag covers renderables registered later, the loop those already filed, overwriting any
    // individual choice. Nothing shows until SetDebugDraw is on as well.
    mbRenderablesDebug = on;
    mRenderables.ForEach([on](Renderable* r) { r->mbDebugOutline = on; });
}

void Graphics::SetCamerasDebugDraw(bool on)
{
    mbCamerasDebug = on;
    mCameras.ForEach([on](Camera* c) { c->mbDebugRect = on; });
}

// Takes the centre, not a corner: centre (10, 5) with size 4 by 2 gives x from 8 to 12 and y from
// 4 to 6. The lines are only queued here and drawn at the end of the render pass.
void Graphics::DrawDebugRect(float x, float y, float width, float height, const Color& color)
{
    if (!mDebugLines) return;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    mDebugLines->AddLine({x - hw, y + hh, 0.0f}, {x + hw, y + hh, 0.0f}, color);
    mDebugLines->AddLine({x + hw, y + hh, 0.0f}, {x + hw, y - hh, 0.0f}, color);
    mDebugLines->AddLine({x - hw, y - hh, 0.0f}, {x + hw, y - hh, 0.0f}, color);
    mDebugLines->AddLine({x - hw, y - hh, 0.0f}, {x - hw, y + hh, 0.0f}, color);
}

void Graphics::DrawDebugRotatedRect(float x, float y, float width, float height, float angle,
                                    const Color& color)
{
    if (!mDebugLines) return;
    const glm::vec3 centre(x, y, 0.0f);
    // The rectangle's own axes after a counter-clockwise turn by the angle in radians. At a
    // quarter turn axisX is (0, 1) and axisY is (-1, 0), so a rectangle 4 wide and 2 high comes
    // out 2 wide and 4 high.
    const glm::vec3 axisX(std::cos(angle), std::sin(angle), 0.0f);
    const glm::vec3 axisY(-std::sin(angle), std::cos(angle), 0.0f);
    const glm::vec3 halfW = axisX * (width / 2.0f);
    const glm::vec3 halfH = axisY * (height / 2.0f);
    const glm::vec3 p1 = centre - halfW + halfH;
    const glm::vec3 p2 = centre + halfW + halfH;
    const glm::vec3 p3 = centre - halfW - halfH;
    const glm::vec3 p4 = centre + halfW - halfH;
    mDebugLines->AddLine(p2, p1, color);
    mDebugLines->AddLine(p1, p3, color);
    mDebugLines->AddLine(p3, p4, color);
    mDebugLines->AddLine(p4, p2, color);
}

void Graphics::DrawDebugArc(float x, float y, float radius, const Color& color, float startAngle,
                            float endAngle)
{
    if (!mDebugLines) return;
    // From 270 to 90 degrees the end becomes 450, so the arc sweeps 180 degrees in 24 steps of
    // 7.5. Equal angles give a step of 0 and no visible arc; a full circle needs an end one whole
    // turn past the start.
    const float end = startAngle > endAngle ? endAngle + 2.0f * std::numbers::pi_v<float> : endAngle;
    const float step = (end - startAngle) / static_cast<float>(kArcSegments);
    float theta = startAngle;
    for (int i = 0; i < kArcSegments; ++i)
    {
        const float next = theta + step;
        mDebugLines->AddLine({x + radius * std::cos(theta), y + radius * std::sin(theta), 0.0f},
                             {x + radius * std::cos(next), y + radius * std::sin(next), 0.0f}, color);
        theta = next;
    }
}

void Graphics::OutlineRenderable(Renderable& renderable)
{
    const TransformComp* transform =
        renderable.GetOwner() ? renderable.GetOwner()->GetComponent<TransformComp>() : nullptr;
    if (!transform) return;
    const Transform3D world = transform->GetWorldTransform();
    // The world scale can stand for width and height because the shared quad has sides of 1.
    DrawDebugRotatedRect(world.position.x, world.position.y, world.scale.x, world.scale.y, world.rotation,
                         kOutlineColor);
}

void Graphics::OutlineCamera(const Camera& camera)
{
    const glm::mat4 placement = camera.GetViewMatrix();
    const glm::vec3 centre(placement[3]);
    const float angle = std::atan2(placement[0][1], placement[0][0]);
    DrawDebugRotatedRect(centre.x, centre.y, camera.mViewRect.value.x, camera.mViewRect.value.y, angle,
                         kCameraRectColor);
}

Camera* Graphics::FindMainCamera() const
{
    GameObject* object = Scene::Exists() ? Scene::Instance()->FindObject(kMainCameraName) : nullptr;
    Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
    // A main camera that is inactive or on its way out counts as absent, which sends
    // DrawDebugLines to its fallback.
    return camera && IsLive(camera) && camera->IsActive() ? camera : nullptr;
}

void Graphics::DrawDebugLines(const glm::ivec2& drawable)
{
    if (!mDebugLines) return;
    // The outlines are gathered only now, after all cameras have drawn, so they show where the
    // objects ended up in this frame.
    if (mbDebugDraw)
    {
        mRenderables.ForEach(
            [this](Renderable* r)
            {
                if (r->mbDebugOutline && IsLive(r) && r->mbIsVisible.value && r->mbIsEnabled.value)
                    OutlineRenderable(*r);
            });
        mCameras.ForEach(
            [this](Camera* c)
            {
                if (c->mbDebugRect && IsLive(c)) OutlineCamera(*c);
            });
    }
    Camera* view = FindMainCamera();
    if (!view) view = mCurrentCamera && IsLive(mCurrentCamera) ? mCurrentCamera : nullptr;
    ShaderProgram* program = LinkedProgram(mDebugLines->mShader);
    // A view rectangle with a zero side is refused because its projection would divide by zero, as
    // in DrawCamera.
    if (mbDebugDraw && view && program && mDebugLines->LineCount() > 0 && view->mViewRect.value.x != 0.0f &&
        view->mViewRect.value.y != 0.0f)
    {
        const PixelRect rect = ViewportPixels(view->mViewport.value, drawable.x, drawable.y);
        SetViewportAndScissor(rect.x, rect.y, rect.width, rect.height);
        // Set again because the previous draw may have left another function, such as the
        // multiplication of a lighting composite.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        program->Use();
        program->SetMatrix("mtxViewProj", view->GetViewProjection());
        mDebugLines->Flush();
    }
    // Runs whether or not the lines were drawn; otherwise those queued while debug drawing is off
    // would pile up from frame to frame.
    mDebugLines->Clear();
}

// ---------------------------------------------------------------------------------------------
// Window

void Graphics::SetFullscreen(bool on)
{
    Window* window = TheWindow();
    if (!window || !window->sdlWindow) return;
    // Acts on a real change only. A second request for fullscreen would otherwise store the
    // fullscreen size over the windowed one, which is also why the size is saved before the
    // switch.
    if (!window->fullscreen && on)
    {
        mWindowedWidth = window->width;
        mWindowedHeight = window->height;
        window->SetFullscreen(true);
    }
    else if (window->fullscreen && !on)
    {
        window->SetFullscreen(false);
        SetWindowSize(static_cast<float>(mWindowedWidth), static_cast<float>(mWindowedHeight));
    }
}

void Graphics::SetWindowSize(float width, float height)
{
    Window* window = TheWindow();
    if (!window || !window->sdlWindow) return;
    // A side of 0 keeps the window's; so does a negative one, which no window can have.
    const int w = static_cast<int>(std::trunc(width));
    const int h = static_cast<int>(std::trunc(height));
    // Truncation comes first, so 1279.9 becomes 1279, and 0.5 becomes 0 and keeps the present
    // width.
    if (w > 0) window->width = w;
    if (h > 0) window->height = h;
    SDL_SetWindowSize(window->sdlWindow, window->width, window->height);
    SDL_SetWindowPosition(window->sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

glm::ivec2 Graphics::GetDrawableSize() const
{
    // Stays (0, 0) without a window, which Render takes as nothing to draw into.
    glm::ivec2 size(0, 0);
    if (mWindow) SDL_GL_GetDrawableSize(mWindow, &size.x, &size.y);
    return size;
}

bool Graphics::IsWindowHiddenOrMinimised() const
{
    // Without a window the answer is false, so Update still runs the renderable updates when there
    // is no display.
    return mWindow && (SDL_GetWindowFlags(mWindow) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Graphics::SwapBuffers()
{
    if (mWindow && mContext && !IsWindowHiddenOrMinimised()) SDL_GL_SwapWindow(mWindow);
}

} // namespace Kiv
