#pragma once
// The component that makes a space visible: an orthographic view of a rectangle of world units
// centred on its object and turned with it, drawn into a rectangle of the window (its Viewport),
// optionally cleared first. A lighting camera draws its space (normally lights) into a framebuffer
// of the drawable's size, which the graphics system then multiplies over what is drawn already.
#include "engine/gfx/Color.hpp"
#include "engine/gfx/LayerRegistry.hpp"
#include "engine/input/InputManager.hpp"
#include "engine/manager/IComp.hpp"
#include "engine/manager/TransformComp.hpp"

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec2.hpp>

namespace Kiv
{

class FrameBuffer;

// A rectangle of the window in fractions of its size (position = lower-left corner, y up) and the
// colour it is cleared to (for a lighting camera: the ambient light). Copied by value.
class Viewport : public IBase
{
public:
    // Maps a point in window fractions into the camera's centred view space: the viewport's
    // lower-left corner goes to (-0.5, -0.5), its upper-right corner to (0.5, 0.5). Dimensions of
    // 0.01 or less are not divided by.
    glm::mat4 GetWindowToViewportMatrix() const;

    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 dimensions{1.0f, 1.0f};
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
};

// A viewport's rectangle in pixels of a drawable (origin bottom left), with negative sizes clamped
// to 0.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};
PixelRect ViewportPixels(const Viewport& viewport, int drawableWidth, int drawableHeight);

// {"position", "dimensions", "colourR", "colourG", "colourB", "colourA", "name"}: every key is
// required; a missing colour reads as null and fails the number rule.
template <> struct JsonTraits<Viewport>
{
    static void Write(json& j, const Viewport& v);
    static void Read(const json& j, Viewport& v);
    // Position, dimensions and colour; the name is not compared.
    static bool Equal(const Viewport& a, const Viewport& b);
};

class Camera : public IComp
{
    KIV_TYPE(Camera, IComp, "Kiv::Camera")
public:
    Camera();
    ~Camera() override;

    // Registers under its space's layer; an object at z = 0 moves to z = 1 (so objects at z = 0 lie in
    // front of it); takes the angle and, while still at its default, the starting position; a
    // lighting camera makes its framebuffer and always clears.
    void Initialize() override;
    // Called by the render pass right before the camera draws: follows the object's rotation, makes
    // a missing lighting framebuffer, and updates the object's parallax and camera-sync components.
    void Update() override;
    // Unregisters and deletes the framebuffer.
    void Shutdown() override;
    // The inspector panel: the lighting switch, the debug rectangle, the starting position, then the
    // viewport, view size and colour of an ordinary or a lighting camera.
    void Edit() override;

    // The camera's placement: translate(world position) x rotate(world rotation) of its object (the
    // object's scale plays no part); without a transform, translate(0, 0, 10) x rotate(angle). The
    // view is its inverse.
    virtual glm::mat4 GetViewMatrix() const;
    // Orthographic, -w/2..w/2 by -h/2..h/2 with (w, h) the view rectangle, near 0.01, far 1000.
    glm::mat4 GetProjectionMatrix() const;
    // Projection x view.
    glm::mat4 GetViewProjection() const { return GetProjectionMatrix() * glm::inverse(GetViewMatrix()); }

    // Replaces the framebuffer with one of this size and returns it.
    FrameBuffer* CreateFrameBuffer(int width, int height);
    FrameBuffer* GetFrameBuffer() const { return mFrameBuffer; }
    // What the input manager needs to turn a mouse position into a world position.
    CameraView GetCameraView() const;
    // The object's transform as it is now (null without one).
    TransformComp* GetTransform() const { return OwnerTransform(); }

    // ---- fields other components read and write directly ----
    // Where the camera started; parallax layers move relative to it.
    Property<Transform3D> m_starting_pos{"m_starting_pos", mProps};
    float mNear = 0.01f;
    float mFar = 1000.0f;
    // Width and height of the visible world area.
    Property<glm::vec2> mViewRect{"mViewRect", mProps};
    Property<Viewport> mViewport{"mViewport", mProps};
    Property<bool> mbClearBG{"mbClearBG", mProps};
    // The last rotation taken from the object's transform (radians).
    float mAngle = 0.0f;
    Property<bool> mbUseFrameBuff{"mbUseFrameBuff", mProps};
    // Set by the panel and by Graphics::SetCamerasDebugDraw: the pass outlines the view rectangle.
    bool mbDebugRect = false;

    // Where the graphics system filed this camera (written by the graphics system only).
    LayerSlot graphicsSlot;

private:
    void DeleteFrameBuffer();
    // A lighting camera without its framebuffer gets one of the drawable's size (when there is a GL
    // context) and always clears.
    void MakeMissingFrameBuffer();
    TransformComp* OwnerTransform() const;

    TransformComp* mTransform = nullptr;
    FrameBuffer* mFrameBuffer = nullptr;
};

} // namespace Kiv
