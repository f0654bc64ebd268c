/*
 * Advances a sprite's animation by elapsed time, makes the draw show the current frame, and holds
 * the JSON and panel code of the two animation records. Update runs one of two steppers, which
 * share frameIndex, frameTime, playing and finished. The frame list shows a frame by putting its
 * file name in mFilename and dropping the held texture; the sheet keeps one picture, and Draw
 * points that texture's transform at the cell of frameIndex. Record lists and counts may disagree,
 * so delays are looked up through a bounds check.
 */
#include "engine/gfx/components/Sprite.hpp"

#include "engine/core/FrameRateController.hpp"
#include "engine/editor/FieldEditors.hpp"
#include "engine/gfx/resources/Texture.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Kiv
{
namespace
{
// Shared by both records. With 3 delays, frame 2 has one and frame 3 gets nothing, which the
// steppers take as a reason to hold.
std::optional<float> DelayIn(const std::vector<float>& delays, unsigned frame)
{
    if (frame >= delays.size()) return std::nullopt;
    return delays[frame];
}

void WriteDelays(json& j, const std::vector<float>& delays)
{
    // Starting from an array makes an empty list come out as [] and not null, which ReadDelays
    // would reject because it requires an array.
    j = json::array();
    for (float delay : delays)
        j.push_back({{"time", static_cast<double>(delay)}});
}

void ReadDelays(const json& j, std::vector<float>& delays)
{
    delays.clear();
    for (const json& element : JsonRules::RequireArray(j))
        delays.push_back(JsonRules::ReadFloat(JsonRules::Member(element, "time")));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Records

std::optional<float> SpriteAnimationData::DelayOf(unsigned frame) const
{
    return DelayIn(delays, frame);
}

std::optional<float> Spritesheet::DelayOf(unsigned frame) const
{
    return DelayIn(delays, frame);
}

std::optional<glm::mat4> Spritesheet::CellOf(unsigned frame) const
{
    // Keeps the modulo and the divisions below away from zero.
    if (rows == 0 || columns == 0) return std::nullopt;
    const float c = static_cast<float>(frame % columns);
    const float r = static_cast<float>(frame / columns);
    const float cols = static_cast<float>(columns);
    const float rowCount = static_cast<float>(rows);
    // glm matrices are indexed by column, so cell[3] is the translation. With 2 rows and 4
    // columns, frame 5 is column 1, row 1: the scale is (0.25, 0.5) and the shift (0.25, 0.5). The
    // frame is not checked against the grid: frame 8 would be row 2 and shift v by a whole
    // picture.
    glm::mat4 cell(1.0f);
    cell[0][0] = 1.0f / cols;
    cell[1][1] = 1.0f / rowCount;
    cell[3][0] = c / cols;
    cell[3][1] = r / rowCount;
    return cell;
}

void JsonTraits<SpriteAnimationData>::Write(json& j, const SpriteAnimationData& anim)
{
    JsonRules::MakeObject(j);
    j["name"] = anim.name;
    j["duration"] = static_cast<double>(anim.duration);
    j["framecount"] = anim.framecount;
    json frames = json::array();
    for (const std::string& frame : anim.frames)
        frames.push_back({{"name", frame}});
    j["frames"] = std::move(frames);
    WriteDelays(j["delays"], anim.delays);
}

void JsonTraits<SpriteAnimationData>::Read(const json& j, SpriteAnimationData& anim)
{
    anim.name = JsonRules::ReadString(JsonRules::Member(j, "name"));
    anim.duration = JsonRules::ReadFloat(JsonRules::Member(j, "duration"));
    anim.framecount = JsonRules::ReadUnsigned(JsonRules::Member(j, "framecount"));
    anim.frames.clear();
    for (const json& element : JsonRules::RequireArray(JsonRules::Member(j, "frames")))
        anim.frames.push_back(JsonRules::ReadString(JsonRules::Member(element, "name")));
    // The lengths of frames and delays are not compared with framecount or with each other, so
    // code using this record must check each list by its own size.
    ReadDelays(JsonRules::Member(j, "delays"), anim.delays);
}

void JsonTraits<Spritesheet>::Write(json& j, const Spritesheet& sheet)
{
    JsonRules::MakeObject(j);
    j["name"] = sheet.name;
    j["texture"] = sheet.texture;
    j["duration"] = static_cast<double>(sheet.duration);
    j["framecount"] = sheet.framecount;
    j["rows"] = sheet.rows;
    j["columns"] = sheet.columns;
    WriteDelays(j["delays"], sheet.delays);
}

void JsonTraits<Spritesheet>::Read(const json& j, Spritesheet& sheet)
{
    sheet.name = JsonRules::ReadString(JsonRules::Member(j, "name"));
    sheet.duration = JsonRules::ReadFloat(JsonRules::Member(j, "duration"));
    sheet.framecount = JsonRules::ReadUnsigned(JsonRules::Member(j, "framecount"));
    sheet.texture = JsonRules::ReadString(JsonRules::Member(j, "texture"));
    sheet.rows = JsonRules::ReadUnsigned(JsonRules::Member(j, "rows"));
    sheet.columns = JsonRules::ReadUnsigned(JsonRules::Member(j, "columns"));
    ReadDelays(JsonRules::Member(j, "delays"), sheet.delays);
}

// ---------------------------------------------------------------------------------------------
// Sprite

Sprite::Sprite()
{
    mbAnimLoop.value = true;
    mbUsingSpritesheet.value = false;
    // A factor on the frame time: 1 plays the delays as written, 2 runs through them twice as
    // fast.
    mAnimSpeed.value = 1.0f;
    mpAnim.value = SpriteAnimationData{};
    mpSpritesheet.value = Spritesheet{};
}

void Sprite::Update()
{
    if (mbUsingSpritesheet.value)
        StepSheet();
    else
        StepFrameList();
}

void Sprite::StepFrameList()
{
    const SpriteAnimationData& anim = mpAnim.value;
    if (!playing || anim.frames.empty() || anim.delays.empty()) return;
    // A frame the list gives no delay for holds: there is nothing to time it by.
    const std::optional<float> delay = anim.DelayOf(frameIndex);
    if (!delay) return;
    // The next step of a looping animation clears the flag set at its wrap. An animation that has
    // stopped returns before this line, so its flag stays true.
    finished = false;
    const FrameRateController* clock = FrameRateController::Instance();
    // Multiplied by the time scale, unlike the sheet: at time scale 0 a frame list gathers no
    // time.
    frameTime += static_cast<float>(clock->frameTime * clock->timeScale) * mAnimSpeed.value;
    if (*delay > frameTime) return;

    // Counted from the list itself, since frames is what gets indexed below; framecount may differ
    // from it.
    const auto frameCount = static_cast<unsigned>(anim.frames.size());
    if (frameIndex + 1 < frameCount)
    {
        ++frameIndex;
        mFilename.value = anim.frames[frameIndex];
    }
    else
    {
        finished = true;
        if (mbAnimLoop.value)
        {
            frameIndex = 0;
            mFilename.value = anim.frames[0];
        }
        else
        {
            playing = false;
            // Stays on the last frame, and brings back an index that lay beyond a shortened list.
            frameIndex = frameCount - 1;
        }
    }
    // The frame now showing is timed from what the last one left over.
    frameTime -= anim.DelayOf(frameIndex).value_or(0.0f);
    // The held texture belongs to the previous file name; without this the old picture would stay
    // on screen.
    mTexture.reset();
}

void Sprite::StepSheet()
{
    const Spritesheet& sheet = mpSpritesheet.value;
    if (!playing || sheet.delays.empty() || sheet.duration == 0.0f) return;
    // A sheet without frames, or a frame it gives no delay for, does not advance.
    const std::optional<float> delay = sheet.DelayOf(frameIndex);
    // With framecount 6 and only 4 delays, the sheet stops advancing at frame 4 and never reaches
    // its end, so finished is not set.
    if (sheet.framecount == 0 || !delay) return;
    finished = false;
    // Unscaled: a sheet keeps animating while the game's time scale is 0.
    frameTime += static_cast<float>(FrameRateController::Instance()->frameTime) * mAnimSpeed.value;
    if (*delay > frameTime) return;

    // The end is judged by framecount, not by rows times columns, so a grid may have unused cells.
    // With framecount 4, frame 3 is the last: it wraps to 0 when looping, otherwise it stays at 3.
    if (frameIndex + 1 < sheet.framecount)
        ++frameIndex;
    else
    {
        finished = true;
        if (mbAnimLoop.value)
            frameIndex = 0;
        else
        {
            playing = false;
            frameIndex = sheet.framecount - 1;
        }
    }
    frameTime -= sheet.DelayOf(frameIndex).value_or(0.0f);
    // The held picture stays while it is the sheet's; a sheet naming another picture gets it.
    if (mFilename.value != sheet.texture) SetTextureName(sheet.texture);
}

void Sprite::RestartAnimation()
{
    const SpriteAnimationData& anim = mpAnim.value;
    // Two separate checks because the count and the list can disagree; frames[0] below needs the
    // list itself to have an entry.
    if (anim.framecount == 0 || anim.frames.empty()) return;
    frameIndex = 0;
    frameTime = 0.0f;
    mFilename.value = anim.frames[0];
}

std::optional<glm::mat4> Sprite::CurrentCell() const
{
    if (!mbUsingSpritesheet.value) return std::nullopt;
    return mpSpritesheet.value.CellOf(frameIndex);
}

void Sprite::Draw(bool forceReload)
{
    if (const std::optional<glm::mat4> cell = CurrentCell())
    {
        // Resolved first, so the very first draw already shows one cell and not the whole sheet.
        const auto resource = ResolveTexture(forceReload);
        // The transform is written into the texture resource, which other users of the same
        // picture share, so it has to be set right before the draw that uses it.
        if (Texture* texture = resource ? resource->GetData() : nullptr) texture->texTransform = *cell;
        forceReload = false; // done
    }
    Renderable::Draw(forceReload);
}

bool EditFrameList(SpriteAnimationData& anim, bool offerSetAllDelays)
{
    const unsigned count = EditUnsigned(anim.framecount, "Frame number");
    // Resized only when the count is edited: a record whose lists and count disagree (a hand-made
    // file) is not cut down by being looked at.
    const bool countEdited = count != anim.framecount;
    // New entries are an empty name and a delay of 0; shrinking drops entries from the end of both
    // lists. Afterwards both lists and framecount agree.
    if (countEdited)
    {
        anim.frames.resize(count);
        anim.delays.resize(count, 0.0f);
        anim.framecount = count;
    }
    // The button comes before the empty test so that it is still shown for an empty list, where
    // front() must not be called.
    if (offerSetAllDelays && ImGui::Button("Set all delays to first value") && !anim.delays.empty())
        std::fill(anim.delays.begin(), anim.delays.end(), anim.delays.front());
    for (std::size_t i = 0; i < anim.frames.size(); ++i)
    {
        anim.frames[i] = EditString(anim.frames[i], "Frame " + std::to_string(i));
        // A frame beyond the end of delays gets a name row but no delay row.
        if (i < anim.delays.size()) anim.delays[i] = EditFloat(anim.delays[i], "Delay " + std::to_string(i));
    }
    anim.duration = EditFloat(anim.duration, "Duration");
    return countEdited;
}

void Sprite::Edit()
{
    Renderable::Edit();
    mbAnimLoop.value = EditBool(mbAnimLoop.value, "Animation looping");
    const bool wasSheet = mbUsingSpritesheet.value;
    mbUsingSpritesheet.value = EditBool(wasSheet, "Use Spritesheet");
    // Only the moment of switching on copies the current picture to the sheet, so a texture chosen
    // for the sheet later is not overwritten each time the panel is drawn.
    if (!wasSheet && mbUsingSpritesheet.value) mpSpritesheet.value.texture = mFilename.value;
    if (mbUsingSpritesheet.value) return;

    // Edited as a copy, so that the restart below still works on the old record and the property
    // is assigned only when something changed.
    SpriteAnimationData anim = mpAnim.value;
    // A frame that no longer exists restarts the animation, from the record as it was.
    if (EditFrameList(anim, true) && frameIndex >= anim.framecount) RestartAnimation();
    if (!(anim == mpAnim.value)) mpAnim.value = std::move(anim);
}

} // namespace Kiv
