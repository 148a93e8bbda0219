// The first page of a list (or the one request a board cannot show
// anything without). When its request ends without a reply (dropped,
// timed out, or the connection closed first) it is asked for again as soon
// as requests can go out, up to kAsks times in all; meanwhile the screen
// says it could not load, so it never stands blank.
//
// Main thread only.
#pragma once

#include <functional>
#include <utility>

namespace replies {

class FirstPage {
 public:
  static constexpr int kAsks = 3;

  // `ask` sends the first page and notes it in the book.
  explicit FirstPage(std::function<void()> ask) : ask_(std::move(ask)) {}

  // The list starts (again) from its first page: asks for it.
  void ask();
  // Its request ended without a reply: it will be asked for again.
  void lost() { lost_ = true; }
  // Each frame: asks again once requests can go out. True when it did.
  bool poll();
  // Lost, and asked for as often as it may be.
  bool gaveUp() const { return lost_ && asks_ >= kAsks; }

 private:
  std::function<void()> ask_;
  int asks_ = 0;
  bool lost_ = false;
};

}  // namespace replies
