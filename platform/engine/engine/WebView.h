#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Widgets.h"

namespace engine {
namespace experimental {
namespace ui {

// A web page area. Headless it shows nothing and records what it was asked
// to show. Every load, including loadURL itself, first asks the
// should-start-loading callback; a refused URL is recorded but not shown.
// The finish callback comes on the next frame.
class WebView : public engine::ui::Widget {
 public:
  using ShouldStartLoading = std::function<bool(WebView*, const std::string&)>;
  using LoadCallback = std::function<void(WebView*, const std::string&)>;

  static WebView* create();
  bool init() override;
  ~WebView() override;

  void loadURL(const std::string& url);
  void loadURL(const std::string& url, bool cleanCachedData);
  void loadHTMLString(const std::string& html, const std::string& baseURL = "");
  void loadFile(const std::string& fileName);
  void reload();
  void stopLoading() {}
  bool canGoBack() const { return history_.size() > 1; }
  void goBack();
  void evaluateJS(const std::string& js) { scripts_.push_back(js); }
  void setScalesPageToFit(bool fit) { scalesPageToFit_ = fit; }
  bool getScalesPageToFit() const { return scalesPageToFit_; }
  void setBounces(bool bounces) { bounces_ = bounces; }

  void setOnShouldStartLoading(const ShouldStartLoading& callback) { shouldStart_ = callback; }
  void setOnDidFinishLoading(const LoadCallback& callback) { didFinish_ = callback; }
  void setOnDidFailLoading(const LoadCallback& callback) { didFail_ = callback; }

  // A link followed inside the page (tests): same path as loadURL.
  bool navigate(const std::string& url);

  // The URL shown now, empty before the first accepted load.
  const std::string& getURL() const { return current_; }
  const std::vector<std::string>& getRequestedURLs() const { return requested_; }
  const std::string& getHTML() const { return html_; }
  const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }

  const char* kind() const override { return "WebView"; }
  std::string describeText() const override { return current_; }

 protected:
  WebView();
  Size pictureSize() const override { return getCustomSize(); }

 private:
  bool start(const std::string& url, bool addToHistory);

  ShouldStartLoading shouldStart_;
  LoadCallback didFinish_;
  LoadCallback didFail_;
  std::string current_;
  std::string html_;
  std::vector<std::string> requested_;
  std::vector<std::string> history_;
  std::vector<std::string> scripts_;
  bool scalesPageToFit_ = false;
  bool bounces_ = true;
};

}  // namespace ui
}  // namespace experimental
}  // namespace engine
