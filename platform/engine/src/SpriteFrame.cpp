/*
 * Defines sprite frames, which are named areas of a texture, and the cache that finds them by
 * name. A sheet is read from a dictionary file, its texture is located and loaded, each entry is
 * parsed by the sheet's format, and the resulting frames are stored under their names and aliases.
 * Frames retain their texture and the cache retains its frames, so a texture lives at least as
 * long as a frame that uses it. Sheets that load successfully are remembered by path and not read
 * again.
 */
#include "engine/SpriteFrame.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PictureLoads.h"
#include "engine/Plist.h"
#include "engine/ResourceHook.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return nullptr;
  return createWithTexture(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
  auto* frame = new SpriteFrame();
  if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
    // Plain delete is enough here, because the frame hasn't been handed to anyone and a failed
    // init has retained nothing.
    delete frame;
    return nullptr;
  }
  frame->autorelease();
  return frame;
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
  if (!texture) return false;
  setTexture(texture);
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  // The texture's path is only a fallback; a name that is already set stays.
  if (name_.empty()) name_ = texture->getPath();
  return true;
}

// Retain comes before release so that setting the texture already held can't free it.
void SpriteFrame::setTexture(Texture2D* texture) {
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

// --- SpriteFrameCache -----------------------------------------------------

namespace {

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}"; false unless exactly
// `count` finite numbers are there.
bool parseNumbers(const std::string& s, std::size_t count, float* out) {
  std::size_t n = 0;
  const char* p = s.c_str();
  while (*p) {
    // Braces, commas and spaces are only separators, so nesting isn't checked. "{{2,3},{10,20}}"
    // yields 2, 3, 10, 20, and so would "2 3 10 20".
    if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // Stops on text that isn't a number, on "inf", "nan" or an overflowing value, which strtof
    // accepts, and on one number too many. The count test must come before the write below, or a
    // fifth number would land past the caller's array of four.
    if (end == p || !std::isfinite(v) || n == count) return false;
    out[n++] = v;
    p = end;
  }
  return n == count;
}

bool parseRect(const Value& v, Rect& r) {
  float f[4];
  if (!parseNumbers(v.asString(), 4, f)) return false;
  r = Rect(f[0], f[1], f[2], f[3]);
  // A negative width or height is refused, though r has been overwritten by then. A negative x or
  // y is accepted.
  return f[2] >= 0.f && f[3] >= 0.f;
}

bool parseVec(const Value& v, Vec2& out) {
  float f[2];
  if (!parseNumbers(v.asString(), 2, f)) return false;
  out = Vec2(f[0], f[1]);
  return true;
}

bool parseSize(const Value& v, Size& out) {
  Vec2 p;
  // Parses into a temporary, so out keeps its earlier value on failure. readFrame relies on this
  // for its default sizes.
  if (!parseVec(v, p) || p.x < 0.f || p.y < 0.f) return false;
  out = Size(p.x, p.y);
  return true;
}

// Returns a reference into the map, or to the shared Value::Null when the key is absent, so
// callers test a missing entry with isNull. The reference is good only while the map is unchanged.
const Value& lookup(const ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? Value::Null : it->second;
}

// One entry of "frames" by the sheet's format; false when it is malformed.
bool readFrame(const ValueMap& f, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original) {
  rotated = false;
  switch (format) {
    // Format 0 stores each number under its own key instead of in brace strings, and has no
    // rotation.
    case 0: {
      rect = Rect(lookup(f, "x").asFloat(), lookup(f, "y").asFloat(), lookup(f, "width").asFloat(),
                  lookup(f, "height").asFloat());
      offset = Vec2(lookup(f, "offsetX").asFloat(), lookup(f, "offsetY").asFloat());
      original =
          Size(std::fabs(lookup(f, "originalWidth").asFloat()), std::fabs(lookup(f, "originalHeight").asFloat()));
      // Sizes of 0x0 mean that no original size was given, so the frame counts as untrimmed. If
      // just one side is zero, the values are kept as they are.
      if (original.width == 0.f && original.height == 0.f) original = rect.size;
      return rect.size.width >= 0.f && rect.size.height >= 0.f;
    }
    case 1:
    case 2: {
      if (!parseRect(lookup(f, "frame"), rect)) return false;
      // Rotation is read for format 2 only; in format 1 a "rotated" key has no effect.
      if (format == 2) rotated = lookup(f, "rotated").asBool();
      offset = Vec2::ZERO;
      // An absent offset means zero, but one that is present and unreadable fails the entry. The
      // source size below follows the same rule.
      if (!lookup(f, "offset").isNull() && !parseVec(lookup(f, "offset"), offset)) return false;
      original = rect.size;
      if (!lookup(f, "sourceSize").isNull() && !parseSize(lookup(f, "sourceSize"), original)) return false;
      return true;
    }
    case 3: {
      Size spriteSize;
      if (!parseRect(lookup(f, "textureRect"), rect)) return false;
      // When "spriteSize" is readable it replaces the size from "textureRect", while the position
      // stays. An unreadable one is ignored here, unlike the other optional keys.
      if (!lookup(f, "spriteSize").isNull() && parseSize(lookup(f, "spriteSize"), spriteSize)) rect.size = spriteSize;
      rotated = lookup(f, "textureRotated").asBool();
      offset = Vec2::ZERO;
      if (!lookup(f, "spriteOffset").isNull() && !parseVec(lookup(f, "spriteOffset"), offset)) return false;
      original = rect.size;
      if (!lookup(f, "spriteSourceSize").isNull() && !parseSize(lookup(f, "spriteSourceSize"), original)) return false;
      return true;
    }
    default:
      return false;
  }
}

// Keeps the trailing slash so a file name can be appended directly: "ui/icons.plist" gives "ui/",
// and "icons.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  // Held through a pointer, so no destructor runs at program exit and the cached frames aren't
  // released during static teardown.
  static SpriteFrameCache* cache = new SpriteFrameCache();
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return loadSheet(plist, "", nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
  return loadSheet(plist, textureFileName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  if (!texture) return false;
  return loadSheet(plist, "", texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return loadedFiles_.count(plist) != 0;
}

// The texture comes from the first source available: the one passed in, the file name passed in,
// the name in the sheet's metadata, or the sheet's own name with a .png ending.
bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture) {
  // The path is compared exactly as written. A sheet already loaded returns true at once, even if
  // this call names a different texture.
  if (loadedFiles_.count(plist)) return true;
  ValueMap dict;
  const bool read = plist::loadDictionaryFile(plist, dict);
  notePictureLoad(plist, read);
  if (!read) {
    log("sprite sheet: cannot load %s", plist.c_str());
    return false;
  }
  if (!texture) {
    std::string texturePath = textureFileName;
    if (texturePath.empty()) {
      const ValueMap& meta = lookup(dict, "metadata").asValueMap();
      const std::string named = lookup(meta, "textureFileName").asString();
      if (!named.empty()) {
        // The name in the metadata is relative to the sheet, so "ui/icons.plist" naming
        // "icons.png" gives "ui/icons.png". A name passed by the caller is used unchanged.
        texturePath = directoryOf(plist) + named;
      } else {
        texturePath = plist;
        const std::size_t dot = texturePath.find_last_of('.');
        const std::size_t slash = texturePath.find_last_of('/');
        // A dot counts as an extension only after the last slash. "ui/icons.plist" becomes
        // "ui/icons.png", while in "ui.v2/icons" the dot belongs to the folder and the result is
        // "ui.v2/icons.png".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) texturePath.erase(dot);
        texturePath += ".png";
      }
    }
    texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
      log("sprite sheet: cannot load texture %s of %s", texturePath.c_str(), plist.c_str());
      return false;
    }
  }
  if (!addSpriteFramesWithDictionary(dict, texture)) {
    log("sprite sheet: malformed %s", plist.c_str());
    return false;
  }
  // Recorded only after everything succeeded, so a sheet that failed can be tried again.
  loadedFiles_.insert(plist);
  return true;
}

// Adds the frames of a dictionary that is already parsed. It doesn't touch the list of loaded
// files; loadSheet does that.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
  if (!texture) return false;
  const Value& framesValue = lookup(dictionary, "frames");
  if (framesValue.getType() != Value::Type::MAP) return false;
  const ValueMap& meta = lookup(dictionary, "metadata").asValueMap();
  // A sheet without a format entry is read as format 0.
  const int format = lookup(meta, "format").isNull() ? 0 : lookup(meta, "format").asInt();
  if (format < 0 || format > 3) return false;

  // Read every frame before adding any, so a bad sheet adds nothing.
  struct Parsed {
    std::string name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
  };
  std::vector<Parsed> parsed;
  for (const auto& entry : framesValue.asValueMap()) {
    if (entry.second.getType() != Value::Type::MAP) return false;
    Parsed p;
    p.name = entry.first;
    if (!readFrame(entry.second.asValueMap(), format, p.rect, p.rotated, p.offset, p.original)) return false;
    for (const auto& alias : lookup(entry.second.asValueMap(), "aliases").asValueVector()) {
      p.aliases.push_back(alias.asString());
    }
    parsed.push_back(std::move(p));
  }
  for (const auto& p : parsed) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, p.rect, p.rotated, p.offset, p.original);
    // Creation fails only for a null texture, which was ruled out at the top, so this pass doesn't
    // stop halfway.
    if (!frame) return false;
    // Without this the frame would keep the texture's path as its name. Aliases share this one
    // frame, so a frame found through an alias still reports its main name.
    frame->setName(p.name);
    addSpriteFrame(frame, p.name);
    for (const auto& alias : p.aliases) addSpriteFrame(frame, alias);
  }
  return true;
}

// Each name holds its own reference, so a frame with two aliases is retained three times. A name
// already in use is switched to the new frame; retaining first keeps the frame alive when it is
// added again under the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_[name] = frame;
  }
}

// The pointer is borrowed from the cache. A caller that needs it beyond a removal or replacement
// must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  // Released before the erase, because the iterator is invalid afterwards. Other names of the same
  // frame keep their references and still find it.
  it->second->release();
  frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
  for (auto& entry : frames_) entry.second->release();
  frames_.clear();
  // The loaded list must be emptied along with the frames; otherwise loadSheet would return true
  // for a sheet whose frames are gone.
  loadedFiles_.clear();
}

// --- dictionary files -----------------------------------------------------

bool plist::loadDictionaryFile(const std::string& path, ValueMap& out) {
  std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(path);
  // An empty file is treated like a missing one, before decryption is tried.
  if (data.empty()) {
    log("plist: missing file %s", path.c_str());
    return false;
  }
  // Decryption changes the buffer in place, so it has to come before parsing.
  if (!decryptResource(path, data)) {
    log("plist: cannot decrypt %s", path.c_str());
    return false;
  }
  std::string error;
  if (!parseDictionary(data.data(), data.size(), out, error)) {
    log("plist: %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
