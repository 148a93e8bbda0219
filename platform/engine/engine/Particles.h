/*
 * Declares a node that holds an emitter's settings as plain values and keeps its clock. Settings
 * come from a description file, a dictionary, a particle count or the setters; the inline setters
 * only store, and none adjusts a related field. Time arrives through update(dt), while elapsed_
 * and active_ carry the emitter's state between frames. The derived classes add no fields: they
 * supply factories returning their own type, and the sun overrides the particle-count init.
 */
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"

namespace engine {

// A particle emitter. Headless it draws no particles: it records its
// settings (for tests and the wireframe) and keeps the emitter's timing,
// so a finite system stops after its duration and, with auto-remove,
// leaves its parent once its last particles would have died.
class ParticleSystem : public Node {
 public:
  enum class PositionType { FREE, RELATIVE, GROUPED };
  enum class Mode { GRAVITY, RADIUS };
  // Also the initial duration_, so an emitter that is never given a duration is endless.
  static constexpr float DURATION_INFINITY = -1.f;
  // A marker, not a length: getEndSize() hands back the raw -1, so compare against this before
  // using the value as a size.
  static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;

  // The description file follows the encrypted-resource rule; null and a
  // log line when it is missing, undecryptable or malformed.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithTotalParticles(int numberOfParticles);
  ~ParticleSystem() override;

  bool init() override;
  virtual bool initWithFile(const std::string& plistFile);
  // `dirname` is where a texture named by the dictionary is looked for.
  virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");
  virtual bool initWithTotalParticles(int numberOfParticles);

  void resetSystem();
  void stopSystem();
  // Separate from Node::isRunning(): active_ starts true, even before the node has entered a
  // scene.
  bool isActive() const { return active_; }
  float getElapsed() const { return elapsed_; }
  // Off by default. Once removed, the node loses its parent's reference at the next pool drain, so
  // a holder that keeps a pointer beyond that needs its own retain().
  void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }

  // texture_ holds a counted reference, so change it only through here; assigning the field
  // directly would unbalance the count.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  const std::string& getTextureName() const { return textureName_; }
  const std::string& getSourceFile() const { return sourceFile_; }

  void setDuration(float v) { duration_ = v; }
  float getDuration() const { return duration_; }
  void setTotalParticles(int v) { totalParticles_ = v; }
  int getTotalParticles() const { return totalParticles_; }
  // Independent of the particle count and life. With 100 particles, a life of 2 and a rate of 50,
  // setLife(4) leaves the rate at 50, so callers wanting another rate must set it too.
  void setEmissionRate(float v) { emissionRate_ = v; }
  float getEmissionRate() const { return emissionRate_; }
  void setLife(float v) { life_ = v; }
  float getLife() const { return life_; }
  void setLifeVar(float v) { lifeVar_ = v; }
  float getLifeVar() const { return lifeVar_; }
  void setAngle(float v) { angle_ = v; }
  float getAngle() const { return angle_; }
  void setAngleVar(float v) { angleVar_ = v; }
  float getAngleVar() const { return angleVar_; }
  void setSpeed(float v) { speed_ = v; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  float getSpeedVar() const { return speedVar_; }
  void setGravity(const Vec2& v) { gravity_ = v; }
  const Vec2& getGravity() const { return gravity_; }
  void setStartSize(float v) { startSize_ = v; }
  float getStartSize() const { return startSize_; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  float getStartSizeVar() const { return startSizeVar_; }
  void setEndSize(float v) { endSize_ = v; }
  float getEndSize() const { return endSize_; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }
  float getEndSizeVar() const { return endSizeVar_; }
  void setStartColor(const Color4F& c) { startColor_ = c; }
  const Color4F& getStartColor() const { return startColor_; }
  void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
  const Color4F& getStartColorVar() const { return startColorVar_; }
  void setEndColor(const Color4F& c) { endColor_ = c; }
  const Color4F& getEndColor() const { return endColor_; }
  void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
  const Color4F& getEndColorVar() const { return endColorVar_; }
  void setPosVar(const Vec2& v) { posVar_ = v; }
  const Vec2& getPosVar() const { return posVar_; }
  // Kept apart from the node's own position; setPosition() does not change it.
  void setSourcePosition(const Vec2& v) { sourcePosition_ = v; }
  const Vec2& getSourcePosition() const { return sourcePosition_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  // Selects the mode without guarding the other setters: gravity and speed are still stored under
  // RADIUS.
  void setEmitterMode(Mode m) { mode_ = m; }
  Mode getEmitterMode() const { return mode_; }

  void onEnter() override;
  void update(float dt) override;

  const char* kind() const override { return "ParticleSystem"; }
  // The description file wins over the texture: with "fire.plist" and "spark.png" both set, the
  // result is "fire.plist".
  std::string describeImage() const override { return sourceFile_.empty() ? textureName_ : sourceFile_; }

 protected:
  // Protected, so createAutoreleased cannot construct this class; factories must call new
  // themselves and pass the object to autoreleaseIfInitialised.
  ParticleSystem();

 private:
  std::string sourceFile_;
  std::string textureName_;
  Texture2D* texture_ = nullptr;  // retained
  bool active_ = true;
  bool autoRemove_ = false;
  float elapsed_ = 0.f;
  float duration_ = DURATION_INFINITY;
  int totalParticles_ = 0;
  float emissionRate_ = 0.f;
  float life_ = 0.f, lifeVar_ = 0.f;
  float angle_ = 0.f, angleVar_ = 0.f;
  float speed_ = 0.f, speedVar_ = 0.f;
  Vec2 gravity_;
  float startSize_ = 0.f, startSizeVar_ = 0.f, endSize_ = 0.f, endSizeVar_ = 0.f;
  // The variances are zeroed explicitly, alpha included, instead of relying on Color4F's default
  // as the base colours do.
  Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
  Vec2 posVar_, sourcePosition_;
  PositionType positionType_ = PositionType::FREE;
  Mode mode_ = Mode::GRAVITY;
};

class ParticleSystemQuad : public ParticleSystem {
 public:
  static ParticleSystemQuad* create();
  static ParticleSystemQuad* create(const std::string& plistFile);
  // Takes no dirname, so a caller who must say where the texture lies needs initWithDictionary.
  static ParticleSystemQuad* create(const ValueMap& dictionary);
  static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
  const char* kind() const override { return "ParticleSystemQuad"; }

 protected:
  ParticleSystemQuad();
};

// The built-in sun: an endless warm glow.
class ParticleSun : public ParticleSystemQuad {
 public:
  // Declaring create here hides the inherited overloads, so ParticleSun::create cannot be given a
  // file or dictionary.
  static ParticleSun* create();
  static ParticleSun* createWithTotalParticles(int numberOfParticles);
  // Virtual dispatch brings a sun here even through a ParticleSystem pointer. init() is not
  // overridden, so that call still runs the base version.
  bool initWithTotalParticles(int numberOfParticles) override;
  const char* kind() const override { return "ParticleSun"; }

 protected:
  ParticleSun();
};

}  // namespace engine
