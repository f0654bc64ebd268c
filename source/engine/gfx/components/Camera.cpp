/*
 * Turns a camera's settings into what drawing needs: placement and projection matrices, the
 * viewport's pixel rectangle and, for a lighting camera, a framebuffer. Initialize registers the
 * camera and records where it started; Update refreshes the angle and passes the step on to
 * follower components of the same object; Shutdown or the destructor unregisters it and frees the
 * framebuffer. Initialize, Update and Edit can each make that framebuffer, because a GL context
 * may be absent at first.
 */
#include "engine/gfx/components/Camera.hpp"

#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/Graphics.hpp"
#include "engine/gfx/resources/FrameBuffer.hpp"
#include "engine/manager/GameObject.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Kiv
{
namespace
{
// The components a camera steps for its object, found by name: they belong to the level code.
const char* const kCameraFollowers[] = {"Kiv::Parallax", "Kiv::CameraSync"};

int Truncate(float value)
{
    return static_cast<int>(std::trunc(value));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Viewport

glm::mat4 Viewport::GetWindowToViewportMatrix() const
{
    glm::mat4 scale(1.0f);
    // Both axes stay unscaled if either dimension is too small, which keeps the division from
    // producing infinities.
    if (dimensions.x > 0.01f && dimensions.y > 0.01f)
        scale = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / dimensions.x, 1.0f / dimensions.y, 1.0f));
    // Read right to left: move the viewport's corner to the origin, scale its size to 1, then
    // shift by half to centre it. With position (0.5, 0) and dimensions (0.5, 1), the point (0.75,
    // 0.5) becomes (0.25, 0.5), then (0.5, 0.5), then (0, 0).
    return glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, -0.5f, 0.0f)) * scale *
           glm::translate(glm::mat4(1.0f), glm::vec3(-position.x, -position.y, 0.0f));
}

// Corner and size are truncated separately: on a drawable 801 pixels wide, position 0.5 and width
// 0.5 give x = 400 and width = 400.
PixelRect ViewportPixels(const Viewport& viewport, int drawableWidth, int drawableHeight)
{
    const float w = static_cast<float>(drawableWidth);
    const float h = static_cast<float>(drawableHeight);
    PixelRect rect;
    rect.x = Truncate(w * viewport.position.x);
    rect.y = Truncate(h * viewport.position.y);
    // GL refuses negative sizes (and draws nothing of an empty rectangle).
    rect.width = std::max(0, Truncate(w * viewport.dimensions.x));
    rect.height = std::max(0, Truncate(h * viewport.dimensions.y));
    return rect;
}

void JsonTraits<Viewport>::Write(json& j, const Viewport& v)
{
    JsonRules::MakeObject(j);
    Vec2ToJson(j["position"], v.position);
    Vec2ToJson(j["dimensions"], v.dimensions);
    j["colourR"] = static_cast<double>(v.color.r);
    j["colourG"] = static_cast<double>(v.color.g);
    j["colourB"] = static_cast<double>(v.color.b);
    j["colourA"] = static_cast<double>(v.color.a);
    j["name"] = v.GetName();
}

void JsonTraits<Viewport>::Read(const json& j, Viewport& v)
{
    // Members are read into a copy that replaces v at the end, so a read that throws halfway
    // leaves v as it was.
    Viewport read = v;
    Vec2FromJson(JsonRules::Member(j, "position"), read.position);
    Vec2FromJson(JsonRules::Member(j, "dimensions"), read.dimensions);
    read.color.r = JsonRules::ReadFloat(JsonRules::Member(j, "colourR"));
    read.color.g = JsonRules::ReadFloat(JsonRules::Member(j, "colourG"));
    read.color.b = JsonRules::ReadFloat(JsonRules::Member(j, "colourB"));
    read.color.a = JsonRules::ReadFloat(JsonRules::Member(j, "colourA"));
    read.SetBaseName(JsonRules::ReadString(JsonRules::Member(j, "name")));
    v = read;
}

bool JsonTraits<Viewport>::Equal(const Viewport& a, const Viewport& b)
{
    return a.position == b.position && a.dimensions == b.dimensions && a.color == b.color;
}

// ---------------------------------------------------------------------------------------------
// Camera

Camera::Camera()
{
    // A default Transform3D stands for "no start recorded yet"; Initialize compares against it
    // before storing one.
    m_starting_pos.value = Transform3D{};
    mViewRect.value = glm::vec2(1600.0f, 900.0f);
    mViewport.value = Viewport{};
    mbClearBG.value = false;
    mbUseFrameBuff.value = false;
}

Camera::~Camera()
{
    if (graphicsSlot.IsRegistered() && Graphics::Exists()) Graphics::Instance()->UnregisterCamera(this);
    DeleteFrameBuffer();
}

void Camera::Initialize()
{
    Graphics* graphics = Graphics::Instance();
    graphics->RegisterCamera(this);
    mTransform = OwnerTransform();
    if (mTransform)
    {
        Transform3D& local = mTransform->Local();
        // From z = 1 an object at z = 0 lies 1 unit ahead, beyond the near distance of 0.01; from
        // z = 0 it would be cut off. The move comes before the start is recorded below.
        if (local.position.z == 0.0f) local.position.z = 1.0f;
        mAngle = local.rotation;
        if (m_starting_pos.value == Transform3D{}) m_starting_pos.value = mTransform->GetWorldTransform();
    }
    if (mbUseFrameBuff.value)
    {
        // Without a GL context (headless) the render pass makes it when there is one.
        if (graphics->HasContext())
        {
            const glm::ivec2 size = graphics->GetDrawableSize();
            CreateFrameBuffer(size.x, size.y);
        }
        mbClearBG.value = true;
    }
}

void Camera::Update()
{
    // Looked up afresh: the object's transform may have been replaced since Initialize.
    mTransform = OwnerTransform();
    if (!mTransform) return;
    if (mTransform->Local().rotation != mAngle) mAngle = mTransform->Local().rotation;
    if (mbUseFrameBuff.value && !mFrameBuffer && Graphics::Instance()->HasContext()) MakeMissingFrameBuffer();
    if (!mOwner) return;
    // A follower the object lacks is skipped; the array order decides which one writes the
    // object's position last.
    for (const char* follower : kCameraFollowers)
        if (IComp* component = mOwner->GetComponentByTypeName(follower)) component->Update();
}

void Camera::Shutdown()
{
    // The destructor still runs after this, but the framebuffer pointer is null by then, so its
    // delete does nothing.
    if (Graphics::Exists()) Graphics::Instance()->UnregisterCamera(this);
    DeleteFrameBuffer();
}

TransformComp* Camera::OwnerTransform() const
{
    return mOwner ? mOwner->GetComponent<TransformComp>() : nullptr;
}

glm::mat4 Camera::GetViewMatrix() const
{
    const TransformComp* transform = OwnerTransform();
    if (!transform)
        return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 10.0f)), mAngle,
                           glm::vec3(0.0f, 0.0f, 1.0f));
    const Transform3D world = transform->GetWorldTransform();
    // Translation stands left of rotation, so the camera turns about its own position instead of
    // swinging round the world origin.
    return glm::rotate(glm::translate(glm::mat4(1.0f), world.position), world.rotation,
                       glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::mat4 Camera::GetProjectionMatrix() const
{
    const glm::vec2 size = mViewRect.value;
    glm::mat4 m(0.0f);
    // GLM indexes the column first, so m[3][2] is the depth offset. With a view 1600 wide, x = 800
    // maps to 1; with the default distances, z = -0.01 maps to -1 and z = -1000 to 1. The view
    // size must be non-zero on both axes.
    m[0][0] = 2.0f / size.x;
    m[1][1] = 2.0f / size.y;
    m[2][2] = -2.0f / (mFar - mNear);
    m[3][2] = -(mFar + mNear) / (mFar - mNear);
    m[3][3] = 1.0f;
    return m;
}

FrameBuffer* Camera::CreateFrameBuffer(int width, int height)
{
    // Pointers handed out earlier by this method or GetFrameBuffer dangle from here on; the camera
    // owns the new one too.
    DeleteFrameBuffer();
    mFrameBuffer = new FrameBuffer(width, height);
    return mFrameBuffer;
}

void Camera::DeleteFrameBuffer()
{
    delete mFrameBuffer;
    mFrameBuffer = nullptr;
}

CameraView Camera::GetCameraView() const
{
    const Viewport& viewport = mViewport.value;
    return CameraView{glm::vec4(viewport.position, viewport.dimensions), mViewRect.value, GetViewMatrix()};
}

void Camera::MakeMissingFrameBuffer()
{
    Graphics* graphics = Graphics::Instance();
    if (!mFrameBuffer && graphics->HasContext())
    {
        const glm::ivec2 size = graphics->GetDrawableSize();
        CreateFrameBuffer(size.x, size.y);
    }
    mbClearBG.value = true;
}

void Camera::Edit()
{
    // Switching this off frees nothing: the framebuffer stays until it is replaced or the camera
    // shuts down or is destroyed.
    mbUseFrameBuff.value = EditBool(mbUseFrameBuff.value, "Light Camera?");
    mbDebugRect = EditBool(mbDebugRect, "Debug Camera Rect");
    if (ImGui::Button("Place StartingPos to current Position"))
        if (const TransformComp* transform = OwnerTransform())
            m_starting_pos.value.position = transform->Local().position;
    m_starting_pos.value.position = EditVec3(m_starting_pos.value.position, "Starting Pos");
    ImGui::SameLine();
    HelpMarker("Used by Parallax Cameras, to know from which point to move by percentage");

    Viewport& viewport = mViewport.value;
    if (!mbUseFrameBuff.value)
    {
        mbClearBG.value = EditBool(mbClearBG.value, "Clearing background");
        viewport.position = EditVec2Slider(viewport.position, "Viewport position", 0.0f, 1.0f);
        viewport.dimensions = EditVec2Slider(viewport.dimensions, "Viewport dimensions", 0.0f, 1.0f);
        mViewRect.value = EditVec2(mViewRect.value, "ViewRect dimensions");
        EditColor(viewport.color, "Clearing Color");
        return;
    }
    // A lighting camera always clears, and has its framebuffer from the frame it was switched on.
    MakeMissingFrameBuffer();
    EditColor(viewport.color, "Overall Lighting Color");
    mViewRect.value = EditVec2(mViewRect.value, "ViewRect dimensions");
    viewport.dimensions = EditVec2Slider(viewport.dimensions, "Viewport dimensions", 0.0f, 1.0f);
}

} // namespace Kiv
