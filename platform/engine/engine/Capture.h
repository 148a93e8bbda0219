#pragma once

#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"

namespace engine {

// The software renderer: draws a node tree as a wireframe into RGBA pixels.
// Colour layers are filled; sprites and buttons whose picture was decoded
// show its pixels (tinted by the node's colour), every other picture is a
// plain box; labels are their text in their colour. Position,
// anchor, scale, rotation, opacity (cascading where the node asks for it),
// visibility and clipping are applied. The result shows where things are
// and what they say, the same on every machine with the DejaVu fonts.
// The caption the renderer writes over the stand-in it draws for `node`
// (a missing picture, particles, a skeleton, a web view); empty for none.
std::string standInCaption(const Node* node);

class WireframeRenderer {
 public:
  // World (design) coordinates to pixels: pixel x = (x - origin.x) * scaleX,
  // pixel y counted down from the top.
  struct Mapping {
    int width = 0;
    int height = 0;
    float scaleX = 1.f;
    float scaleY = 1.f;
    Vec2 origin;
  };

  // How the view shows the design area on its frame.
  static Mapping viewMapping();
  // Draws `root` (with its world transform) over `background`. Null when the
  // size is out of bounds.
  static Image* render(Node* root, const Mapping& mapping, const Color4B& background = Color4B(0, 0, 0, 255));
  // The running scene at the view's frame size; null without a scene.
  static Image* renderRunningScene();
};

// Renders nodes off screen and saves the result: between begin() and end()
// every node->visit() draws that node (and its subtree, at its world
// position); render(node) does the same at any time.
class RenderTexture : public Node {
 public:
  using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

  static RenderTexture* create(int width, int height);
  ~RenderTexture() override;

  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void end();
  void clear(float r, float g, float b, float a);
  // Draws the node (at its world position) onto what is there.
  void render(Node* node);
  // The pixels so far; the caller releases it.
  Image* newImage() const;

  // Into the writable folder unless `fileName` is absolute; PNG or JPEG by
  // the extension. The callback (saved path) comes on the next frame, only
  // when saving worked.
  bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
  bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                  SaveCallback callback = nullptr);

  const char* kind() const override { return "RenderTexture"; }

 protected:
  RenderTexture();

 private:
  Image* image_ = nullptr;  // retained; always raw RGBA
};

namespace utils {

using CaptureCallback = std::function<void(bool succeeded, const std::string& outputFile)>;

// Captures the screen after the current frame (at the start of the next
// one) and saves it, PNG or JPEG by the extension, into the writable folder
// unless `filename` is absolute; then calls back with the result.
void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename);
void captureScreen(const std::string& filename, const CaptureCallback& afterCaptured);
// The node and its subtree alone, at `scale` pixels a point; the caller
// releases the image. Null when the node has no size.
Image* captureNode(Node* node, float scale = 1.f);
// The full path a capture of `filename` is written to.
std::string capturePath(const std::string& filename);

}  // namespace utils
}  // namespace engine
