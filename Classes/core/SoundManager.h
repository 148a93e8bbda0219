// Sound effects, played only while the "sound" setting is on. Nothing in
// the client plays sounds through it yet.
#pragma once

#include <string>
#include <vector>

class SoundManager {
 public:
  static SoundManager* getInstance();
  void preLoadAudio(const std::vector<std::string>& paths);
  // The effect's id, or 0 when sound is off.
  int playSound(const std::string& path);

 private:
  SoundManager() = default;
};
