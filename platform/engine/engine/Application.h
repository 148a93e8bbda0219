#pragma once

namespace engine {

// The application delegate's base. `run` is the real-time main loop used by
// the runner; tests call launch / enterBackground / enterForeground and step
// the director themselves.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  // initGLContextAttrs, then applicationDidFinishLaunching.
  bool launch();
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return background_; }

  // Launches, then steps the director at its animation interval in real
  // time until Director::end. Sets the clock's base to the wall clock. The
  // only place that reads real time. Returns the process exit code.
  int run();

 private:
  bool background_ = false;
};

}  // namespace engine
