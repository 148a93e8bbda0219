#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Reference-counted base. A new object has a count of 1 owned by its creator;
// static `create` factories hand that reference to the autorelease pool, so an
// object nobody retains is freed at the end of the frame. Main thread only.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Deletes the object when the count reaches zero.
  void release();
  // Hands one reference to the pool; it is released when the pool drains.
  Ref* autorelease();
  unsigned int getReferenceCount() const { return referenceCount_; }

  // Shared with the weak handles of this object; false once it is deleted.
  std::shared_ptr<const bool> aliveFlag();

 protected:
  Ref() = default;

 private:
  unsigned int referenceCount_ = 1;
  std::shared_ptr<bool> alive_;  // made when the first weak handle asks
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& getInstance();

  void addObject(Ref* object);
  // Releases every pooled reference; objects pooled while draining (for
  // instance by a destructor) are released in the same call.
  void clear();
  bool contains(const Ref* object) const;
  std::size_t size() const { return objects_.size(); }
  bool isClearing() const { return clearing_; }

 private:
  AutoreleasePool() = default;
  std::vector<Ref*> objects_;
  bool clearing_ = false;
};

// Owning handle: retains on copy, releases on destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }  // NOLINT: implicit by design
  RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
  RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
  ~RefPtr() { if (ptr_) ptr_->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(ptr_, o.ptr_); return *this; }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

 private:
  T* ptr_ = nullptr;
};

// Non-owning handle that knows when its object is gone: get() reads null
// once the object has been deleted. For whatever may go before the holder
// (a popup's opener), where a raw pointer would dangle.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) : ptr_(p), alive_(p ? static_cast<Ref*>(p)->aliveFlag() : nullptr) {}  // NOLINT: implicit by design

  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = WeakPtr(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

// Hands `object` to the pool when `initialised`; otherwise deletes it and
// gives null. The tail of every static `create`; a class with a protected
// constructor makes the object in its own factory and passes it here.
template <class T>
T* autoreleaseIfInitialised(T* object, bool initialised) {
  if (initialised) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

// `new T(args...)`, then `init()`; autoreleased on success, deleted and null
// on failure. The usual body of a static `create`.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  return autoreleaseIfInitialised(object, object->init());
}

}  // namespace engine

// Declares `static T* create()` calling `T::init()`. Expanded inside T, so a
// protected constructor will do.
#define ENGINE_CREATE_FUNC(T)                                          \
  static T* create() {                                                 \
    T* object = new T();                                               \
    return ::engine::autoreleaseIfInitialised(object, object->init()); \
  }
