// The stream thread's load of 20,000 grass records in four zones' blocks of
// 5,000 (a block's vertices stay addressable by 16-bit indices): halves
// widened, the three detail levels and the bounds built; against reading the
// same bytes from the same stream and widening every vertex's halves with F16C
// into the same 60-byte vertices.

#include "engine/enginescene/GrassRenderer.h"
#include "engine/stream/MemoryDataStream.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
// Times turning packed grass records into wider vertices, the engine's way and a bare way, over
// the same bytes. grassBlock() makes one block, a count followed by its records, and each
// benchmark reads its copy four times an iteration, through a new memory stream each time. The
// reference has widenRecord() expand a record's vertices and copies its indices unchanged.
constexpr std::uint32_t RecordCount = 5000;
constexpr int BlockCount = 4;
constexpr std::uint32_t RecordBytes = ZEPH::GrassRenderer::RecordBytes;

// One block: blades with random halves of magnitude 0.25 to 4 and indices of
// their own record.
const std::vector<std::uint8_t> &grassBlock() {
  static const std::vector<std::uint8_t> block = [] {
    std::vector<std::uint8_t> bytes(4 + std::size_t(RecordCount) * RecordBytes);
    std::memcpy(bytes.data(), &RecordCount, 4);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> mantissa(0, 0x3FF);
    // With a half's exponent bias of 15, 13 gives 0.25 and 16 gives 2, so the numbers are finite
    // and normal. Exponent 16 with mantissa 0x200 and no sign makes 0x4200, which is 2 x 1.5 = 3.
    std::uniform_int_distribution<int> exponent(13, 16);
    for (std::uint32_t i = 0; i < RecordCount; ++i) {
      std::uint8_t *record = bytes.data() + 4 + std::size_t(i) * RecordBytes;
      for (int v = 0; v < 10; ++v) {
        for (int n = 0; n < 14; ++n) {
          const std::uint16_t half = std::uint16_t(
              (random() & 1) << 15 | exponent(random) << 10 | mantissa(random));
          std::memcpy(record + v * 32 + n * 2, &half, 2);
        }
        std::memset(record + v * 32 + 28, 0x80, 4);
      }
      for (int k = 0; k < 24; ++k) {
        // Indices count from the block's first vertex; the largest is 10 x 4999 + 9 = 49,999,
        // which fits in 16 bits.
        const std::uint16_t index = std::uint16_t(10 * i + k % 10);
        std::memcpy(record + 320 + k * 2, &index, 2);
      }
    }
    return bytes;
  }();
  return block;
}

// The attribute allows these instructions in this function alone; the CPU that runs it must have
// them.
__attribute__((target("f16c,avx"))) void widenRecord(const std::uint8_t *record,
                                                     std::uint8_t *out) {
  for (int v = 0; v < 10; ++v) {
    const std::uint8_t *stored = record + v * 32;
    float numbers[16];
    _mm256_storeu_ps(numbers, _mm256_cvtph_ps(_mm_loadu_si128(
                                  reinterpret_cast<const __m128i *>(stored))));
    // Only 6 halves, 12 bytes, remain, while the load takes 16. The zeroed copy keeps the vertex's
    // last 4 bytes from being widened as halves.
    std::uint16_t tail[8] = {};
    std::memcpy(tail, stored + 16, 12);
    _mm256_storeu_ps(numbers + 8,
                     _mm256_cvtph_ps(_mm_loadu_si128(
                         reinterpret_cast<const __m128i *>(tail))));
    // 14 floats make 56 bytes; the 2 spare zeros are left behind and the last 4 bytes follow
    // unconverted.
    std::memcpy(out + v * 60, numbers, 56);
    std::memcpy(out + v * 60 + 56, stored + 28, 4);
  }
}

void GrassLoad_Ours(benchmark::State &state) {
  std::vector<std::uint8_t> block = grassBlock();
  for (auto _ : state)
    for (int b = 0; b < BlockCount; ++b) {
      ZEPH::MemoryDataStream stream(block.data(), block.size(), false, true);
      stream.skip(4);
      // A new renderer for each block puts its construction and destruction in the timing, as with
      // the reference's vectors.
      ZEPH::GrassRenderer renderer;
      if (!renderer.loadRecords(stream, RecordCount))
        state.SkipWithError("the block was refused");
      benchmark::DoNotOptimize(renderer.getLevel(0).vertices.data());
    }
  state.SetItemsProcessed(state.iterations() * RecordCount * BlockCount);
}

void GrassLoad_Reference(benchmark::State &state) {
  std::vector<std::uint8_t> block = grassBlock();
  for (auto _ : state)
    for (int b = 0; b < BlockCount; ++b) {
      ZEPH::MemoryDataStream stream(block.data(), block.size(), false, true);
      stream.skip(4);
      std::vector<std::uint8_t> vertices(std::size_t(RecordCount) * 600);
      std::vector<std::uint16_t> indices(std::size_t(RecordCount) * 24);
      std::uint8_t record[RecordBytes];
      for (std::uint32_t i = 0; i < RecordCount; ++i) {
        stream.read(record, RecordBytes);
        widenRecord(record, vertices.data() + std::size_t(i) * 600);
        // The indices follow the 10 x 32 bytes of vertices: 24 of 2 bytes, 48 in all.
        std::memcpy(indices.data() + std::size_t(i) * 24, record + 320, 48);
      }
      benchmark::DoNotOptimize(vertices.data());
      benchmark::DoNotOptimize(indices.data());
    }
  state.SetItemsProcessed(state.iterations() * RecordCount * BlockCount);
}

BENCHMARK(GrassLoad_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GrassLoad_Reference)->Unit(benchmark::kMillisecond);
} // namespace
