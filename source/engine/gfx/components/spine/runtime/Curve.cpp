/*
 * Stores one interpolation curve per segment and evaluates it on demand. Setting a Bezier samples
 * it once into a shared float array, and `percent` later searches those samples by x and
 * interpolates y, so no cubic is solved during playback.
 */
#include "Curve.hpp"

#include <algorithm>

namespace KivSpine
{

CurveSet::CurveSet(size_t segments) : kinds(segments, Kind::Linear), sampleStart(segments, 0) {}

void CurveSet::setLinear(size_t segment)
{
    kinds[segment] = Kind::Linear;
}

void CurveSet::setStepped(size_t segment)
{
    kinds[segment] = Kind::Stepped;
}

void CurveSet::setBezier(size_t segment, float cx1, float cy1, float cx2, float cy2)
{
    kinds[segment] = Kind::Bezier;
    // Taken before the pushes below: this segment's run of 20 floats (ten x, y pairs) starts at
    // the current end.
    sampleStart[segment] = static_cast<uint32_t>(samples.size());
    for (int i = 1; i <= kSamples; ++i)
    {
        const float t = static_cast<float>(i) / (kSamples + 1);
        const float u = 1.0f - t;
        // B(t) = 3u^2 t P1 + 3u t^2 P2 + t^3, with P0 = (0, 0) and P3 = (1, 1).
        const float w1 = 3.0f * u * u * t;
        const float w2 = 3.0f * u * t * t;
        const float w3 = t * t * t;
        samples.push_back(w1 * cx1 + w2 * cx2 + w3);
        samples.push_back(w1 * cy1 + w2 * cy2 + w3);
    }
    // The end point closes the list, so the lookup needs no special last step.
    samples.push_back(1.0f);
    samples.push_back(1.0f);
}

float CurveSet::percent(size_t segment, float p) const
{
    p = std::clamp(p, 0.0f, 1.0f);
    switch (kinds[segment])
    {
    case Kind::Linear:
        return p;
    case Kind::Stepped:
        // Even at p = 1 the share stays 0.
        return 0.0f;
    case Kind::Bezier:
        break;
    }
    const float* s = samples.data() + sampleStart[segment];
    float prevX = 0, prevY = 0;
    for (int i = 0; i < kSamples; ++i, s += 2)
    {
        if (s[0] >= p) break;
        prevX = s[0];
        prevY = s[1];
    }
    const float span = s[0] - prevX;
    // Between points (0.2, 0.1) and (0.4, 0.5), p = 0.3 gives 0.1 + 0.4 * 0.1 / 0.2 = 0.3. Points
    // with equal x would divide by zero, so the later y is used.
    return span > 0 ? prevY + (s[1] - prevY) * (p - prevX) / span : s[1];
}

} // namespace KivSpine
