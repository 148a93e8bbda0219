/*
 * Tracks page requests and reports them through callbacks. The loading calls, reload and goBack go
 * through start, which asks shouldStart_, updates the current address and history, and queues
 * didFinish_ for the main thread.
 */
#include "engine/WebView.h"

#include <memory>

#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace engine {
namespace experimental {
namespace ui {

WebView::WebView() = default;
WebView::~WebView() = default;

WebView* WebView::create() {
  struct Access : WebView {};
  WebView* view = new Access();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool WebView::init() {
  if (!Widget::init()) return false;
  ignoreContentAdaptWithSize(false);
  return true;
}

bool WebView::start(const std::string& url, bool addToHistory) {
  // Recorded before the callback is asked, so refused addresses are listed too, while current_ and
  // history_ stay unchanged on refusal.
  requested_.push_back(url);
  if (shouldStart_) {
    // The copy and the extra reference let the callback replace itself or drop the view while it
    // runs.
    ShouldStartLoading callback = shouldStart_;
    retain();
    const bool go = callback(this, url);
    release();
    if (!go) return false;
  }
  current_ = url;
  if (addToHistory) history_.push_back(url);
  // Pages finish loading later; the view is kept alive until then, and
  // released also when the queued call is dropped unrun (an engine reset).
  retain();
  std::shared_ptr<WebView> hold(this, [](WebView* view) { view->release(); });
  Director::getInstance()->getScheduler()->runOnMainThread([hold, url] {
    WebView* view = hold.get();
    // Skips pages that have been superseded: if A and then B start before the queue runs, only B
    // is reported.
    if (view->didFinish_ && view->current_ == url) {
      LoadCallback callback = view->didFinish_;
      callback(view, url);
    }
  });
  return true;
}

void WebView::loadURL(const std::string& url) { start(url, true); }

void WebView::loadURL(const std::string& url, bool) { start(url, true); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  html_ = html;
  start(baseURL.empty() ? "about:blank" : baseURL, true);
}

void WebView::loadFile(const std::string& fileName) { start("file://" + fileName, true); }

void WebView::reload() {
  if (!current_.empty()) start(current_, false);
}

void WebView::goBack() {
  // The last history entry is the current page, so going back needs two: from [A, B] the list
  // becomes [A] and A starts without being added again.
  if (history_.size() < 2) return;
  history_.pop_back();
  start(history_.back(), false);
}

bool WebView::navigate(const std::string& url) { return start(url, true); }

}  // namespace ui
}  // namespace experimental
}  // namespace engine
