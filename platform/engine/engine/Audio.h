#pragma once

#include <set>
#include <string>
#include <vector>

namespace engine {

// Sound effects and music. There is no sound device: it keeps the state a
// player would hear and records every call.
class AudioEngine {
 public:
  struct Call {
    std::string op;  // "preloadEffect", "playEffect", ...
    std::string path;
    int id = 0;
    bool loop = false;
  };

  static AudioEngine* getInstance();
  static void destroyInstance();

  void preloadEffect(const std::string& path);
  void preloadBackgroundMusic(const std::string& path);
  // Returns the new effect's id (never 0).
  int playEffect(const std::string& path, bool loop = false);
  void stopEffect(int id);
  void stopAllEffects();
  void pauseEffect(int id);
  void resumeEffect(int id);
  void pauseAllEffects();
  void resumeAllEffects();
  void playBackgroundMusic(const std::string& path, bool loop = false);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  const std::vector<Call>& calls() const { return calls_; }
  std::size_t countCalls(const std::string& op) const;
  void clearCalls() { calls_.clear(); }
  // Effects currently playing (not stopped, not paused).
  std::vector<int> playingEffects() const;
  const std::string& currentMusic() const { return music_; }
  bool effectsPaused() const { return effectsPaused_; }
  bool isMusicPaused() const { return musicPaused_; }

 private:
  AudioEngine() = default;
  void record(const char* op, const std::string& path = std::string(), int id = 0, bool loop = false);

  std::vector<Call> calls_;
  std::set<int> effects_;
  std::set<int> pausedEffects_;
  std::set<std::string> preloaded_;
  int nextId_ = 1;
  bool effectsPaused_ = false;
  std::string music_;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float effectsVolume_ = 1.f;
  float musicVolume_ = 1.f;
};

}  // namespace engine
