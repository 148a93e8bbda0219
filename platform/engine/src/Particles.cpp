/*
 * Reads a particle effect's settings from a property list, or takes just a particle count, and
 * keeps them with a running clock; no single particle is simulated or drawn here. Every way of
 * building a system goes through initWithTotalParticles, which bounds the count. A dictionary then
 * fills the emitter fields and looks for a texture, first by file name through the texture cache,
 * then in base64 image data inside the list. Once the node enters, update advances the clock, ends
 * a timed emission and can remove the node. The sun is a set of fixed values laid over the
 * count-based initialiser.
 */
#include "engine/Particles.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "MakeAutoreleased.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr int kMaxParticles = 100000;
// 16 MiB, or 16777216 bytes; it limits both the estimated base64 result and the inflated output.
constexpr std::size_t kMaxEmbeddedBytes = std::size_t(16) * 1024 * 1024;

// NaN and infinity are treated like a missing key, so a broken number in the list cannot spread
// into the emitter fields.
float num(const ValueMap& d, const char* key, float fallback = 0.f) {
  auto it = d.find(key);
  if (it == d.end()) return fallback;
  const float v = it->second.asFloat();
  return std::isfinite(v) ? v : fallback;
}

// Builds four keys from the prefix, so "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha. A missing channel becomes 0, alpha included.
Color4F color(const ValueMap& d, const std::string& prefix) {
  return Color4F(num(d, (prefix + "Red").c_str()), num(d, (prefix + "Green").c_str()),
                 num(d, (prefix + "Blue").c_str()), num(d, (prefix + "Alpha").c_str()));
}

// Shifts six bits per character into acc and takes a byte out once eight are waiting. For "TWFu"
// the values are 19, 22, 5 and 46: after two characters acc is 1238 with 12 bits, and 1238 >> 4
// gives 77, 'M'; the other two characters yield 'a' and 'n'.
bool base64Decode(const std::string& in, std::vector<unsigned char>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Four characters carry three bytes, so the size is estimated before any output is stored.
  // Whitespace counts towards the estimate.
  if (in.size() / 4 * 3 > kMaxEmbeddedBytes) return false;
  out.clear();
  unsigned int acc = 0;
  int bits = 0;
  for (char c : in) {
    // Padding and whitespace are skipped wherever they occur. Fewer than eight bits left over at
    // the end are dropped.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
    const int v = value(c);
    if (v < 0) return false;
    acc = (acc << 6) | static_cast<unsigned int>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already written stay in acc above the new ones; the mask strips them, and unsigned
      // shifting lets the oldest fall off the top.
      out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
    }
  }
  return !out.empty();
}

// gzip or zlib, capped.
bool inflateCapped(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
  z_stream zs{};
  // 15 is the largest window size, and adding 32 makes zlib detect a gzip or zlib header by
  // itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  out.clear();
  unsigned char buf[32768];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Input that ends before the stream does lands here too, as inflate then reports that it can
    // make no progress; truncated data therefore returns false.
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    // Tested after each chunk, so the output passes the cap by at most one 32768-byte buffer. The
    // changed rc makes the function return false.
    if (out.size() > kMaxEmbeddedBytes) {
      rc = Z_MEM_ERROR;
      break;
    }
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

// Keeps the slash so a file name can be appended directly: "fx/fire.plist" gives "fx/", and a bare
// "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
  // Gives back the reference taken in setTexture.
  if (texture_) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return detail::makeAutoreleased<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
  return detail::makeAutoreleased<ParticleSystem>(
      [&](ParticleSystem* p) { return p->initWithTotalParticles(numberOfParticles); });
}

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
  if (!Node::init()) return false;
  if (numberOfParticles <= 0 || numberOfParticles > kMaxParticles) return false;
  totalParticles_ = numberOfParticles;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  ValueMap dict;
  if (!plist::loadDictionaryFile(plistFile, dict)) {
    log("particles: cannot load %s", plistFile.c_str());
    return false;
  }
  // Set before the dictionary is read, because the log messages and the cache key for an embedded
  // texture use it.
  sourceFile_ = plistFile;
  return initWithDictionary(dict, directoryOf(plistFile));
}

// Returns false only for a bad count or a failed base initialisation; texture trouble still ends
// in true. Absent numbers become 0, except for the duration and the emission rate.
bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
  const int maxParticles = static_cast<int>(num(d, "maxParticles"));
  // A missing count reads as 0 and is refused here. initWithTotalParticles repeats the test, but
  // only this one can log the source.
  if (maxParticles <= 0 || maxParticles > kMaxParticles) {
    log("particles: bad particle count %d in %s", maxParticles,
        sourceFile_.empty() ? "dictionary" : sourceFile_.c_str());
    return false;
  }
  if (!initWithTotalParticles(maxParticles)) return false;
  duration_ = num(d, "duration", DURATION_INFINITY);
  life_ = num(d, "particleLifespan");
  lifeVar_ = num(d, "particleLifespanVariance");
  // Without an explicit rate, it is chosen so that the full count is alive at once: 200 particles
  // living 2 seconds need 100 per second. A zero lifespan gives 0 instead of a division by zero.
  emissionRate_ = d.count("emissionRate") ? num(d, "emissionRate") : (life_ > 0.f ? totalParticles_ / life_ : 0.f);
  angle_ = num(d, "angle");
  angleVar_ = num(d, "angleVariance");
  speed_ = num(d, "speed");
  speedVar_ = num(d, "speedVariance");
  gravity_ = Vec2(num(d, "gravityx"), num(d, "gravityy"));
  startSize_ = num(d, "startParticleSize");
  startSizeVar_ = num(d, "startParticleSizeVariance");
  endSize_ = num(d, "finishParticleSize");
  endSizeVar_ = num(d, "finishParticleSizeVariance");
  startColor_ = color(d, "startColor");
  startColorVar_ = color(d, "startColorVariance");
  endColor_ = color(d, "finishColor");
  endColorVar_ = color(d, "finishColorVariance");
  posVar_ = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
  sourcePosition_ = Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
  mode_ = static_cast<int>(num(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
  // Any value other than 1 or 2, including a missing key, selects FREE.
  const int positionType = static_cast<int>(num(d, "positionType"));
  positionType_ = positionType == 1   ? PositionType::RELATIVE
                  : positionType == 2 ? PositionType::GROUPED
                                      : PositionType::FREE;

  auto it = d.find("textureFileName");
  const std::string textureFile = it == d.end() ? std::string() : it->second.asString();
  if (!textureFile.empty()) {
    // The name is kept even when loading fails, and then serves as the cache key for the embedded
    // image.
    textureName_ = textureFile[0] == '/' ? textureFile : dirname + textureFile;
    // A picture that is there is loaded (".txt" decrypted); a bad one
    // leaves the system without texture, which it does not need headless.
    if (Texture2D* texture = TextureCache::getInstance()->addImage(textureName_)) setTexture(texture);
  }
  auto data = d.find("textureImageData");
  // Embedded data is used only if the named file gave no texture.
  if (!texture_ && data != d.end() && !data->second.asString().empty()) {
    std::vector<unsigned char> packed, bytes;
    if (!base64Decode(data->second.asString(), packed)) {
      log("particles: bad embedded texture in %s", sourceFile_.empty() ? "dictionary" : sourceFile_.c_str());
    } else {
      // A failed inflate may leave partial output in bytes; the assignment replaces it with the
      // decoded data.
      if (!inflateCapped(packed, bytes)) bytes = packed;  // stored without compression
      // This reference is released below whether or not the bytes turn out to be a readable image.
      auto* image = new Image();
      if (image->initWithImageData(bytes.data(), bytes.size())) {
        // An unnamed texture gets a key from its list, such as "particle:fx/fire.plist".
        const std::string key = textureName_.empty() ? "particle:" + sourceFile_ : textureName_;
        if (Texture2D* texture = TextureCache::getInstance()->addImage(image, key)) setTexture(texture);
      }
      image->release();
    }
  }
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  // Retaining first matters when the same texture is set again: releasing first could destroy it.
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  if (texture && textureName_.empty()) textureName_ = texture->getPath();
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0.f;
}

void ParticleSystem::stopSystem() { active_ = false; }

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::update(float dt) {
  elapsed_ += dt;
  // A negative duration never runs out; such a system ends only through stopSystem.
  if (active_ && duration_ >= 0.f && elapsed_ >= duration_) active_ = false;
  if (!active_ && autoRemove_) {
    // The longest-lived particle is born at the end of emission. With duration 2, life 1 and
    // variance 0.5, removal waits until 3.5 seconds, even if stopSystem came earlier.
    const float lastDeath = (duration_ >= 0.f ? duration_ : 0.f) + life_ + lifeVar_;
    if (elapsed_ >= lastDeath || duration_ < 0.f) {
      unscheduleUpdate();
      // Kept last, since leaving the parent may drop the final reference to this node.
      removeFromParentAndCleanup(true);
    }
  }
}

// --- quads and the sun ----------------------------------------------------

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create() {
  return detail::makeAutoreleased<ParticleSystemQuad>([](ParticleSystemQuad* p) { return p->init(); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  return detail::makeAutoreleased<ParticleSystemQuad>(
      [&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
  return detail::makeAutoreleased<ParticleSystemQuad>(
      [&](ParticleSystemQuad* p) { return p->initWithDictionary(dictionary); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
  return detail::makeAutoreleased<ParticleSystemQuad>(
      [&](ParticleSystemQuad* p) { return p->initWithTotalParticles(numberOfParticles); });
}

ParticleSun::ParticleSun() = default;

ParticleSun* ParticleSun::create() { return createWithTotalParticles(350); }

ParticleSun* ParticleSun::createWithTotalParticles(int numberOfParticles) {
  return detail::makeAutoreleased<ParticleSun>(
      [&](ParticleSun* p) { return p->initWithTotalParticles(numberOfParticles); });
}

bool ParticleSun::initWithTotalParticles(int numberOfParticles) {
  if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  setDuration(DURATION_INFINITY);
  setEmitterMode(Mode::GRAVITY);
  setGravity(Vec2::ZERO);
  setSpeed(20.f);
  setSpeedVar(5.f);
  setAngle(90.f);
  setAngleVar(360.f);
  setLife(1.f);
  setLifeVar(0.5f);
  setStartSize(30.f);
  setStartSizeVar(10.f);
  setEndSize(START_SIZE_EQUAL_TO_END_SIZE);
  setStartColor(Color4F(0.76f, 0.25f, 0.12f, 1.f));
  setStartColorVar(Color4F(0.f, 0.f, 0.f, 0.f));
  setEndColor(Color4F(0.f, 0.f, 0.f, 1.f));
  setEndColorVar(Color4F(0.f, 0.f, 0.f, 0.f));
  // Reads the life set above, so it must come after setLife: 350 particles with a life of 1 give
  // 350 per second.
  setEmissionRate(static_cast<float>(numberOfParticles) / getLife());
  return true;
}

}  // namespace engine
