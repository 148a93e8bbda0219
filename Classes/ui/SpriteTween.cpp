/*
 * Loads a picture and applies each value of a running tween as its rotation.
 */
#include "SpriteTween.h"

SpriteTween* SpriteTween::create(std::string path) {
  auto* sprite = new SpriteTween();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithFile(path));
}

void SpriteTween::updateTweenAction(float value, const std::string&) { setRotation(value); }
