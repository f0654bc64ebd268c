#pragma once
// The renderable that animates its picture, in one of two ways chosen by a flag: a frame list (a
// texture file name per frame, each shown for its own delay, by switching the picture's name) or
// a sprite sheet (one texture cut into a grid of rows and columns, each frame shown by narrowing
// the texture coordinates to its cell). Everything else about drawing is the renderable's. The
// graphics system advances the animation once per frame while the sprite is enabled (headless
// too) and draws it once per camera.
#include "engine/gfx/components/Renderable.hpp"

#include <glm/mat4x4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Kiv
{

// A frame-list animation (the particle emitter's frame animation too).
// JSON: {"name", "duration", "framecount", "frames": [{"name"}...], "delays": [{"time"}...]}.
struct SpriteAnimationData
{
    std::string name;
    std::vector<std::string> frames; // texture file name of each frame
    std::vector<float> delays;       // seconds each frame shows; one per frame
    float duration = 0.0f;           // kept for the editor; playback does not read it
    unsigned framecount = 0;         // the number of frames as the editor last set it

    // The delay of a frame; nothing for a frame the list has no delay for (a hand-made file may
    // give fewer delays than frames: such a frame holds the animation).
    std::optional<float> DelayOf(unsigned frame) const;
    bool operator==(const SpriteAnimationData&) const = default;
};

// A sprite-sheet animation. Frame i lies in column i mod columns and row i div columns; row 0 is
// the bottom of the picture. JSON: {"name", "texture", "duration", "framecount", "rows",
// "columns", "delays": [{"time"}...]}.
struct Spritesheet
{
    std::string name;
    std::string texture;   // file name of the sheet's picture
    float duration = 0.0f; // 0: the sheet does not animate
    unsigned framecount = 0;
    unsigned rows = 1;
    unsigned columns = 1;
    std::vector<float> delays;

    std::optional<float> DelayOf(unsigned frame) const;
    // The texture transform that shows one frame's cell: (u, v) -> (u / C + c / C, v / R + r / R);
    // nothing with 0 rows or columns.
    std::optional<glm::mat4> CellOf(unsigned frame) const;
    bool operator==(const Spritesheet&) const = default;
};

// Reading fills the lists afresh (a record read twice does not hold its frames twice). A missing
// "frames" or "delays" is malformed and fails with the array rule's error.
template <> struct JsonTraits<SpriteAnimationData>
{
    static void Write(json& j, const SpriteAnimationData& anim);
    static void Read(const json& j, SpriteAnimationData& anim);
    static bool Equal(const SpriteAnimationData& a, const SpriteAnimationData& b) { return a == b; }
};
template <> struct JsonTraits<Spritesheet>
{
    static void Write(json& j, const Spritesheet& sheet);
    static void Read(const json& j, Spritesheet& sheet);
    static bool Equal(const Spritesheet& a, const Spritesheet& b) { return a == b; }
};

// The frame-list rows of the sprite and particle panels, on a record: "Frame number" (the frame
// count; editing it resizes both lists, new frames without a name and new delays 0), an optional
// button that sets every delay to the first, "Frame i" and "Delay i" for each frame, and
// "Duration". Returns whether the frame count was edited.
bool EditFrameList(SpriteAnimationData& anim, bool offerSetAllDelays);

class Sprite : public Renderable
{
    KIV_TYPE(Sprite, Renderable, "Kiv::Sprite")
public:
    Sprite();

    // One animation step of whichever animation plays; at most one frame advances per call.
    void Update() override;
    // With the sheet playing, the picture is resolved first and its cell selected, then the
    // renderable's draw (which resets the selection afterwards).
    void Draw(bool forceReload) override;
    bool IsEditable() const override { return true; }
    // The renderable's panel, the looping and sheet switches, and the frame list while the sheet is
    // off (the sheet has a window of its own in the editor).
    void Edit() override;

    // Back to the frame list's first frame (frame time 0, its picture shown); nothing for a list
    // without frames. Leaves playing and finished alone.
    void RestartAnimation();
    // The texture transform this sprite's draw sends: the sheet cell of the current frame while
    // the sheet plays, otherwise nothing (the texture's own transform stands).
    std::optional<glm::mat4> CurrentCell() const;

    // ---- fields other components read and write directly ----
    // Cleared when a non-looping animation ends.
    bool playing = true;
    // True on the update in which the last frame's delay ran out (each wrap of a looping
    // animation, and the end of one that does not loop).
    bool finished = false;
    Property<bool> mbAnimLoop{"mbAnimLoop", mProps};
    Property<bool> mbUsingSpritesheet{"mbUsingSpritesheet", mProps};
    // Multiplies the frame time fed to the animation.
    Property<float> mAnimSpeed{"mAnimSpeed", mProps};
    Property<SpriteAnimationData> mpAnim{"mpAnim", mProps};
    Property<Spritesheet> mpSpritesheet{"mpSpritesheet", mProps};
    unsigned frameIndex = 0;
    float frameTime = 0.0f; // seconds accumulated on the current frame

private:
    void StepFrameList();
    void StepSheet();
};

} // namespace Kiv
