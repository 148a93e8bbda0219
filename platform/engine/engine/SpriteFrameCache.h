#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/SpriteFrame.h"
#include "engine/Value.h"

namespace engine {

// Named frames from sheet descriptions (property lists: a "frames"
// dictionary and "metadata" naming the texture). Sheet and texture paths
// follow the encrypted-resource rule.
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // The texture is the one the metadata names (beside the sheet), else the
  // sheet's path with the extension ".png". False and a log line on a
  // missing, undecryptable or malformed sheet or an undecodable texture.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  bool addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Null when no loaded sheet has the name.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  bool loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture);

  std::unordered_map<std::string, SpriteFrame*> frames_;
  std::set<std::string> loadedFiles_;
};

}  // namespace engine
