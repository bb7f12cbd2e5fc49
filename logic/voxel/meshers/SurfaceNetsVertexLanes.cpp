#include "logic/voxel/meshers/SurfaceNetsVertexLanes.h"

#include "logic/voxel/meshers/SurfaceNetsEdgeMasks.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"

#include <cstring>

// The wide lanes are AVX2 without FMA, and the baseline has none: no multiply and add can be
// fused into one rounding, so each lane rounds as the scalar form of its vertex would.
namespace QUADRON
{
namespace
{
// Every array is padded to a whole number of the widest groups, so no group has a tail.
constexpr std::size_t WidestLanes = 8;

template <std::size_t W>
struct Lanes
{
    typedef float F __attribute__((vector_size(4 * W)));
    typedef std::int32_t I __attribute__((vector_size(4 * W)));
    typedef std::uint32_t U __attribute__((vector_size(4 * W)));
};

// The helpers below take and give wide vectors in a function of the baseline's instruction set,
// which the compilers flag as an ABI change; they are always inlined into the wide callers, so
// no call ever passes one. GCC warns at the end of the translation unit, so the file has one of
// its own (see the CMakeLists).
#pragma GCC diagnostic ignored "-Wpsabi"

template <class V, class T>
[[gnu::always_inline]] inline V load(const T* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V, class T>
[[gnu::always_inline]] inline void store(T* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// a where the mask is set, b elsewhere.
template <class F, class I>
[[gnu::always_inline]] inline F select(const I& mask, const F& a, const F& b)
{
    return reinterpret_cast<F>((reinterpret_cast<I>(a) & mask) | (reinterpret_cast<I>(b) & ~mask));
}

// Where each corner's byte lies in the packed words: which word, and its shift.
struct CornerByte
{
    std::uint8_t word;
    std::uint8_t shift;
};
constexpr CornerByte CornerBytes[8] = {{0, 0}, {0, 16}, {0, 24}, {0, 8}, {1, 0}, {1, 16}, {1, 24}, {1, 8}};

// Each cell edge's start corner and direction, an axis each, for the crossings A + (B - A) f.
struct EdgeVectors
{
    float starts[12][3];
    float directions[12][3];
};

constexpr EdgeVectors buildEdgeVectors()
{
    EdgeVectors vectors{};
    for (int k = 0; k < 12; ++k)
    {
        const auto& a = SurfaceNetsCellCorners[SurfaceNetsCellEdges[k][0]];
        const auto& b = SurfaceNetsCellCorners[SurfaceNetsCellEdges[k][1]];
        for (int axis = 0; axis < 3; ++axis)
        {
            vectors.starts[k][axis] = static_cast<float>(a[axis]);
            vectors.directions[k][axis] = static_cast<float>(b[axis] - a[axis]);
        }
    }
    return vectors;
}

constexpr EdgeVectors Edges = buildEdgeVectors();

struct MeanKernel
{
    const std::uint32_t* distances[2];
    const std::uint32_t* classes[2];
    const std::uint32_t* masks;
    float* means[3];
    std::size_t count;

    template <std::size_t W>
    [[gnu::always_inline]] inline void run() const
    {
        using F = typename Lanes<W>::F;
        using I = typename Lanes<W>::I;
        using U = typename Lanes<W>::U;
        for (std::size_t j = 0; j < count; j += W)
        {
            const U distanceWords[2] = {load<U>(distances[0] + j), load<U>(distances[1] + j)};
            const U classWords[2] = {load<U>(classes[0] + j), load<U>(classes[1] + j)};
            F weights[8];
            I cornerClasses[8];
            for (std::size_t c = 0; c < 8; ++c)
            {
                const CornerByte at = CornerBytes[c];
                const U raw = (distanceWords[at.word] >> at.shift) & 0xFFu;
                // The inside weight -d of d = (r - 127) × 0.007874016, as VoxelBuffer reads an
                // 8-bit distance; +0 outside.
                const F weight = -(__builtin_convertvector(reinterpret_cast<I>(raw) - 127, F) * 0.007874016f);
                weights[c] = select(raw <= 127u, weight, F{});
                cornerClasses[c] = reinterpret_cast<I>((classWords[at.word] >> at.shift) & 0xFFu);
            }
            const U mask = load<U>(masks + j);
            // A sum from +0 is never -0, so adding +0 leaves it as it is: an edge off the mask adds
            // +0, and so does an axis the edge neither starts at 1 on nor runs along (its term
            // 0 + 0 f), which is left out.
            F p[3] = {};
            I crossings = {};
#pragma GCC unroll 12
            for (std::size_t k = 0; k < 12; ++k)
            {
                const std::size_t a = SurfaceNetsCellEdges[k][0];
                const std::size_t b = SurfaceNetsCellEdges[k][1];
                const I on = -reinterpret_cast<I>((mask >> k) & 1u);
                crossings -= on;
                const F f = select(cornerClasses[a] > cornerClasses[b], weights[a], 1.0f - weights[b]);
#pragma GCC unroll 3
                for (int axis = 0; axis < 3; ++axis)
                {
                    const float start = Edges.starts[k][axis];
                    const float direction = Edges.directions[k][axis];
                    if (start == 0.0f && direction == 0.0f)
                        continue;
                    // An axis the edge does not run along adds its start: 1 + 0 f is 1.
                    const F term = direction == 0.0f ? F{} + start : start + direction * f;
                    p[axis] += select(on, term, F{});
                }
            }
            const F divisor = __builtin_convertvector(crossings, F);
            for (int axis = 0; axis < 3; ++axis)
                store(means[axis] + j, p[axis] / divisor);
        }
    }
};

struct VertexKernel
{
    const std::int32_t* kinds;
    const std::int32_t* cells[3];
    std::int32_t sizes[3];
    float* means[3];
    std::int32_t* places;
    std::size_t count;

    template <std::size_t W>
    [[gnu::always_inline]] inline void run() const
    {
        using F = typename Lanes<W>::F;
        using I = typename Lanes<W>::I;
        for (std::size_t j = 0; j < count; j += W)
        {
            const I kind = load<I>(kinds + j);
            const I water = kind == static_cast<std::int32_t>(VoxelMesherSurfaceNets::KIND_WATER);
            // A fixed cell's vertex does not depend on its crossings; water stands in the upper half.
            const I fixed = kind == static_cast<std::int32_t>(VoxelMesherSurfaceNets::KIND_FIXED);
            F p[3];
            for (int axis = 0; axis < 3; ++axis)
                p[axis] = select(fixed, F{} + 0.8f, load<F>(means[axis] + j));
            p[1] = select(water & (p[1] < 0.5f), p[1] + 0.5f, p[1]);

            I place = water & SurfaceNetsPlaceWater;
            I interior = ~I{};
            for (int axis = 0; axis < 3; ++axis)
            {
                const I cell = load<I>(cells[axis] + j);
                const F lower = __builtin_convertvector(cell, F);
                const F unbound = lower + p[axis];
                const F v = select((unbound < lower) | (unbound >= lower + 1.0f), unbound - 0.0001f, unbound);
                store(means[axis] + j, v);
                interior &= (cell != 0) & (cell != sizes[axis] - 2);
                place |= (v >= 1.0f) & (v < 2.0f) & (SurfaceNetsPlaceFirstLayerX << axis);
            }
            store(places + j, place | (interior & SurfaceNetsPlaceInterior));
        }
    }
};

#if defined(__x86_64__) || defined(__i386__)
template <class Kernel>
__attribute__((target("avx2"))) void runAvx2(const Kernel& kernel)
{
    kernel.template run<8>();
}

#endif

// Eight lanes where the processor has AVX2, else the baseline's four. Not sixteen with AVX-512:
// GCC 12 builds its lane masks in an inlined body one lane at a time, slower than eight lanes.
template <class Kernel>
void runInLanes(const Kernel& kernel)
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return runAvx2(kernel);
#endif
    kernel.template run<4>();
}
}

void SurfaceNetsVertexLanes::start(std::size_t cells)
{
    m_nCount = 0;
    const std::size_t room = (cells + WidestLanes - 1) / WidestLanes * WidestLanes;
    if (m_masks.size() >= room)
        return;
    for (auto* words : {&m_distancesLow, &m_distancesHigh, &m_classesLow, &m_classesHigh, &m_masks})
        words->resize(room);
    for (auto* values : {&m_kinds, &m_cells[0], &m_cells[1], &m_cells[2], &m_places})
        values->resize(room);
    for (auto& means : m_means)
        means.resize(room);
}

void SurfaceNetsVertexLanes::pad()
{
    // Cells that mesh nothing, with one crossing, so that no padding lane divides by zero.
    const std::size_t count = m_nCount;
    while (m_nCount % WidestLanes != 0)
        add(0, 0, 0, 0, 1, 0, 0, 0, 0);
    m_nCount = count;
}

void SurfaceNetsVertexLanes::placeMeans()
{
    pad();
    runInLanes(MeanKernel{{m_distancesLow.data(), m_distancesHigh.data()},
                          {m_classesLow.data(), m_classesHigh.data()},
                          m_masks.data(),
                          {m_means[0].data(), m_means[1].data(), m_means[2].data()},
                          m_nCount});
}

void SurfaceNetsVertexLanes::placeVertices(const std::int32_t (&sizes)[3], ZEPH::Vector3* positions,
                                           SurfaceNetsPoint* points, std::uint8_t* places)
{
    runInLanes(VertexKernel{m_kinds.data(),
                            {m_cells[0].data(), m_cells[1].data(), m_cells[2].data()},
                            {sizes[0], sizes[1], sizes[2]},
                            {m_means[0].data(), m_means[1].data(), m_means[2].data()},
                            m_places.data(),
                            m_nCount});
    for (std::size_t i = 0; i < m_nCount; ++i)
    {
        positions[i] = ZEPH::Vector3(m_means[0][i], m_means[1][i], m_means[2][i]);
        points[i] = SurfaceNetsPoint{m_means[0][i], m_means[1][i], m_means[2][i], 0.0f};
        places[i] = static_cast<std::uint8_t>(m_places[i]);
    }
}
}
