#include "UIKit.h"

#include "Common.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PictureSizes.h"
#include "engine/ResourceHook.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace kit {

namespace {
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

bool isEncryptedPath(const std::string& path) { return engine::isEncryptedResourcePath(path); }

engine::Texture2D* decryptedTexture(const std::string& path) {
  if (engine::Texture2D* texture = Common::getTexture2DFromPath(path)) return texture;
  // Only a picture that is absent gets the stand-in; a damaged one stays null.
  if (engine::FileUtils::getInstance()->isFileExist(path)) return nullptr;
  if (!engine::PictureSizes::getInstance().placeholdersEnabled()) return nullptr;
  return engine::TextureCache::getInstance()->addImage(path);
}

engine::Node* mainLayer() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  return scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
}

std::string cutBytes(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Back off to the lead byte of the code point the budget ends in.
  while (cut > 0 && isContinuationByte(static_cast<unsigned char>(text[cut]))) --cut;
  return text.substr(0, cut);
}

std::string cutName(const std::string& name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  return cutBytes(name, maxBytes) + "...";
}

}  // namespace kit
