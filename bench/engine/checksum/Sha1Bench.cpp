// SHA-1 throughput of ZEPH::Sha1Digest against OpenSSL's SHA-1 on the same 16 MB buffer, and of
// the portable rounds alone on processors that have SHA instructions; target: at least 0.8x.

#include "engine/checksum/Sha1.h"

#include "bench/support/RatioReporter.h"

#include "bench/support/RandomBytes.h"
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::size_t kBufferSize = 16u << 20;

const std::vector<std::uint8_t>& buffer()
{
    static const std::vector<std::uint8_t> bytes = Bench::randomBytes(kBufferSize);
    return bytes;
}

void countBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void hashOurs(benchmark::State& state)
{
    const auto& data = buffer();
    ZEPH::Sha1Digest digest;
    for (auto _ : state)
    {
        digest.update(data.data(), data.size());
        benchmark::DoNotOptimize(digest.final());
    }
    countBytes(state);
}

void hashPortable(benchmark::State& state)
{
    const auto& data = buffer();
    for (auto _ : state)
    {
        std::uint32_t words[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        ZEPH::Sha1Rounds::compressPortable(words, data.data(), data.size() / 64);
        benchmark::DoNotOptimize(words);
    }
    countBytes(state);
}

void hashOpenSsl(benchmark::State& state)
{
    const auto& data = buffer();
    for (auto _ : state)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    countBytes(state);
}
}

BENCHMARK(hashOpenSsl)->Name("Sha1/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(hashOurs)->Name("Sha1/zeph")->Unit(benchmark::kMillisecond);
BENCHMARK(hashOpenSsl)->Name("Sha1Portable/openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(hashPortable)->Name("Sha1Portable/zeph")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Time over time, so 1.25x or less means at least 0.8x of OpenSSL's throughput.
    Bench::RatioReporter reporter("Sha1Digest / OpenSSL time", "zeph", "openssl");
    return Bench::runBenchmarks(argc, argv, reporter);
}
