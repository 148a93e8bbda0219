/*
 * Small value types for the engine's geometry and colour, each with public fields and usable
 * defaults: zero for points and sizes, opaque white for colours, identity for the transform. Vec2
 * and Size combine into Rect, and AffineTransform maps points and rectangles from one coordinate
 * space to another. Colours come as bytes (0 to 255) or floats, where the default 1 is full
 * strength. Conversions that lose alpha or change between bytes and floats are explicit, so they
 * show at the call.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // There is no zero check: the caller must rule out s == 0, which gives infinities or NaN in IEEE
  // floats and spreads through later arithmetic.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison, with no tolerance. Computed positions that may differ by rounding need
  // fuzzyEquals, and a NaN coordinate makes a vector unequal even to itself.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const;
  float distance(const Vec2& o) const;
  bool fuzzyEquals(const Vec2& o, float tolerance) const;

  // The constants are declared const, not constexpr, because Vec2 is still an incomplete type
  // inside its own body and cannot be initialised here.
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the scalar stand first, so 2.f * v gives the same as v * 2.f.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

struct Size {
  float width = 0.f;
  float height = 0.f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}

  constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  // Not clamped: {10, 5} - {12, 5} gives {-2, 0}, so a caller that needs a real extent must handle
  // negative sides.
  constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }

  static const Size ZERO;
};

// The origin is the minimum corner, which holds only while width and height are not negative. For
// Rect(10, 20, 100, 50) the middle is (60, 45) and the maximum corner (110, 70).
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }

  // Edges count as inside.
  bool containsPoint(const Vec2& p) const;
  bool intersectsRect(const Rect& r) const;
  Rect unionWithRect(const Rect& r) const;
  bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
  bool operator==(const Rect& r) const { return equals(r); }
  bool operator!=(const Rect& r) const { return !equals(r); }

  static const Rect ZERO;
};

// Declared ahead because the byte and float colours name each other in their constructors; a
// reference parameter needs no complete type.
struct Color4B;
struct Color4F;

struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  // Explicit because Color3B has no alpha field, so the source's alpha is lost.
  explicit Color3B(const Color4B& c);

  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B ORANGE;
  static const Color3B MAGENTA;
  static const Color3B GRAY;
};

struct Color4B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  // The alpha must be passed, since a Color3B carries none to take over.
  constexpr Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
  explicit Color4B(const Color4F& c);

  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE;
  static const Color4B BLACK;
  static const Color4B RED;
  static const Color4B GREEN;
  static const Color4B BLUE;
  static const Color4B YELLOW;
};

struct Color4F {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;

  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  explicit Color4F(const Color3B& c, float pa = 1.f);
  explicit Color4F(const Color4B& c);

  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE;
  static const Color4F BLACK;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // These defaults map each point to itself. a and b say where the x axis goes, c and d where the
  // y axis goes.
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
  float tx = 0.f, ty = 0.f;

  // With a=0, b=1, c=-1, d=0, tx=10, ty=0 (a quarter turn, then a shift), the point (1, 0) becomes
  // (10, 1).
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // A Rect stores no angle, so the result cannot keep the slanted outline that a rotation gives.
  Rect apply(const Rect& r) const;
  // this then `parent`: the transform that maps through this one first.
  AffineTransform concat(const AffineTransform& parent) const;
  // An inverse exists only while a*d - b*c is not zero; scaling an axis to 0 flattens the plane
  // and cannot be undone.
  AffineTransform inverse() const;

  static const AffineTransform IDENTITY;
};

}  // namespace engine
