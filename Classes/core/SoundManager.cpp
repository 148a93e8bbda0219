/*
 * Passes sound effects on to the audio engine; the setting is checked at each play but not on
 * preload, so effects can be loaded while sound is off.
 */
#include "SoundManager.h"

#include "Settings.h"
#include "engine/Audio.h"

SoundManager* SoundManager::getInstance() {
  static SoundManager* instance = new SoundManager();
  return instance;
}

void SoundManager::preLoadAudio(const std::vector<std::string>& paths) {
  for (const auto& p : paths) engine::AudioEngine::getInstance()->preloadEffect(p);
}

int SoundManager::playSound(const std::string& path) {
  if (!getPrefs(KEY_SOUND)) return 0;
  return engine::AudioEngine::getInstance()->playEffect(path, false);
}
