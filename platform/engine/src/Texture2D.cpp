/*
 * Loads pictures into shared textures and answers how large a picture is, even when its file is
 * absent. A path goes through the cache, the file reader, decryption and decoding before the
 * texture is stored under that path. When no data can be read, a placeholder without an image may
 * stand in, sized by PictureSizes, which in turn consults the texture cache and the sprite frames.
 * The cache owns one reference to each stored texture.
 */
#include "engine/Texture2D.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PictureLoads.h"
#include "engine/PictureSizes.h"
#include "engine/ResourceHook.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
  if (image_) image_->release();
}

// A null or empty image is refused before anything changes, so the texture keeps its former
// content.
bool Texture2D::initWithImage(Image* image) {
  if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
  // Retained before the old image is released, since both may be the same object.
  image->retain();
  if (image_) image_->release();
  image_ = image;
  contentSize_ = Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
  // A path set beforehand, such as the cache key, takes precedence over the image's own.
  if (path_.empty()) path_ = image->getFilePath();
  return true;
}

// Leaves the texture with a size but no image; a zero size is accepted, a negative one is not.
bool Texture2D::initAsPlaceholder(const Size& size) {
  if (size.width < 0.f || size.height < 0.f) return false;
  if (image_) image_->release();
  image_ = nullptr;
  contentSize_ = size;
  return true;
}

// --- TextureCache ---------------------------------------------------------

TextureCache* TextureCache::getInstance() {
  static TextureCache* cache = new TextureCache();
  return cache;
}

// The returned texture is not retained for the caller. Null means an empty path, a failed
// decryption or decoding, or missing data with placeholders turned off.
Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  if (Texture2D* cached = getTextureForKey(path)) {
    notePictureLoad(path, true);
    return cached;
  }
  FileUtils* files = FileUtils::getInstance();
  std::vector<unsigned char> data = files->getDataFromFile(path);
  if (data.empty()) {
    notePictureLoad(path, false);
    if (!PictureSizes::getInstance().placeholdersEnabled()) {
      log("texture: missing file %s", path.c_str());
      return nullptr;
    }
    // The placeholder is not put in the cache, so a later request tries the file again.
    auto* placeholder = new Texture2D();
    placeholder->initAsPlaceholder(PictureSizes::getInstance().sizeOf(path));
    placeholder->setPath(path);
    placeholder->autorelease();
    return placeholder;
  }
  if (!decryptResource(path, data)) {
    log("texture: cannot decrypt %s", path.c_str());
    notePictureLoad(path, false);
    return nullptr;
  }
  auto* image = new Image();
  if (!image->initWithImageData(data.data(), data.size())) {
    image->release();
    log("texture: cannot load %s", path.c_str());
    notePictureLoad(path, false);
    return nullptr;
  }
  Texture2D* texture = addImage(image, path);
  // The texture holds its own reference by now, so the one from new is given back whether or not
  // storing succeeded.
  image->release();
  return texture;
}

// A key already in the cache wins and the passed image is ignored. With an empty key the texture
// is not cached and lives on only if the caller retains it.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  if (!image) return nullptr;
  if (Texture2D* cached = getTextureForKey(key)) return cached;
  auto* texture = new Texture2D();
  texture->setPath(key);
  if (!texture->initWithImage(image)) {
    texture->release();
    return nullptr;
  }
  if (!key.empty()) {
    textures_[key] = texture;  // the cache keeps the creator's reference
    notePictureLoad(key, true);
  } else {
    texture->autorelease();
  }
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

// Searches by pointer, so its cost grows with the cache. Dropping the cache's reference leaves the
// texture alive for others that retained it.
void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      it->second->release();
      textures_.erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return;
  it->second->release();
  textures_.erase(it);
}

void TextureCache::removeAllTextures() {
  for (auto& entry : textures_) entry.second->release();
  textures_.clear();
}

// --- PictureSizes ---------------------------------------------------------

PictureSizes& PictureSizes::getInstance() {
  static PictureSizes* sizes = new PictureSizes();
  return *sizes;
}

void PictureSizes::registerSize(const std::string& name, const Size& size) { sizes_[name] = size; }

void PictureSizes::unregisterSize(const std::string& name) { sizes_.erase(name); }

bool PictureSizes::isRegistered(const std::string& name) const {
  Size ignored;
  return registeredSize(name, ignored);
}

// Tries the full name and then the part after the last slash, so "ui/star.png" also finds a size
// registered as "star.png". On failure out is left unchanged.
bool PictureSizes::registeredSize(const std::string& name, Size& out) const {
  auto it = sizes_.find(name);
  if (it == sizes_.end()) {
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return false;
    it = sizes_.find(name.substr(slash + 1));
    if (it == sizes_.end()) return false;
  }
  out = it->second;
  return true;
}

// Real sizes come before registered ones: a cached texture, a sprite frame's original size, then a
// file that loads. The default is used when none of these nor a registration matches.
Size PictureSizes::sizeOf(const std::string& name) const {
  if (Texture2D* texture = TextureCache::getInstance()->getTextureForKey(name)) return texture->getContentSize();
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
    return frame->getOriginalSize();
  }
  // A picture that is there is loaded (and cached) for its header's size.
  if (!name.empty() && FileUtils::getInstance()->isFileExist(name)) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
      if (!texture->isPlaceholder()) return texture->getContentSize();
    }
  }
  Size size;
  if (registeredSize(name, size)) return size;
  return defaultSize_;
}

// Also turns placeholders back on and restores the 100 by 100 default.
void PictureSizes::reset() {
  sizes_.clear();
  defaultSize_ = Size(100.f, 100.f);
  placeholders_ = true;
}

}  // namespace engine
