/*
 * Prepares a node that plays a skeleton from a description file and an atlas, and keeps a queue of
 * requested animations for each track. The create functions pass through initWithFiles, which
 * checks that both files are usable before it stores their paths; the bytes read for the check are
 * then dropped. Animation calls only edit the queues, and the getters treat the front entry of a
 * queue as the current one.
 */
#include "engine/Skeleton.h"

#include <rapidjson/document.h>

#include "MakeAutoreleased.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ResourceHook.h"

namespace engine {
namespace spine {

namespace {

// Missing is acceptable (no package here); present must decrypt, and a JSON
// skeleton must parse.
bool checkFile(const std::string& path, bool mustBeJson) {
  FileUtils* files = FileUtils::getInstance();
  if (path.empty() || !files->isFileExist(path)) return true;
  std::vector<unsigned char> data = files->getDataFromFile(path);
  if (!decryptResource(path, data)) {
    log("skeleton: cannot decrypt %s", path.c_str());
    return false;
  }
  if (mustBeJson) {
    rapidjson::Document doc;
    // The length is passed because the vector has no terminating zero for the parser to stop at.
    doc.Parse(reinterpret_cast<const char*>(data.data()), data.size());
    if (doc.HasParseError() || !doc.IsObject()) {
      log("skeleton: %s is not a skeleton description", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& json, const std::string& atlas,
                                                         float scale) {
  return detail::makeAutoreleased<SkeletonAnimation>(
      [&](SkeletonAnimation* node) { return node->initWithFiles(json, atlas, scale, true); });
}

SkeletonAnimation* SkeletonAnimation::createWithBinaryFile(const std::string& binary, const std::string& atlas,
                                                           float scale) {
  return detail::makeAutoreleased<SkeletonAnimation>(
      [&](SkeletonAnimation* node) { return node->initWithFiles(binary, atlas, scale, false); });
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& data, const std::string& atlas, float scale) {
  // The size test comes first because size() - 5 is unsigned and would wrap on a short name.
  // "hero.skel" has 9 characters, so the last 5 are compared from index 4. The match is
  // case-sensitive, and any other ending is taken as JSON.
  const bool binary = data.size() >= 5 && data.compare(data.size() - 5, 5, ".skel") == 0;
  return binary ? createWithBinaryFile(data, atlas, scale) : createWithJsonFile(data, atlas, scale);
}

bool SkeletonAnimation::initWithFiles(const std::string& skeleton, const std::string& atlas, float scale, bool json) {
  if (!Node::init()) return false;
  // Both checks run before any field is written. The atlas is never parsed as JSON, whatever the
  // skeleton's format.
  if (!checkFile(skeleton, json) || !checkFile(atlas, false)) return false;
  skeletonFile_ = skeleton;
  atlasFile_ = atlas;
  scale_ = scale;
  return true;
}

// Replaces the whole queue of the track, so entries added earlier are destroyed and pointers
// returned for them become invalid.
TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  auto& track = tracks_[trackIndex];
  track.clear();
  track.push_back(TrackEntry{trackIndex, name, loop, 0.f});
  requested_.push_back(name);
  return &track.back();
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
  auto& track = tracks_[trackIndex];
  track.push_back(TrackEntry{trackIndex, name, loop, delay});
  requested_.push_back(name);
  return &track.back();
}

void SkeletonAnimation::clearTracks() { tracks_.clear(); }

void SkeletonAnimation::clearTrack(int trackIndex) { tracks_.erase(trackIndex); }

void SkeletonAnimation::setMix(const std::string&, const std::string&, float) {}

// Uses find so that asking about an unknown track doesn't create one. After setAnimation(0,
// "walk", true) and addAnimation(0, "run", true, 0) this returns "walk", the front entry.
std::string SkeletonAnimation::getAnimationName(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it == tracks_.end() || it->second.empty() ? std::string() : it->second.front().animation;
}

bool SkeletonAnimation::isLooping(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it != tracks_.end() && !it->second.empty() && it->second.front().loop;
}

}  // namespace spine
}  // namespace engine
