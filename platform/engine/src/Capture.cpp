/*
 * Draws a node tree with cairo into an in-memory picture, for screenshots, captures of one node
 * and render textures. WireframeRenderer::render fills a surface with the background, paint and
 * drawTree walk the nodes, drawSelf picks a drawing by node type, and the pixels come back as a
 * straight RGBA Image. A Mapping converts node units to pixels and travels in Canvas beside the
 * cairo context. RenderTexture keeps its own Image and, between begin and end, draws the nodes
 * handed to its visit hook over it. captureScreen defers its whole job to the scheduler, while
 * saveToFile writes at once and defers just the callback.
 */
#include "engine/Capture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "ImageCodec.h"
#include "TextLayout.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/ProgressTimer.h"
#include "engine/ProtectedChildren.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScrollView.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/View.h"
#include "engine/WebView.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

const char* const kFontFace = "DejaVu Sans";
constexpr double kPi = 3.14159265358979323846;

// State for one paint call. The map is keyed by raw Image pointers it does not retain, so it must
// not outlive that call; paint destroys the surfaces at its end.
struct Canvas {
  cairo_t* cr;
  WireframeRenderer::Mapping map;
  // Pixels of the pictures drawn so far in this paint, by image.
  std::unordered_map<Image*, cairo_surface_t*> surfaces;
};

// "ui/icons/star.png" gives "star.png"; a path without a slash comes back whole.
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Node space to pixels; false when the transform collapses the node.
bool setNodeMatrix(Canvas& c, const AffineTransform& w) {
  const double sx = c.map.scaleX, sy = c.map.scaleY;
  const double ox = c.map.origin.x, oy = c.map.origin.y;
  cairo_matrix_t m;
  // Node y runs up and pixel rows run down, hence the negated b and d and the subtraction from
  // height. With height 640, scale 1 and origin 0, node y 100 lands on row 540.
  cairo_matrix_init(&m, sx * w.a, -sy * w.b, sx * w.c, -sy * w.d, sx * (w.tx - ox), c.map.height - sy * (w.ty - oy));
  const double det = m.xx * m.yy - m.xy * m.yx;
  // cairo puts a context into a lasting error state when given a matrix it cannot invert, which
  // would lose everything drawn after it. Such matrices are refused here and the caller skips the
  // node.
  if (!std::isfinite(det) || std::fabs(det) < 1e-9 || !std::isfinite(m.x0) || !std::isfinite(m.y0)) return false;
  cairo_set_matrix(c.cr, &m);
  return true;
}

void setColor(cairo_t* cr, const Color3B& color, double alpha) {
  cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, alpha);
}

// A picture's box: a faint fill, a one-pixel outline and its caption.
void pictureBox(Canvas& c, const Size& size, const std::string& name, const Color3B& color, double alpha) {
  // Written as a negated test so that a NaN size is turned away too.
  if (!(size.width > 0.f) || !(size.height > 0.f) || alpha <= 0.0) return;
  cairo_t* cr = c.cr;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  setColor(cr, color, 0.18 * alpha);
  // The path is kept for the outline and then for the clip around the caption.
  cairo_fill_preserve(cr);
  double x = 0, y = size.height;
  // The top left corner is turned into pixels while the node's matrix is still set. After the
  // switch to the identity matrix the line stays one pixel wide and the caption upright, whatever
  // the node's scale or rotation. The rectangle is unaffected, since cairo stores path points
  // already transformed.
  cairo_user_to_device(cr, &x, &y);
  cairo_identity_matrix(cr);
  cairo_set_line_width(cr, 1.0);
  setColor(cr, color, 0.9 * alpha);
  cairo_stroke_preserve(cr);
  if (!name.empty()) {
    cairo_clip(cr);
    cairo_select_font_face(cr, kFontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    cairo_move_to(cr, x + 3, y + 12);
    cairo_show_text(cr, baseName(name).c_str());
  }
  // cairo_restore does not bring back or clear the path, so anything left here would join the next
  // shape drawn.
  cairo_new_path(cr);
  cairo_restore(cr);
}

cairo_surface_t* surfaceFromImage(Image* image);

// The decoded pixels of `rect` (texture pixels, rows top down) stretched
// over (0, 0, size); false when there are none to draw.
bool drawTexture(Canvas& c, Texture2D* texture, const Rect& rect, const Size& size, double alpha,
                 const Color3B& tint = Color3B::WHITE) {
  Image* image = texture && !texture->isPlaceholder() ? texture->getImage() : nullptr;
  if (!image || !(rect.size.width > 0.f) || !(rect.size.height > 0.f) || !image->getData()) return false;
  // There is a picture, but nothing of it would show. Returning true keeps the caller from drawing
  // a box in its place.
  if (!(size.width > 0.f) || !(size.height > 0.f) || alpha <= 0.0) return true;
  // A reference into the map, so the surface made below is stored for later nodes with the same
  // image. A surface in an error state is stored as well and is not tried again during this paint.
  cairo_surface_t*& surface = c.surfaces[image];
  if (!surface) surface = surfaceFromImage(image);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_t* cr = c.cr;
  cairo_save(cr);
  // Node space is y up; the picture's rows run down.
  cairo_translate(cr, 0, size.height);
  // Rows are flipped back about the top edge. A 64 by 32 rect shown at 128 by 64 gets the factors
  // 2 and -2.
  cairo_scale(cr, size.width / rect.size.width, -size.height / rect.size.height);
  cairo_rectangle(cr, 0, 0, rect.size.width, rect.size.height);
  // Keeps the rest of the texture outside rect from showing, which matters when several pictures
  // share one texture.
  cairo_clip(cr);
  // The offset moves the rect's own corner to the origin: a rect at (100, 40) shifts the surface
  // by (-100, -40).
  cairo_set_source_surface(cr, surface, -rect.origin.x, -rect.origin.y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  if (tint != Color3B::WHITE) {
    // The node's colour multiplies the picture's, where the picture is.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    setColor(cr, tint, alpha);
    cairo_mask_surface(cr, surface, -rect.origin.x, -rect.origin.y);
  }
  cairo_restore(cr);
  return true;
}

// A rotated frame is refused, as drawTexture has no turning step; the caller then draws its own
// substitute. No tint is passed, so the frame keeps its own colours.
bool drawFrame(Canvas& c, SpriteFrame* frame, const Size& size, double alpha) {
  return frame && !frame->isRotated() && drawTexture(c, frame->getTexture(), frame->getRect(), size, alpha);
}

void fillPart(Canvas& c, double x, double y, double w, double h, const Color3B& color, double alpha) {
  if (w <= 0 || h <= 0) return;
  cairo_rectangle(c.cr, x, y, w, h);
  setColor(c.cr, color, alpha);
  cairo_fill(c.cr);
}

void drawLabel(Canvas& c, const Label* label, double alpha) {
  const float size = label->getFontSize();
  if (!(size > 0.f) || alpha <= 0.0) return;
  cairo_t* cr = c.cr;
  const Color4B tc = label->getTextColor();
  const Color3B nc = label->getColor();
  // The two colours multiply channel by channel: text 200 with node 128 gives 200 * 128 / 255 =
  // 100.
  const Color3B color(static_cast<uint8_t>(tc.r * nc.r / 255), static_cast<uint8_t>(tc.g * nc.g / 255),
                      static_cast<uint8_t>(tc.b * nc.b / 255));
  const double textAlpha = alpha * tc.a / 255.0;
  cairo_select_font_face(cr, kFontFace, CAIRO_FONT_SLANT_NORMAL,
                         label->isBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  const float height = label->getContentSize().height;
  const float lineHeight = label->getLineHeight();
  const auto& lines = label->getLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // An empty line still takes up its height, because top is computed from the index.
    if (lines[i].empty()) continue;
    const double top = height - label->textOffsetY() - static_cast<double>(i) * lineHeight;
    // Centres the font size within the line height and puts the baseline 0.8 of the size below
    // that. Size 20 in a line of 24 gives top - 2 - 16.
    const double baseline = top - (lineHeight - size) / 2.0 - 0.8 * size;
    cairo_text_extents_t ext;
    cairo_text_extents(cr, lines[i].c_str(), &ext);
    // Squeeze or stretch the glyphs to the metric's width, so the picture
    // matches the layout.
    const double metric = text::lineWidth(lines[i], size);
    // A metric width of 110 against an advance of 100 stretches by 1.1. The limits stop extreme
    // distortion, and a zero advance is not divided by.
    const double stretch = ext.x_advance > 0 ? std::max(0.25, std::min(4.0, metric / ext.x_advance)) : 1.0;
    // Only builds the path; the caller fills or strokes it afterwards, since the path survives
    // cairo_restore. The scale of -1 turns the glyphs upright in y-up space.
    auto glyphs = [&](double dx, double dy) {
      cairo_save(cr);
      cairo_translate(cr, label->lineOffsetX(i) + dx, baseline + dy);
      cairo_scale(cr, stretch, -1.0);
      cairo_move_to(cr, 0, 0);
      cairo_text_path(cr, lines[i].c_str());
      cairo_restore(cr);
    };
    // The shadow goes first so that the text covers it. Its fill uses up the path, which is why
    // the glyphs are built again below.
    if (label->isShadowEnabled()) {
      const Color4B sc = label->getShadowColor();
      glyphs(label->getShadowOffset().width, label->getShadowOffset().height);
      cairo_set_source_rgba(cr, sc.r / 255.0, sc.g / 255.0, sc.b / 255.0, alpha * sc.a / 255.0);
      cairo_fill(cr);
    }
    glyphs(0, 0);
    if (label->isOutlineEnabled()) {
      const Color4B oc = label->getOutlineColor();
      // A stroke lies half inside and half outside the glyph's edge, so the width is doubled to
      // leave the full outline size outside. The text fill that follows covers the inner half.
      cairo_set_line_width(cr, 2.0 * label->getOutlineSize());
      cairo_set_source_rgba(cr, oc.r / 255.0, oc.g / 255.0, oc.b / 255.0, alpha * oc.a / 255.0);
      cairo_stroke_preserve(cr);
    }
    setColor(cr, color, textAlpha);
    cairo_fill(cr);
  }
}

void marker(Canvas& c, const std::string& text, const Color3B& color, double alpha) {
  cairo_t* cr = c.cr;
  double x = 0, y = 0;
  // The node's origin in pixels. The cross is drawn with the identity matrix, so its arms reach 6
  // pixels whatever the node's scale; the node's matrix has to be set on entry.
  cairo_user_to_device(cr, &x, &y);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  setColor(cr, color, alpha);
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, x - 6, y);
  cairo_line_to(cr, x + 6, y);
  cairo_move_to(cr, x, y - 6);
  cairo_line_to(cr, x, y + 6);
  cairo_stroke(cr);
  if (!text.empty()) {
    cairo_select_font_face(cr, kFontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    cairo_move_to(cr, x + 8, y - 3);
    cairo_show_text(cr, text.c_str());
  }
  cairo_restore(cr);
}

// Draws the node alone, in its own space; drawTree handles the children. The first cast that
// matches wins, so a type derived from another one in this chain has to be tested before it. A
// node that matches none draws nothing of its own.
void drawSelf(Canvas& c, Node* node, double alpha) {
  const Size size = node->getContentSize();
  const Color3B color = node->getColor();
  if (auto* label = dynamic_cast<Label*>(node)) {
    drawLabel(c, label, alpha);
  } else if (auto* layer = dynamic_cast<LayerColor*>(node)) {
    const Color4B lc = layer->getColor4B();
    fillPart(c, 0, 0, size.width, size.height, Color3B(lc.r, lc.g, lc.b), alpha);
  } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
    if (!drawTexture(c, sprite->getTexture(), sprite->getTextureRect(), size, alpha, color)) {
      pictureBox(c, size, standInCaption(node), color, alpha);
    }
  } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
    // The sprite is drawn as a part; this shows how much of it is on.
    const double p = timer->getPercentage() / 100.0;
    if (timer->getType() == ProgressTimer::Type::BAR) {
      const Vec2 rate = timer->getBarChangeRate();
      // An axis whose change rate is zero keeps its full length, so the bar grows along the other
      // one.
      const double w = rate.x > 0 ? size.width * p : size.width;
      const double h = rate.y > 0 ? size.height * p : size.height;
      // The midpoint decides where the free space goes. At width 100 and 30 percent, a midpoint x
      // of 0 fills 0 to 30, 0.5 fills 35 to 65 and 1 fills 70 to 100.
      fillPart(c, timer->getMidpoint().x * (size.width - w), timer->getMidpoint().y * (size.height - h), w, h,
               Color3B::WHITE, 0.35 * alpha);
    } else if (p > 0) {
      const double cx = size.width / 2, cy = size.height / 2;
      // Half the diagonal, so the sector reaches the corners; the clip below cuts it back to the
      // node's box.
      const double r = std::hypot(cx, cy);
      // Clockwise from twelve o'clock in a y-up space.
      const double start = kPi / 2, end = kPi / 2 - 2 * kPi * p;
      cairo_save(c.cr);
      cairo_rectangle(c.cr, 0, 0, size.width, size.height);
      cairo_clip(c.cr);
      cairo_move_to(c.cr, cx, cy);
      cairo_arc_negative(c.cr, cx, cy, r, start, end);
      cairo_close_path(c.cr);
      setColor(c.cr, Color3B::WHITE, 0.35 * alpha);
      cairo_fill(c.cr);
      cairo_restore(c.cr);
    }
  } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
    // A disabled button shows its picture at half strength, or a grey box when no frame can be
    // drawn.
    if (!drawFrame(c, button->getCurrentFrame(), size, button->isEnabled() ? alpha : 0.5 * alpha)) {
      pictureBox(c, size, standInCaption(node), button->isEnabled() ? color : Color3B::GRAY, alpha);
    }
  } else if (auto* box = dynamic_cast<ui::EditBox*>(node)) {
    if (!box->getBackground()) pictureBox(c, size, std::string(), color, alpha);
  } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
    const double w = size.width * bar->getPercent() / 100.0;
    // Any direction other than LEFT anchors the filled part at the right edge: width 200 at 25
    // percent covers 150 to 200.
    const double x = bar->getDirection() == ui::LoadingBar::Direction::LEFT ? 0 : size.width - w;
    // A loaded picture shows as far as the bar is filled; only a missing one
    // is drawn as a named box.
    SpriteFrame* frame = bar->getFrame();
    bool drawn = false;
    if (frame && !frame->isRotated()) {
      cairo_save(c.cr);
      cairo_rectangle(c.cr, x, 0, w, size.height);
      cairo_clip(c.cr);
      // Drawn at the bar's full size under the clip, so a partly filled bar crops the picture and
      // does not squeeze it.
      drawn = drawTexture(c, frame->getTexture(), frame->getRect(), size, alpha, color);
      cairo_restore(c.cr);
    }
    if (!drawn) {
      pictureBox(c, size, standInCaption(node), color, alpha);
      fillPart(c, x, 0, w, size.height, color, 0.5 * alpha);
    }
  } else if (auto* slider = dynamic_cast<ui::Slider*>(node)) {
    pictureBox(c, size, standInCaption(node), color, alpha);
    // The maximum is raised to at least 1 to avoid dividing by zero.
    const double x = size.width * slider->getPercent() / std::max(1, slider->getMaxPercent());
    fillPart(c, 0, 0, x, size.height, color, 0.5 * alpha);
    cairo_arc(c.cr, x, size.height / 2, std::max(4.0, size.height / 2.0), 0, 2 * kPi);
    setColor(c.cr, color, 0.9 * alpha);
    cairo_fill(c.cr);
  } else if (auto* check = dynamic_cast<ui::CheckBox*>(node)) {
    pictureBox(c, size, standInCaption(node), color, alpha);
    if (check->isSelected()) {
      cairo_move_to(c.cr, 0, 0);
      cairo_line_to(c.cr, size.width, size.height);
      cairo_move_to(c.cr, 0, size.height);
      cairo_line_to(c.cr, size.width, 0);
      cairo_save(c.cr);
      // The points of the cross were transformed as they were added, so this changes just the pen
      // and keeps both strokes evenly thick on a scaled node.
      cairo_identity_matrix(c.cr);
      setColor(c.cr, color, alpha);
      cairo_stroke(c.cr);
      cairo_restore(c.cr);
    }
  } else if (dynamic_cast<experimental::ui::WebView*>(node)) {
    pictureBox(c, size, standInCaption(node), color, alpha);
  } else if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
    if (layout->getBackGroundColorType() != ui::Layout::BackGroundColorType::NONE) {
      fillPart(c, 0, 0, size.width, size.height, layout->getBackGroundColor(),
               alpha * layout->getBackGroundColorOpacity() / 255.0);
    }
  } else if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
    // The channels are floats and are clamped to 0..1 below, because converting an out-of-range
    // float to uint8_t is undefined.
    const Color4F sc = particles->getStartColor();
    marker(c, standInCaption(node),
           Color3B(static_cast<uint8_t>(std::min(1.f, std::max(0.f, sc.r)) * 255),
                   static_cast<uint8_t>(std::min(1.f, std::max(0.f, sc.g)) * 255),
                   static_cast<uint8_t>(std::min(1.f, std::max(0.f, sc.b)) * 255)),
           alpha);
  } else if (dynamic_cast<spine::SkeletonAnimation*>(node)) {
    marker(c, standInCaption(node), color, alpha);
  }
}

void drawTree(Canvas& c, Node* node, const AffineTransform& parentWorld, double parentAlpha, bool parentCascades,
              int depth) {
  // A hidden node takes its whole subtree with it, and the depth limit bounds the recursion.
  if (!node || !node->isVisible() || depth > 256) return;
  const AffineTransform world = node->getNodeToParentTransform().concat(parentWorld);
  // Opacity 128 under a cascading parent of alpha 0.5 gives about 0.25. Under a parent that does
  // not cascade, the node's own 0.5 stands.
  const double alpha = node->getOpacity() / 255.0 * (parentCascades ? parentAlpha : 1.0);
  cairo_t* cr = c.cr;
  cairo_save(cr);
  if (!setNodeMatrix(c, world)) {
    cairo_restore(cr);
    return;
  }
  const auto* clipper = dynamic_cast<const Clipper*>(node);
  Rect clip;
  // The clip is set in the node's space, so it turns and scales with the node. It covers the node
  // and its children until the cairo_restore at the end.
  if (clipper && clipper->clippingRect(clip)) {
    cairo_rectangle(cr, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    cairo_clip(cr);
  }
  const bool cascades = node->isCascadeOpacityEnabled();
  std::vector<Node*> parts;
  if (const auto* owner = dynamic_cast<const ProtectedChildren*>(node)) parts = owner->getProtectedChildren();
  std::vector<Node*> children = node->getChildren();
  // Both lists are copies, and these references keep their nodes alive until the walk is over,
  // even if one is detached meanwhile.
  for (Node* n : parts) n->retain();
  for (Node* n : children) n->retain();
  auto drawBelow = [&](const std::vector<Node*>& list, bool negative) {
    for (Node* child : list) {
      // Each list is walked twice: negative z-orders go beneath the node and the rest above it.
      // Within a pass the list's own order is kept; nothing is sorted here.
      if ((child->getLocalZOrder() < 0) == negative) drawTree(c, child, world, alpha, cascades, depth + 1);
    }
  };
  drawBelow(parts, true);
  drawBelow(children, true);
  setNodeMatrix(c, world);
  drawSelf(c, node, alpha);
  drawBelow(parts, false);
  drawBelow(children, false);
  for (Node* n : parts) n->release();
  for (Node* n : children) n->release();
  cairo_restore(cr);
}

// Straight RGBA from cairo's premultiplied ARGB.
Image* imageFromSurface(cairo_surface_t* surface) {
  // cairo needs a flush before its pixels are read directly, so that pending drawing has reached
  // memory.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride, which may be larger than w * 4; the output is packed without
    // gaps.
    const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      unsigned char* out = &rgba[(std::size_t(y) * w + x) * 4];
      auto unpremultiply = [a](uint32_t v) {
        // Divides the alpha back out with rounding: value 64 at alpha 128 gives (64 * 255 + 64) /
        // 128 = 128. At alpha 0 the colour is lost, so it becomes 0.
        return static_cast<unsigned char>(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
      };
      out[0] = unpremultiply((p >> 16) & 0xFF);
      out[1] = unpremultiply((p >> 8) & 0xFF);
      out[2] = unpremultiply(p & 0xFF);
      out[3] = static_cast<unsigned char>(a);
    }
  }
  auto* image = new Image();
  if (!image->initWithRawData(rgba.data(), rgba.size(), w, h)) {
    image->release();
    return nullptr;
  }
  // The caller owns this reference: render() autoreleases it, and RenderTexture::render keeps it.
  return image;
}

// The reverse of imageFromSurface, reading four bytes per pixel from packed rows. The result may
// be a surface in an error state, so callers check its status, and they must destroy it in either
// case.
cairo_surface_t* surfaceFromImage(Image* image) {
  const int w = image->getWidth(), h = image->getHeight();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const unsigned char* src = image->getData();
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !src) return surface;
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dst + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = src + (std::size_t(y) * w + x) * 4;
      const uint32_t a = p[3];
      // cairo expects colours already multiplied by alpha: red 200 at alpha 128 is stored as 100.
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  // Tells cairo that the pixels were changed behind its back, so it does not rely on older cached
  // contents.
  cairo_surface_mark_dirty(surface);
  return surface;
}

// cairo and fontconfig keep font caches for the life of the process; free
// them at exit so leak checkers see only our own allocations.
void releaseFontCachesAtExit() {
  // The initialiser of a local static runs once, so the exit handler is registered once however
  // many paints there are.
  static const bool registered = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

// Draws `root` onto `surface`.
void paint(cairo_surface_t* surface, Node* root, const WireframeRenderer::Mapping& mapping) {
  releaseFontCachesAtExit();
  cairo_t* cr = cairo_create(surface);
  Canvas canvas{cr, mapping, {}};
  AffineTransform parent = AffineTransform::IDENTITY;
  // root is placed where it stands in the world, not at the origin, so its parent's transform
  // comes first. The parent's opacity is left out: drawTree gets false for cascading. Callers must
  // pass a non-null root.
  if (root && root->getParent()) parent = root->getParent()->getNodeToWorldTransform();
  root->retain();
  drawTree(canvas, root, parent, 1.0, false, 0);
  root->release();
  for (auto& entry : canvas.surfaces) cairo_surface_destroy(entry.second);
  cairo_destroy(cr);
}

// The flag is inverted on the way to Image::saveToFile. A null image counts as a failed save.
bool saveImage(Image* image, const std::string& path, bool isRGBA) { return image && image->saveToFile(path, !isRGBA); }

}  // namespace

// An empty result makes pictureBox leave out the caption and marker draw a bare cross.
std::string standInCaption(const Node* node) {
  // Only a web view is marked, with the address of the page it stands for;
  // a missing picture, particles or a skeleton would write a file name
  // over the screen, which a player never sees.
  if (const auto* web = dynamic_cast<const experimental::ui::WebView*>(node)) {
    return web->getURL().empty() ? std::string("(web)") : web->getURL();
  }
  return std::string();
}

// --- WireframeRenderer ----------------------------------------------------

WireframeRenderer::Mapping WireframeRenderer::viewMapping() {
  View* view = Director::getInstance()->getOpenGLView();
  Mapping m;
  m.width = static_cast<int>(std::lround(view->getFrameSize().width));
  m.height = static_cast<int>(std::lround(view->getFrameSize().height));
  m.scaleX = view->getScaleX();
  m.scaleY = view->getScaleY();
  // This point of the world lands in the picture's lower left corner.
  m.origin = view->getVisibleOrigin();
  return m;
}

Image* WireframeRenderer::render(Node* root, const Mapping& mapping, const Color4B& background) {
  if (!codec::sizeAllowed(mapping.width, mapping.height)) {
    log("capture: size %dx%d out of bounds", mapping.width, mapping.height);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mapping.width, mapping.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0, background.a / 255.0);
  // SOURCE replaces the pixels, alpha included, so a transparent background stays transparent.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (root) paint(surface, root, mapping);
  Image* image = imageFromSurface(surface);
  cairo_surface_destroy(surface);
  // The result is autoreleased, so a caller that keeps it must retain it, as clear() and
  // captureNode() do.
  if (image) image->autorelease();
  return image;
}

Image* WireframeRenderer::renderRunningScene() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  return render(scene, viewMapping());
}

// --- RenderTexture --------------------------------------------------------

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
  // The hook set by begin() captures this object, so it has to be gone before the object is.
  end();
  if (image_) image_->release();
}

RenderTexture* RenderTexture::create(int width, int height) {
  if (!codec::sizeAllowed(width, height)) {
    log("render texture: size %dx%d out of bounds", width, height);
    return nullptr;
  }
  struct Access : RenderTexture {};
  RenderTexture* rt = new Access();
  if (!rt->init()) {
    delete rt;
    return nullptr;
  }
  rt->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  // clear() reads the content size, so that is set first. It reports no failure itself; an image_
  // still null afterwards is how the next check notices one.
  rt->clear(0, 0, 0, 0);
  if (!rt->image_) {
    delete rt;
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

void RenderTexture::begin() {
  // Each node passed to the hook is drawn straight into image_. The lambda holds a plain pointer
  // and does not retain this object.
  Node::setVisitHook([this](Node* node) { render(node); });
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  clear(r, g, b, a);
  begin();
}

void RenderTexture::end() { Node::setVisitHook(nullptr); }

void RenderTexture::clear(float r, float g, float b, float a) {
  WireframeRenderer::Mapping m;
  m.width = static_cast<int>(getContentSize().width);
  m.height = static_cast<int>(getContentSize().height);
  // Clamps to 0..1 and rounds: 0.5 gives 127.5 and then 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::max(0.f, std::min(1.f, v)) * 255)); };
  Image* image = WireframeRenderer::render(nullptr, m, Color4B(byte(r), byte(g), byte(b), byte(a)));
  // On failure the earlier picture is kept.
  if (!image) return;
  image->retain();
  if (image_) image_->release();
  image_ = image;
}

// Draws the node over what the picture already holds. Each call copies the whole image to a
// surface and back, so its cost grows with the texture's size as well as with the node tree.
void RenderTexture::render(Node* node) {
  if (!node || !image_) return;
  WireframeRenderer::Mapping m;
  m.width = image_->getWidth();
  m.height = image_->getHeight();
  cairo_surface_t* surface = surfaceFromImage(image_);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    paint(surface, node, m);
    if (Image* image = imageFromSurface(surface)) {
      image_->release();
      // No retain here, unlike in clear(): imageFromSurface hands over its reference. If it fails,
      // the old image stays in place.
      image_ = image;
    }
  }
  cairo_surface_destroy(surface);
}

Image* RenderTexture::newImage() const {
  if (!image_) return nullptr;
  auto* copy = new Image();
  auto* self = const_cast<Image*>(image_);
  if (!copy->initWithRawData(self->getData(), self->getDataLen(), self->getWidth(), self->getHeight())) {
    copy->release();
    return nullptr;
  }
  // Not autoreleased: the caller owns the copy and must release it.
  return copy;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
  const std::string path = utils::capturePath(fileName);
  // The file is written before this returns. On failure the callback is not called, and false is
  // the only signal.
  if (!saveImage(image_, path, isRGBA)) return false;
  if (callback) {
    // Keeps this object alive until the deferred callback has run; the lambda releases it
    // afterwards.
    retain();
    Director::getInstance()->getScheduler()->runOnMainThread([this, callback, path] {
      callback(this, path);
      release();
    });
  }
  return true;
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA, SaveCallback callback) {
  std::string name = fileName;
  const std::size_t dot = name.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  const bool jpeg = ext == ".jpg" || ext == ".jpeg" || ext == ".JPG" || ext == ".JPEG";
  // The suffix is added, not swapped: "shot.png" saved as JPG becomes "shot.png.jpg", while
  // "shot.jpg" is left alone.
  if (format == Image::Format::JPG && !jpeg) name += ".jpg";
  if (format == Image::Format::PNG && ext != ".png" && ext != ".PNG") name += ".png";
  return saveToFile(name, isRGBA, std::move(callback));
}

// --- utils ----------------------------------------------------------------

namespace utils {

// A relative name is placed under the writable path; an absolute one is used unchanged.
std::string capturePath(const std::string& filename) {
  FileUtils* files = FileUtils::getInstance();
  return files->isAbsolutePath(filename) ? filename : files->getWritablePath() + filename;
}

void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename) {
  // Both strings and the callback are captured by value, as the work runs after this function has
  // returned. The scene drawn is the one running at that later time.
  Director::getInstance()->getScheduler()->runOnMainThread([afterCaptured, filename] {
    const std::string path = capturePath(filename);
    Image* image = WireframeRenderer::renderRunningScene();
    const bool ok = image && image->saveToFile(path, true);
    if (!ok) log("capture: cannot save the screen to %s", path.c_str());
    // Called after a failure too, with ok false, for instance when no scene is running.
    if (afterCaptured) afterCaptured(ok, path);
  });
}

void captureScreen(const std::string& filename, const CaptureCallback& afterCaptured) {
  captureScreen(afterCaptured, filename);
}

Image* captureNode(Node* node, float scale) {
  if (!node || !(scale > 0.f)) return nullptr;
  // The bounding box is in the parent's space, so the parent's transform takes it to world space,
  // where paint also places the node. Without a parent the two spaces are the same.
  const Rect box = node->getParent() ? node->getParent()->getNodeToWorldTransform().apply(node->getBoundingBox())
                                     : node->getBoundingBox();
  WireframeRenderer::Mapping m;
  // Rounded up so that a partly covered pixel is kept: 50.1 pixels need a width of 51.
  m.width = static_cast<int>(std::ceil(box.size.width * scale));
  m.height = static_cast<int>(std::ceil(box.size.height * scale));
  m.scaleX = m.scaleY = scale;
  m.origin = box.origin;
  Image* image = WireframeRenderer::render(node, m, Color4B(0, 0, 0, 0));
  // Adds a reference to the autoreleased image; the caller has to release it.
  if (image) image->retain();
  return image;
}

}  // namespace utils
}  // namespace engine
