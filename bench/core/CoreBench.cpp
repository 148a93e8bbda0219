// Language lookup, money formatting, resource decryption and gzip inflation.
// The inflate pair compares our checked inflater with bare zlib on the same
// 4 MiB buffer in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "Common.h"
#include "CoreConfig.h"
#include "Gzip.h"
#include "LanguageManager.h"
#include "ResourceCrypto.h"
#include "xxtea/Xxtea.h"

namespace {

constexpr std::size_t kBig = std::size_t(4) << 20;

// Builds one flat JSON object with keys TXT_KEY_0 up to keys - 1. The values hold multi-byte
// UTF-8, so a load has to deal with more than plain ASCII.
std::string languageFile(int keys) {
  std::string s = "{";
  for (int i = 0; i < keys; ++i) {
    if (i) s += ",";
    s += "\"TXT_KEY_" + std::to_string(i) + "\":\"Văn bản số " + std::to_string(i) + "\"";
  }
  return s + "}";
}

void BM_LanguageLookup3000Keys(benchmark::State& state) {
  LanguageManager texts;
  texts.loadText(languageFile(3000));
  std::vector<std::string> keys;
  // Every seventh key gives 429 hits spread over the whole table; the key added after them makes
  // one lookup in 430 a miss.
  for (int i = 0; i < 3000; i += 7) keys.push_back("TXT_KEY_" + std::to_string(i));
  keys.push_back("TXT_MISSING");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(texts.getStringForKey(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_LanguageLookup3000Keys);

void BM_LanguageLoad3000Keys(benchmark::State& state) {
  const std::string file = languageFile(3000);
  for (auto _ : state) {
    // A new manager on each pass means that no load meets the texts of the one before; its
    // construction and destruction are part of the measured time.
    LanguageManager texts;
    benchmark::DoNotOptimize(texts.loadText(file));
  }
}
BENCHMARK(BM_LanguageLoad3000Keys);

void BM_MoneyFormatting(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::vector<std::int64_t> amounts(1024);
  // The amounts run from -1,000,000 to 99,998,999,999, so a few negative ones are possible but
  // nearly all are positive and of many lengths.
  for (auto& a : amounts) a = static_cast<std::int64_t>(rng() % 100000000000ULL) - 1000000;
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index only because the vector holds 1024 amounts, a power of two; a
    // change to one number needs the other.
    const std::int64_t a = amounts[i++ & 1023];
    benchmark::DoNotOptimize(Common::numberFormatWithCommas(a));
    benchmark::DoNotOptimize(Common::convertIntToMoneyView(a));
    benchmark::DoNotOptimize(Common::convertLongToMoneyView(a));
  }
  // Each iteration formats one amount in three ways, so the item rate counts single formatting
  // calls.
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_MoneyFormatting);

std::vector<unsigned char> pseudoRandom(std::size_t n) {
  std::vector<unsigned char> v(n);
  std::mt19937 rng(5);
  for (auto& b : v) b = static_cast<unsigned char>(rng());
  return v;
}

void BM_XxteaDecrypt4MiB(benchmark::State& state) {
  const auto plain = pseudoRandom(kBig);
  // Sealing happens once, before the loop, with the configured resource key, so only decryption is
  // timed. The output vector is reused between passes.
  const auto sealed = xxtea::encrypt(plain.data(), plain.size(), xxtea::makeKey(core::coreConfig().resourceKey));
  std::vector<unsigned char> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::decryptResourceData(sealed.data(), sealed.size(), out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sealed.size()));
}
BENCHMARK(BM_XxteaDecrypt4MiB)->Unit(benchmark::kMillisecond);

// A reply-like payload: repetitive text with some noise, gzip-compressed.
const std::string& gzip4MiB() {
  // The static is built on first use and then shared, so both inflate benchmarks read the very
  // same packed bytes.
  static const std::string packed = [] {
    std::mt19937 rng(9);
    static const char* const words[] = {"\"userName\":", "\"cash\":", "1234567", "\"Nguyễn\"", ",", "{", "}",
                                        "\"turnCards\":\"1,2,3\""};
    std::string plain;
    while (plain.size() < kBig) {
      plain += words[rng() % 8];
      if (rng() % 5 == 0) plain.push_back(static_cast<char>('a' + rng() % 26));
    }
    // The last word can run past the target. The cut makes the inflated size exactly kBig, which
    // the bare inflater's buffer and the size check of the other benchmark depend on.
    plain.resize(kBig);
    z_stream zs{};
    // In zlib, 15 selects the largest window and the added 16 a gzip wrapper instead of a zlib
    // one.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst case for this stream setup, so it must be asked after the init;
    // with that much room a single Z_FINISH call completes the stream.
    std::string out(deflateBound(&zs, plain.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(&plain[0]);
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
  }();
  return packed;
}

// The floor: one inflate call into a buffer of the known size.
void BM_InflateBareZlib4MiB(benchmark::State& state) {
  const std::string& packed = gzip4MiB();
  for (auto _ : state) {
    // The buffer is allocated inside the loop because the checked inflater also returns a new
    // vector each time; the floor thus carries the same kind of cost.
    std::vector<char> out(kBig);
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    // Z_STREAM_END means that the whole stream was inflated and its gzip trailer matched; any
    // other code would make the timing meaningless.
    if (rc != Z_STREAM_END) state.SkipWithError("bare inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBig));
}
BENCHMARK(BM_InflateBareZlib4MiB)->Unit(benchmark::kMillisecond);

void BM_InflateGzip4MiB(benchmark::State& state) {
  const std::string& packed = gzip4MiB();
  for (auto _ : state) {
    std::vector<char> out = Common::decompress_gzip2(packed.data(), static_cast<int>(packed.size()));
    if (out.size() != kBig) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput is counted in inflated bytes, as in the bare zlib run, so the two rates compare
  // directly.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBig));
}
BENCHMARK(BM_InflateGzip4MiB)->Unit(benchmark::kMillisecond);

}  // namespace
