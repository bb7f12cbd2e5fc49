// MD5 throughput of ZEPH::MD5 against OpenSSL's MD5 on the same 64 MB buffer. The paired run
// times both in every iteration, so its ratio holds on a busy machine; target: at least 0.8.

#include "engine/checksum/MD5.h"

#include "bench/support/RandomBytes.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
// Hashes one shared buffer with both libraries, each alone in its own benchmark and then back to
// back in a third. The buffer is filled on the first call of buffer(), which each benchmark makes
// before its timed loop, so generating the bytes is not measured. hashOurs and hashOpenSsl each
// run a complete one-shot digest, so no hash state carries over between iterations.
constexpr std::size_t kBufferSize = 64u << 20;

const std::vector<std::uint8_t>& buffer()
{
    static const std::vector<std::uint8_t> bytes = Bench::randomBytes(kBufferSize);
    return bytes;
}

void hashOurs(const std::vector<std::uint8_t>& data)
{
    ZEPH::MD5 md5(data.data(), data.size());
    benchmark::DoNotOptimize(md5.digest());
}

void hashOpenSsl(const std::vector<std::uint8_t>& data)
{
    // Room for the longest digest EVP supports; MD5 fills only the first 16 bytes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
}

void BM_ZephMD5(benchmark::State& state)
{
    const auto& data = buffer();
    for (auto _ : state)
        hashOurs(data);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_OpenSslMD5(benchmark::State& state)
{
    const auto& data = buffer();
    for (auto _ : state)
        hashOpenSsl(data);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// Both in each iteration; "ratio" is our throughput over OpenSSL's.
void BM_MD5VersusOpenSsl(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& data = buffer();
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        hashOurs(data);
        // One clock reading ends our span and starts OpenSSL's. Both sums are updated after the
        // second hash, so that bookkeeping falls in neither span.
        const auto middle = Clock::now();
        hashOpenSsl(data);
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    const double megabytes = static_cast<double>(state.iterations()) * data.size() / 1e6;
    const double oursSeconds = std::chrono::duration<double>(ours).count();
    const double theirsSeconds = std::chrono::duration<double>(theirs).count();
    state.counters["zeph_MBps"] = megabytes / oursSeconds;
    state.counters["openssl_MBps"] = megabytes / theirsSeconds;
    // The byte count cancels out and leaves the times inverted: 90 ms for OpenSSL against 100 ms
    // for ours gives 0.9.
    state.counters["ratio"] = theirsSeconds / oursSeconds;
}
}

BENCHMARK(BM_ZephMD5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSslMD5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD5VersusOpenSsl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
