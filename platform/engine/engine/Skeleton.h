#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
namespace spine {

struct TrackEntry {
  int trackIndex = 0;
  std::string animation;
  bool loop = false;
  float delay = 0.f;
};

// A skeletal animation. Headless it records the files it was made from and
// what it was asked to play. Files follow the encrypted-resource rule; one
// that is there but cannot be decrypted (or whose data is not JSON, for a
// .json / ".txt" skeleton) makes creation fail with a log line. Files
// missing on this machine are fine.
class SkeletonAnimation : public Node {
 public:
  static SkeletonAnimation* createWithJsonFile(const std::string& skeletonJsonFile, const std::string& atlasFile,
                                               float scale = 1.f);
  static SkeletonAnimation* createWithBinaryFile(const std::string& skeletonBinaryFile, const std::string& atlasFile,
                                                 float scale = 1.f);
  static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                           float scale = 1.f);

  // Replaces what the track plays; the returned entry lives until the
  // track changes again.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.f);
  void clearTracks();
  void clearTrack(int trackIndex = 0);
  void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  const std::string& getSkeletonFile() const { return skeletonFile_; }
  const std::string& getAtlasFile() const { return atlasFile_; }
  float getSkeletonScale() const { return scale_; }
  // The animation playing on the track (the first queued one), empty if none.
  std::string getAnimationName(int trackIndex = 0) const;
  bool isLooping(int trackIndex = 0) const;
  // Every animation asked for, in order.
  const std::vector<std::string>& getRequestedAnimations() const { return requested_; }

  const char* kind() const override { return "SkeletonAnimation"; }
  std::string describeImage() const override { return skeletonFile_; }
  std::string describeText() const override { return getAnimationName(0); }

 protected:
  SkeletonAnimation();

 private:
  bool initWithFiles(const std::string& skeleton, const std::string& atlas, float scale, bool json);

  std::string skeletonFile_;
  std::string atlasFile_;
  float scale_ = 1.f;
  float timeScale_ = 1.f;
  std::map<int, std::list<TrackEntry>> tracks_;  // lists: entries handed out stay put
  std::vector<std::string> requested_;
};

}  // namespace spine
}  // namespace engine
