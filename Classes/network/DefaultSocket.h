#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "CommonSocket.h"

// CommonSocket over one BSD stream socket.
//
// The descriptor is shared by the reading and writing threads and the thread
// that closes: closeSocket() only shuts it down (which wakes a blocked read or
// write) and the descriptor is closed when the last thread using it lets go,
// so its number is never reused under a thread that still holds it.
class DefaultSocket : public CommonSocket {
 public:
  DefaultSocket();
  ~DefaultSocket() override;

  static DefaultSocket* getInstance();

  bool connectSocket(const char* host, const char* port) override;
  int readData(std::vector<char>& buffer, int size) override;
  int sendData(const char* data, int size) override;
  void closeSocket() override;

  // Bounds on one connect attempt (per resolved address) and on one read.
  void setTimeouts(int connectTimeoutMs, int receiveTimeoutMs);
  bool isOpen() const;

 private:
  struct Descriptor;
  std::shared_ptr<Descriptor> current() const;

  mutable std::mutex mutex_;
  std::shared_ptr<Descriptor> descriptor_;
  std::atomic<int> connectTimeoutMs_{10000};
  std::atomic<int> receiveTimeoutMs_{30000};
};
