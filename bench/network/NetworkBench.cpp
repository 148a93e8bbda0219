// Parse throughput of the reply stream, reply latency on loopback and
// request throughput through the writer, each beside its floor measured in
// the same run.
#include <benchmark/benchmark.h>
#include <google/protobuf/message.h>
#include <zlib.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DefaultSocket.h"
#include "FakeGameServer.h"
#include "FrameCodec.h"
#include "NetworkManager.h"
#include "ReplyDecoder.h"
#include "ServerWire.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "enter_zone.pb.h"
#include "ping.pb.h"

namespace fs = fakeserver;
using Clock = std::chrono::steady_clock;

namespace {

// Blocks of 40 small records each (a ping reply and a zone reply in turn).
std::string smallRecordStream(std::size_t blocks, std::size_t* records) {
  BINPingResponse ping;
  ping.set_responsecode(true);
  ping.set_message("ok");
  BINEnterZoneResponse zone;
  zone.set_responsecode(true);
  zone.set_zoneid(5);
  zone.set_enabledisplayroomlist(true);
  // Each record is serialized once and its bytes are repeated, so the stream has only two distinct
  // records.
  const std::string a = fs::record(8888, ping);
  const std::string b = fs::record(1005, zone);
  std::string stream;
  for (std::size_t i = 0; i < blocks; ++i) {
    std::string payload;
    // Even positions take the ping and odd ones the zone, 20 of each in a block, so a parser has
    // to switch type at every record.
    for (int r = 0; r < 40; ++r) payload += (r % 2) ? b : a;
    stream += fs::block(payload);
  }
  *records = blocks * 40;
  return stream;
}

// One gzip block of about 1 MiB of text-like records.
std::string gzipRecords(std::size_t* records, std::size_t* inflated) {
  // The fixed seed makes each benchmark that calls this get the same records, so the bare inflater
  // and the codec work on equal input.
  std::mt19937 random(3);
  const char* words[] = {"ban ", "phong ", "nguoi choi ", "tien ", "vang ", "ket qua ", "van ", "so "};
  std::string payload;
  std::size_t n = 0;
  while (payload.size() < (1u << 20)) {
    BINPingResponse ping;
    ping.set_responsecode(true);
    std::string text;
    while (text.size() < 200) text += words[random() % 8];
    // Words are added until 200 characters are reached. The longest has 11, so a text is between
    // 200 and 210 characters long.
    ping.set_message(text);
    payload += fs::record(8888, ping);
    ++n;
  }
  *records = n;
  *inflated = payload.size();
  // All records go into a single block, so a reader has to inflate the whole payload to reach
  // them.
  return fs::gzipBlock(payload);
}

// One plain copy of the stream, the lower bound for anything that has to move these bytes. The 256
// blocks hold 10,240 records.
void BM_Floor_Memcpy(benchmark::State& state) {
  std::size_t records = 0;
  const std::string stream = smallRecordStream(256, &records);
  std::vector<char> out(stream.size());
  for (auto _ : state) {
    std::memcpy(out.data(), stream.data(), stream.size());
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the repeated memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}
BENCHMARK(BM_Floor_Memcpy);

// Reassembly and record walk alone: the codec's own cost.
void BM_Codec_PlainSmallRecords(benchmark::State& state) {
  std::size_t records = 0;
  const std::string stream = smallRecordStream(256, &records);
  // The reassembler and parser live across iterations. That works because the stream ends on a
  // block boundary, so nothing is left over to spoil the next pass.
  wire::StreamReassembler reassembler;
  wire::BlockParser parser;
  for (auto _ : state) {
    std::size_t seen = 0;
    // The 4096-byte pieces take no notice of block boundaries, so a block can be split between two
    // appends and has to be put together again.
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
      reassembler.append(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at));
      wire::BlockView block;
      // One append may complete several blocks or none, so next is called until it stops returning
      // a block.
      while (reassembler.next(block) == wire::StreamReassembler::Status::Block) {
        parser.parse(block, [&](std::uint16_t, const char*, std::size_t) { ++seen; });
      }
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}
BENCHMARK(BM_Codec_PlainSmallRecords);

// Floor: the same records parsed by protobuf alone, into one reused
// message per type.
void BM_Floor_BareParseSmallRecords(benchmark::State& state) {
  std::size_t records = 0;
  const std::string stream = smallRecordStream(256, &records);
  // ParseFromArray clears the message before filling it, so one object per type can serve all
  // records and the floor avoids making new messages.
  BINPingResponse ping;
  BINEnterZoneResponse zone;
  for (auto _ : state) {
    std::size_t at = 0;
    while (at < stream.size()) {
      // The length is four bytes, highest first, and counts the one byte after it plus the
      // records. With 00 00 01 2D it is 301: 300 record bytes start at offset 5 and the next block
      // at 305. The casts to uint8 keep bytes above 127 from being sign-extended.
      const std::size_t n = std::size_t(std::uint32_t(std::uint8_t(stream[at])) << 24 |
                                        std::uint32_t(std::uint8_t(stream[at + 1])) << 16 |
                                        std::uint32_t(std::uint8_t(stream[at + 2])) << 8 |
                                        std::uint32_t(std::uint8_t(stream[at + 3])));
      wire::forEachRecord(stream.data() + at + 5, n - 1, [&](std::uint16_t type, const char* body, std::size_t size) {
        // The stream holds just two types, so whatever is not 8888 is a zone reply. The cast gives
        // both branches of the conditional a common type.
        google::protobuf::Message& m = type == 8888 ? static_cast<google::protobuf::Message&>(ping) : zone;
        if (!m.ParseFromArray(body, int(size))) state.SkipWithError("parse");
      });
      at += n + 4;
    }
    benchmark::DoNotOptimize(ping);
    benchmark::DoNotOptimize(zone);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}
BENCHMARK(BM_Floor_BareParseSmallRecords);

// The codec plus the reply objects: what the handler thread does, with the
// replies of each read dropped afterwards as the screens would drop them.
void BM_Decode_PlainSmallRecords(benchmark::State& state) {
  std::size_t records = 0;
  const std::string stream = smallRecordStream(256, &records);
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  // Room for all records is reserved up front, and clear keeps the capacity, so growth of the
  // vector does not enter the figures.
  replies.reserve(records);
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
      decoder.feed(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at), replies);
      // Clearing inside the loop puts the destruction of the reply objects into the measured time
      // and keeps only one read's replies alive at once.
      replies.clear();
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}
BENCHMARK(BM_Decode_PlainSmallRecords);

void BM_Floor_BareInflate(benchmark::State& state) {
  std::size_t records = 0, inflated = 0;
  const std::string block = gzipRecords(&records, &inflated);
  // The inflated size is known from building the block, so one buffer of exactly that size is
  // enough and is reused by all iterations.
  std::vector<char> out(inflated);
  for (auto _ : state) {
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    // The gzip stream begins after five bytes: the four of the length and the one that follows it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data() + 5));
    zs.avail_in = uInt(block.size() - 5);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // With all the input and enough room for the output, a single Z_FINISH call has to end the
    // stream; another result code is reported as an error.
    const int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) state.SkipWithError("inflate");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * inflated));
}
BENCHMARK(BM_Floor_BareInflate)->Unit(benchmark::kMillisecond);

void BM_Codec_GzipBlock(benchmark::State& state) {
  std::size_t records = 0, inflated = 0;
  const std::string block = gzipRecords(&records, &inflated);
  wire::StreamReassembler reassembler;
  wire::BlockParser parser;
  for (auto _ : state) {
    // The block arrives in one piece, so this measures inflation and the record walk, not the
    // joining of split reads.
    reassembler.append(block.data(), block.size());
    wire::BlockView view;
    std::size_t seen = 0;
    while (reassembler.next(view) == wire::StreamReassembler::Status::Block) {
      // A parse error is reported instead of ignored, because a block rejected early would look
      // like a very fast one.
      if (parser.parse(view, [&](std::uint16_t, const char*, std::size_t) { ++seen; }) != wire::FrameError::None) {
        state.SkipWithError("parse");
      }
    }
    benchmark::DoNotOptimize(seen);
  }
  // Bytes are counted after inflation, as in the bare zlib floor, so the two rates can be set side
  // by side.
  state.SetBytesProcessed(std::int64_t(state.iterations() * inflated));
  state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}
BENCHMARK(BM_Codec_GzipBlock)->Unit(benchmark::kMillisecond);

void BM_Decode_GzipBlock(benchmark::State& state) {
  std::size_t records = 0, inflated = 0;
  const std::string block = gzipRecords(&records, &inflated);
  ReplyDecoder decoder;
  // Nothing is reserved here: the first pass grows the vector and later passes reuse its capacity.
  std::vector<ParsedReply> replies;
  for (auto _ : state) {
    decoder.feed(block.data(), block.size(), replies);
    replies.clear();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * inflated));
  state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}
BENCHMARK(BM_Decode_GzipBlock)->Unit(benchmark::kMillisecond);

// --- growth: records of 16 B to 64 KiB, plain and gzip ---

// About 1 MiB of ping replies whose records are `recordSize` bytes each, in
// blocks of at most 4 KiB of records (one record per block when bigger),
// about what one read brings.
struct GrowthStream {
  std::string plain;      // plain blocks
  std::string gzip;       // the same records, one gzip block per plain block
  std::size_t records = 0;
  std::size_t recordBytes = 0;
};

// Streams are built once per size and kept. References into a std::map stay valid when other
// entries are added, so callers may hold the result while more sizes are made.
const GrowthStream& growthStream(std::size_t recordSize) {
  static std::map<std::size_t, GrowthStream> made;
  auto it = made.find(recordSize);
  if (it != made.end()) return it->second;
  GrowthStream g;
  // Seeding with the size makes the text of a size the same whichever benchmark asks for it first.
  std::mt19937 random{unsigned(recordSize)};
  const char* words[] = {"ban ", "phong ", "nguoi choi ", "tien ", "vang ", "ket qua ", "van ", "so "};
  // Record = 4 header bytes + body; body = 2 (responseCode) + 1..3 (tag and
  // length) + text.
  const std::size_t overhead = 4 + 2 + (recordSize > 130 ? (recordSize > 16000 ? 4 : 3) : 2);
  // For 4096 the overhead is 9, leaving 4087 characters of text. For 65536 it is 10, and the cap
  // turns 65526 into 65000, so those records come out at 65,010 bytes. The inner min keeps the
  // unsigned subtraction from wrapping when the size is below the overhead.
  const std::size_t textSize = std::min<std::size_t>(recordSize - std::min(recordSize, overhead), 65000);
  std::string payload;
  // Writes the collected records to both streams, so the plain and gzip versions have the same
  // records in the same blocks. An empty payload adds no block.
  auto flush = [&] {
    if (payload.empty()) return;
    g.plain += fs::block(payload);
    g.gzip += fs::gzipBlock(payload);
    payload.clear();
  };
  while (g.recordBytes < (1u << 20)) {
    BINPingResponse ping;
    ping.set_responsecode(true);
    std::string text;
    while (text.size() < textSize) text += words[random() % 8];
    // The last word may overshoot; the cut gives each record of a stream the same length.
    text.resize(textSize);
    ping.set_message(text);
    const std::string record = fs::record(8888, ping);
    // The check comes before the append, so a block is closed only when the next record would not
    // fit. Sixteen records of 256 bytes fill 4096 exactly and the seventeenth starts a new block,
    // while a record above the limit gets a block to itself.
    if (!payload.empty() && payload.size() + record.size() > 4096) flush();
    payload += record;
    g.recordBytes += record.size();
    ++g.records;
  }
  // The loop ends with records still waiting in the payload; without this call they would be
  // counted but missing from both streams.
  flush();
  return made.emplace(recordSize, std::move(g)).first->second;
}

void growthCounters(benchmark::State& state, const GrowthStream& g) {
  // Bytes are those of the records before compression, without block headers, for the plain and
  // gzip runs alike, so their rates share one scale.
  state.SetBytesProcessed(std::int64_t(state.iterations() * g.recordBytes));
  state.SetItemsProcessed(std::int64_t(state.iterations() * g.records));
  // The average size really built, which differs from the argument where the text was capped:
  // 65,010 for 65536.
  state.counters["record_B"] = double(g.recordBytes) / double(g.records);
}

// Floor: protobuf alone parsing the same records into one reused message.
void BM_GrowthFloor_BareParse(benchmark::State& state) {
  const GrowthStream& g = growthStream(std::size_t(state.range(0)));
  wire::StreamReassembler reassembler(wire::kDefaultMaxBlockLength);
  wire::BlockParser parser;
  BINPingResponse ping;
  for (auto _ : state) {
    // The stream is appended in one piece, so the codec only locates the records here and no block
    // is split between reads.
    reassembler.append(g.plain.data(), g.plain.size());
    wire::BlockView block;
    while (reassembler.next(block) == wire::StreamReassembler::Status::Block) {
      parser.parse(block, [&](std::uint16_t, const char* body, std::size_t size) {
        if (!ping.ParseFromArray(body, int(size))) state.SkipWithError("parse");
      });
    }
    benchmark::DoNotOptimize(ping);
  }
  growthCounters(state, g);
}

// The stream read 4 KiB at a time into reply objects, dropped per read.
void decodePerRead(benchmark::State& state, const std::string& stream) {
  // The decoder is kept between passes, which relies on the stream ending with a complete block.
  // Byte and item counters are left to the callers, which know the record sizes.
  ReplyDecoder decoder;
  std::vector<ParsedReply> replies;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += 4096) {
      decoder.feed(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at), replies);
      replies.clear();
    }
  }
}

void BM_Growth_Plain(benchmark::State& state) {
  const GrowthStream& g = growthStream(std::size_t(state.range(0)));
  decodePerRead(state, g.plain);
  growthCounters(state, g);
}

// Floor: bare zlib inflate of the same gzip blocks.
void BM_GrowthFloor_BareInflate(benchmark::State& state) {
  const GrowthStream& g = growthStream(std::size_t(state.range(0)));
  // The largest block inflates to one record of 65,010 bytes and the others to at most 4096, so
  // this buffer holds any of them.
  std::vector<char> out(128 * 1024);
  for (auto _ : state) {
    std::size_t at = 0;
    while (at < g.gzip.size()) {
      const auto* p = reinterpret_cast<const unsigned char*>(g.gzip.data() + at);
      // The same length prefix as in the small-record floor; reading through unsigned char makes
      // the extra casts against sign extension needless.
      const std::size_t n = (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | p[3];
      z_stream zs{};
      // The inflater is set up and torn down for each block because each block is a complete gzip
      // stream of its own. With small blocks this setup is a real share of the floor.
      inflateInit2(&zs, 15 + 16);
      zs.next_in = const_cast<Bytef*>(p + 5);
      // The length also counts the byte at offset 4, which is not part of the gzip data.
      zs.avail_in = uInt(n - 1);
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = uInt(out.size());
      if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate");
      inflateEnd(&zs);
      at += n + 4;
    }
    benchmark::DoNotOptimize(out.data());
  }
  growthCounters(state, g);
}

void BM_Growth_Gzip(benchmark::State& state) {
  const GrowthStream& g = growthStream(std::size_t(state.range(0)));
  decodePerRead(state, g.gzip);
  growthCounters(state, g);
}

// One list of sizes for all four benchmarks, so each result has a floor at the same record size.
#define VELKRO_GROWTH_SIZES ->Arg(16)->Arg(256)->Arg(4096)->Arg(65536)
BENCHMARK(BM_GrowthFloor_BareParse) VELKRO_GROWTH_SIZES;
BENCHMARK(BM_Growth_Plain) VELKRO_GROWTH_SIZES;
BENCHMARK(BM_GrowthFloor_BareInflate) VELKRO_GROWTH_SIZES;
BENCHMARK(BM_Growth_Gzip) VELKRO_GROWTH_SIZES;
#undef VELKRO_GROWTH_SIZES

// Sorts the caller's samples in place and needs at least one. With 2000 samples the median is
// element 1000 and the 99th percentile element 1980 of the sorted list.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["samples"] = double(micros.size());
}

// Opens a blocking IPv4 connection to the loopback address. The caller owns the returned
// descriptor and must close it; -1 means failure, with nothing left open.
int rawConnect(const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo("127.0.0.1", port.c_str(), &hints, &result) != 0) return -1;
  const int fd = ::socket(result->ai_family, result->ai_socktype, result->ai_protocol);
  if (::connect(fd, result->ai_addr, result->ai_addrlen) != 0) {
    ::close(fd);
    freeaddrinfo(result);
    return -1;
  }
  // The address list is needed until connect has used it, so it is freed only here and on the
  // failing path above.
  freeaddrinfo(result);
  return fd;
}

constexpr int kLatencySamples = 2000;

// Floor: the server writes a reply block and a bare socket reads it.
void BM_Floor_SocketDelivery(benchmark::State& state) {
  fs::FakeGameServer server;
  const int fd = rawConnect(server.portString());
  // Waiting until the server has the connection ensures that its first write has a receiver.
  if (fd < 0 || !server.waitForConnections(1, std::chrono::seconds(2))) {
    state.SkipWithError("connect");
    return;
  }
  BINPingResponse ping;
  ping.set_responsecode(true);
  const std::string block = fs::block(fs::record(8888, ping));
  std::vector<char> buffer(4096);
  std::vector<double> micros;
  for (auto _ : state) {
    for (int i = 0; i < kLatencySamples; ++i) {
      const auto start = Clock::now();
      server.write(block);
      std::size_t got = 0;
      // TCP keeps no message boundaries, so one recv may bring only part of the block; the sample
      // ends when all of it has arrived. Zero or a negative count means a closed or failed
      // connection.
      while (got < block.size()) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        got += std::size_t(n);
      }
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  ::close(fd);
  reportPercentiles(state, micros);
}
// The samples are taken inside the body, so one iteration is enough; more would only add further
// batches of 2000 to the percentiles.
BENCHMARK(BM_Floor_SocketDelivery)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the server's write to the reply being there for pollReply.
void BM_ReplyLatency(benchmark::State& state) {
  engine::LogCapture quiet;
  fs::FakeGameServer server;
  // The manager is given a pointer to this socket, so the socket is declared first and is
  // destroyed after it.
  DefaultSocket socket;
  NetworkSettings settings;
  settings.serverNames = {server.host()};
  settings.serverPort = server.portString();
  NetworkManager net(&socket, settings);
  net.connect();
  net.setListening(true);
  net.listenData();
  // Connection and listening are set up before the timed part, so the samples hold only the
  // delivery of replies.
  if (!net.isConnected() || !server.waitForConnections(1, std::chrono::seconds(2))) {
    state.SkipWithError("connect");
    return;
  }
  BINPingResponse ping;
  ping.set_responsecode(true);
  const std::string block = fs::block(fs::record(8888, ping));
  std::vector<double> micros;
  for (auto _ : state) {
    for (int i = 0; i < kLatencySamples; ++i) {
      const auto start = Clock::now();
      server.write(block);
      ReplyPtr reply;
      // Polls without sleeping, since any pause would be added to the latency. After two seconds
      // it gives up, so a lost reply cannot hang the run but shows up as a very large sample.
      while (!(reply = net.pollReply(8888))) {
        if (Clock::now() - start > std::chrono::seconds(2)) break;
      }
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  // The connection is closed before the percentiles are worked out and before the server and
  // socket leave scope.
  net.closeConnection();
  engine::Director::destroyInstance();
  reportPercentiles(state, micros);
}
BENCHMARK(BM_ReplyLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kRequests = 20000;

// Builds all frames in advance, so the bare socket floor times only the sending. Each request
// carries its index, which makes the frames distinct.
std::vector<std::vector<char>> pingFrames() {
  std::vector<std::vector<char>> frames;
  for (int i = 0; i < kRequests; ++i) {
    BINPingRequest request;
    request.set_disconecttime(i);
    frames.push_back(NetworkManager::initData(request, 1, 8888, ""));
  }
  return frames;
}

// Floor: the same frames written one by one on a bare socket.
void BM_Floor_BareSocketWrites(benchmark::State& state) {
  const auto frames = pingFrames();
  for (auto _ : state) {
    // A new server for each iteration starts with no frames, so waiting for kRequests counts only
    // those of this pass.
    fs::FakeGameServer server;
    const int fd = rawConnect(server.portString());
    if (fd < 0) {
      state.SkipWithError("connect");
      return;
    }
    for (const auto& f : frames) {
      // A short write counts as an error, because the rest of the frame would be missing from the
      // stream. MSG_NOSIGNAL turns a broken connection into an error code instead of a SIGPIPE
      // that would end the process.
      if (::send(fd, f.data(), f.size(), MSG_NOSIGNAL) != ssize_t(f.size())) state.SkipWithError("send");
    }
    // The iteration includes the wait for the server to receive the frames, not just the time to
    // hand them to the kernel.
    server.waitForFrames(kRequests, std::chrono::seconds(20));
    ::close(fd);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kRequests);
}
// Wall time is used because much of an iteration is spent waiting for the server, which the CPU
// time of this thread would not show.
BENCHMARK(BM_Floor_BareSocketWrites)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// requestMessage from one thread, through the writer, until the server has
// every frame (it checks them and their order is kept by construction).
void BM_RequestThroughput(benchmark::State& state) {
  engine::LogCapture quiet;
  for (auto _ : state) {
    fs::FakeGameServer server;
    DefaultSocket socket;
    NetworkSettings settings;
    settings.serverNames = {server.host()};
    settings.serverPort = server.portString();
    NetworkManager net(&socket, settings);
    net.connect();
    if (!net.isConnected()) {
      state.SkipWithError("connect");
      return;
    }
    BINPingRequest request;
    // One request object is reused, and its number is its place in the sequence, which the check
    // after the transfer compares.
    for (int i = 0; i < kRequests; ++i) {
      request.set_disconecttime(i);
      net.requestMessage(request, 1, 8888, "");
    }
    if (!server.waitForFrames(kRequests, std::chrono::seconds(20))) state.SkipWithError("frames missing");
    const auto frames = server.frames();
    for (int i = 0; i < kRequests; ++i) {
      BINPingRequest seen;
      seen.ParseFromString(frames[std::size_t(i)].body);
      // Frame i has to carry the number i, so a swapped, repeated or dropped request shows at the
      // first position it disturbs, and the check stops there. This check is inside the timed loop
      // as well.
      if (seen.disconecttime() != i) {
        state.SkipWithError("out of order");
        break;
      }
    }
    net.closeConnection();
  }
  engine::Director::destroyInstance();
  // Counted as in the bare socket floor, so the two rates show what the manager adds for each
  // request.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kRequests);
}
BENCHMARK(BM_RequestThroughput)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
