/*
 * Judges by an address's text alone whether a web view may open it. The check cuts the host out of
 * the website's address and out of the requested one and compares the two for equality, so a
 * subdomain counts as another site. The callback put on a view reads the website address at each
 * navigation, so a later change also applies to views already made.
 */
#include "WebPageGuard.h"

#include <cctype>

#include "Common.h"
#include "engine/Log.h"
#include "engine/WebView.h"

namespace webpage {

namespace {

// `prefix` must be given in lower case, because only the characters of `text` are lowered before
// the comparison.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isWebAddress(const std::string& address) {
  if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://")) return false;
  // Read as unsigned char, so bytes above 0x7f compare as large values instead of negative ones
  // and aren't refused as control characters.
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return !hostOf(address).empty();
}

std::string hostOf(const std::string& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t start = scheme + 3;
  std::size_t end = address.find_first_of("/?#", start);
  if (end == std::string::npos) end = address.size();
  std::string authority = address.substr(start, end - start);
  // A backslash reads as a path separator to some views and not to others.
  if (authority.find('\\') != std::string::npos) return {};
  // The last '@' ends the user part, so "a@b@c" leaves "c".
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed host holds colons of its own, so it's cut after the ']': "[a:b]:80" becomes
  // "[a:b]".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return {};
    authority.erase(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string::npos) authority.erase(colon);
  }
  for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return authority;
}

bool isWebsitePage(const std::string& website, const std::string& address) {
  const std::string allowed = hostOf(website);
  if (allowed.empty() || !isWebAddress(address)) return false;
  return hostOf(address) == allowed;
}

std::string pageAddress(const std::string& website, const std::string& page) {
  std::size_t end = website.size();
  while (end > 0 && website[end - 1] == '/') --end;
  std::size_t start = 0;
  while (start < page.size() && page[start] == '/') ++start;
  return website.substr(0, end) + "/" + page.substr(start);
}

void guard(engine::experimental::ui::WebView* view) {
  if (!view) return;
  view->setOnShouldStartLoading([](engine::experimental::ui::WebView*, const std::string& address) {
    if (isWebsitePage(Common::getInstance()->getWebsiteUrl(), address)) return true;
    engine::log("web view: refused a page outside the website");
    return false;
  });
}

engine::experimental::ui::WebView* guardedView(const engine::Size& size) {
  auto* view = engine::experimental::ui::WebView::create();
  if (!view) return nullptr;
  view->setContentSize(size);
  guard(view);
  return view;
}

bool pagesEnabled() { return Common::getInstance()->getServerAppVersion() != -1; }

}  // namespace webpage
