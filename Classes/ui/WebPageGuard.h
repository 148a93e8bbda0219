// Where the in-app web views may go. A page shown inside the client (the
// help pages, the terms, events and VIP pages) could otherwise lead the
// view to any scheme or site; every navigation is asked first and only
// http(s) pages of the portal's own website are let through.
#pragma once

#include <string>

namespace engine {
struct Size;
namespace experimental {
namespace ui {
class WebView;
}
}  // namespace experimental
}  // namespace engine

namespace webpage {

// An http or https address with a host and no spaces or control characters.
bool isWebAddress(const std::string& address);
// The host of an address (no user part, no port), lower-cased; empty when
// there is none.
std::string hostOf(const std::string& address);
// True when `address` is an http(s) page whose host equals, ignoring case,
// the host of `website`. An empty or hostless website allows nothing.
bool isWebsitePage(const std::string& website, const std::string& address);
// A page of the website: `website` and `page` joined by exactly one "/"
// (a website ending in "/" or a page starting with one gives no "//").
std::string pageAddress(const std::string& website, const std::string& page);
// Makes the view ask isWebsitePage(Common's website, address) before every
// load; refusals are logged and never shown.
void guard(engine::experimental::ui::WebView* view);
// A new web view of `size`, guarded; null when it cannot be made.
engine::experimental::ui::WebView* guardedView(const engine::Size& size);
// False while the server's app version is -1: then no page loads.
bool pagesEnabled();

}  // namespace webpage
