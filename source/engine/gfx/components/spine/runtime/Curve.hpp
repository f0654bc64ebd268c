#pragma once
// Interpolation between consecutive keys of a timeline: linear, stepped (hold the key's
// value) or a cubic Bezier through the unit square.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KivSpine
{

class CurveSet
{
public:
    enum class Kind : uint8_t
    {
        Linear,
        Stepped,
        Bezier
    };

    // One curve per segment (key i to key i + 1), all linear to begin with.
    explicit CurveSet(size_t segments = 0);

    void setLinear(size_t segment);
    void setStepped(size_t segment);
    // Handles (cx1, cy1) and (cx2, cy2); x is the share of the segment's time, y the share
    // of its value change.
    void setBezier(size_t segment, float cx1, float cy1, float cx2, float cy2);

    Kind getKind(size_t segment) const { return kinds[segment]; }
    // Share of the value change reached at share `p` of the segment's time (p in [0, 1]).
    float percent(size_t segment, float p) const;

private:
    // A Bezier is kept as nine points at parameter 0.1 ... 0.9 and read by linear
    // interpolation between them (with (0, 0) and (1, 1) as end points), which is cheap
    // and matches how exported animations were previewed.
    static constexpr int kSamples = 9;

    std::vector<Kind> kinds;
    std::vector<uint32_t> sampleStart; // per segment: first float in `samples` (Bezier only)
    std::vector<float> samples;        // x, y pairs, kSamples + 1 per Bezier (the last is (1, 1))
};

} // namespace KivSpine
