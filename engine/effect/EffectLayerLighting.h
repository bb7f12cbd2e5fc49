#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/effect/FractalNoise.h"

#include <vector>

namespace ZEPH
{
struct Matrix4;
class SimpleSpline;
struct EffectVertexFmt;

// A jagged bolt between a begin and an end point, its inner points pushed
// sideways by noise and regenerated at a fixed interval. Several bolts run back
// and forth in one strip; a layer whose first key frame moves along a spline
// draws one bolt along that spline instead. The end point can fly out from the
// begin point over a set time, and both points can come from outside.
class EffectLayerLighting : public EffectFieldLayer<EffectLayerLighting>
{
public:
    static constexpr std::int32_t kType = 12;

    // Properties, file block (94 bytes) and copy, in file order.
    static const EffectField<EffectLayerLighting> kFields[19];

    EffectLayerLighting();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerLighting(CopyOf from);

    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    bool prepare() override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    void restart() override;
    void setBetweenPoints(const Vector3& begin, const Vector3& end) override;

    // As prepared: 0 when the layer has no strip (not prepared, or counts too
    // large).
    std::uint32_t getPointCount() const { return m_nPointCount; }
    std::uint32_t getPreparedSegments() const { return m_nPreparedSegments; }
    std::uint32_t getPreparedBolts() const { return m_nPreparedBolts; }
    bool isCurved() const { return m_bCurved; }
    float getCurveLength() const { return m_fCurveLength; }
    float getCurveOffset() const { return m_fCurveOffset; }
    const Vector3& getCurrentBegin() const { return m_vCurrentBegin; }
    const Vector3& getCurrentEnd() const { return m_vCurrentEnd; }
    const std::vector<float>& getFractions() const { return m_fractions; }
    const std::vector<float>& getAngles() const { return m_angles; }
    const std::vector<float>& getAmplitudes() const { return m_amplitudes; }
    const std::vector<Vector3>& getCurvePoints() const { return m_curvePoints; }
    const std::vector<Vector3>& getOffsetPoints() const { return m_offsetPoints; }
    const FractalNoise& getNoise() const { return m_noise; }
    // Regenerations since construction.
    std::uint32_t getRegenerationCount() const { return m_nRegenerations; }

    Vector3 m_vBeginPos{0.0f, 2.0f, 0.0f};
    Vector3 m_vEndPos{0.0f, 0.0f, 0.0f};
    // Counts are unsigned in the file and the editor; kept in the table's 32-bit
    // field.
    std::int32_t m_nSegment = 10;
    std::int32_t m_nNum = 1;
    float m_fWaveLen = 1.0f;
    std::int32_t m_nTimeSpin = 100;
    float m_fStartWidth = 0.1f;
    float m_fEndWidth = 0.1f;
    float m_fMidderWidth = 0.8f;
    float m_fStartAlpha = 0.1f;
    float m_fEndAlpha = 0.1f;
    float m_fMidderAlpha = 1.0f;
    bool m_bUseNormal = false;
    Vector3 m_vNormal{0.0f, 1.0f, 0.0f};
    float m_fCurvedLen = 0.2f;
    float m_fDeviation = 0.25f;
    std::int32_t m_nFilter = 1;
    bool m_bExtenal = false;
    std::int32_t m_nFlyTime = 0;

private:
    struct StripPoint
    {
        Vector3 centre;
        Vector3 side;
        float halfWidth;
        float alpha;
    };
    // What every point of one draw reads, copied out of the layer and its material first: the
    // vertex stores could otherwise alias them and reload them at every point.
    struct StripPaint
    {
        Color colour;
        EffectMaterial::UVRect rect;
        bool swap;
        float lastPoint;
        float scale;
    };
    StripPaint stripPaint(float scale) const;
    // Half width and alpha factor of a point at u along its bolt.
    void innerShape(float u, float start, float middle, float end, float& halfWidth, float& alpha) const;
    void regenerate();
    void prepareCurve(const SimpleSpline& spline);
    void clearStrip();
    // Scale, the particle's turn and position, then the node's placement unless
    // the points are external.
    Matrix4 straightPlacement(const Matrix4& world) const;
    void drawStraight(const Matrix4& placement, EffectVertexFmt* vertices, float start, float middle, float end,
                      float scale) const;
    void drawCurved(const Matrix4& world, EffectVertexFmt* vertices, float start, float middle, float end,
                    float scale) const;
    static void writePoint(EffectVertexFmt* vertices, std::uint32_t i, const StripPoint& point,
                           const StripPaint& paint);

    std::int32_t m_nFlyElapsed = 0;
    std::int32_t m_nTimer = 0;
    float m_fCurveOffset = 0.0f;
    bool m_bCurved = false;
    float m_fCurveLength = 0.0f;
    // Sizes of the arrays, fixed at prepare whatever the properties say since.
    std::uint32_t m_nPreparedSegments = 0;
    std::uint32_t m_nPreparedBolts = 0;
    std::uint32_t m_nPointCount = 0;
    std::vector<float> m_fractions;
    std::vector<float> m_angles;
    std::vector<float> m_amplitudes;
    Vector3 m_vCurrentBegin{0.0f, 0.0f, 0.0f};
    Vector3 m_vCurrentEnd{0.0f, 0.0f, 0.0f};
    std::vector<Vector3> m_curvePoints;
    std::vector<Vector3> m_curveTangents;
    std::vector<Vector3> m_curveNormals;
    std::vector<Vector3> m_offsetPoints;
    FractalNoise m_noise;
    std::uint32_t m_nRegenerations = 0;
};
}
