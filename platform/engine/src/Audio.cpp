/*
 * Keeps the state of effects and music in memory and logs requests in calls_, where countCalls can
 * count them by name. Effects are tracked by id in a playing set, a paused set and one flag for
 * all; music has its path and two flags. Volume changes alter state without being logged.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace engine {
namespace {
AudioEngine* g_audio = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
  if (!g_audio) g_audio = new AudioEngine();
  return g_audio;
}

void AudioEngine::destroyInstance() {
  delete g_audio;
  // The next getInstance() then builds a new engine with fresh state; pointers obtained earlier
  // are invalid.
  g_audio = nullptr;
}

void AudioEngine::record(const char* op, const std::string& path, int id, bool loop) {
  calls_.push_back(Call{op, path, id, loop});
}

void AudioEngine::preloadEffect(const std::string& path) {
  preloaded_.insert(path);
  record("preloadEffect", path);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) { record("preloadBackgroundMusic", path); }

int AudioEngine::playEffect(const std::string& path, bool loop) {
  int id = nextId_++;
  if (nextId_ <= 0) nextId_ = 1;
  // A non-looping effect is listed just like a looping one; loop goes only to the log.
  effects_.insert(id);
  record("playEffect", path, id, loop);
  return id;
}

void AudioEngine::stopEffect(int id) {
  effects_.erase(id);
  // Erased from both sets, so a paused id is also a listed one.
  pausedEffects_.erase(id);
  record("stopEffect", std::string(), id);
}

void AudioEngine::stopAllEffects() {
  effects_.clear();
  pausedEffects_.clear();
  record("stopAllEffects");
}

void AudioEngine::pauseEffect(int id) {
  // An unknown or stopped id is not marked as paused, but the request is logged all the same.
  if (effects_.count(id)) pausedEffects_.insert(id);
  record("pauseEffect", std::string(), id);
}

void AudioEngine::resumeEffect(int id) {
  pausedEffects_.erase(id);
  record("resumeEffect", std::string(), id);
}

void AudioEngine::pauseAllEffects() {
  // A flag apart from pausedEffects_, so an effect paused by id stays paused after
  // resumeAllEffects().
  effectsPaused_ = true;
  record("pauseAllEffects");
}

void AudioEngine::resumeAllEffects() {
  effectsPaused_ = false;
  record("resumeAllEffects");
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  music_ = path;
  musicPlaying_ = true;
  musicPaused_ = false;
  record("playBackgroundMusic", path, 0, loop);
}

void AudioEngine::stopBackgroundMusic() {
  musicPlaying_ = false;
  musicPaused_ = false;
  record("stopBackgroundMusic");
}

void AudioEngine::pauseBackgroundMusic() {
  // Without music playing there is nothing to pause, and the flag stays as it was.
  if (musicPlaying_) musicPaused_ = true;
  record("pauseBackgroundMusic");
}

void AudioEngine::resumeBackgroundMusic() {
  musicPaused_ = false;
  record("resumeBackgroundMusic");
}

bool AudioEngine::isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

// Out-of-range values are pulled in: 1.5 becomes 1 and -0.2 becomes 0.
void AudioEngine::setEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.f, 1.f); }
void AudioEngine::setBackgroundMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.f, 1.f); }

std::size_t AudioEngine::countCalls(const std::string& op) const {
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

std::vector<int> AudioEngine::playingEffects() const {
  std::vector<int> out;
  // The common pause hides all effects from the result without removing their ids.
  if (effectsPaused_) return out;
  for (int id : effects_) {
    if (!pausedEffects_.count(id)) out.push_back(id);
  }
  return out;
}

}  // namespace engine
