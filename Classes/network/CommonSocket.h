#pragma once

#include <vector>

// One stream connection to the game server.
class CommonSocket {
 public:
  virtual ~CommonSocket() = default;

  // Connects to host:port (closing any previous connection first); true when
  // connected.
  virtual bool connectSocket(const char* host, const char* port) = 0;
  // Receives at most `size` bytes into the start of `buffer` (grown to
  // `size` if smaller); the count, or 0 or less on failure or end of stream.
  virtual int readData(std::vector<char>& buffer, int size) = 0;
  // Writes all `size` bytes; the count written (less than `size` only when
  // the connection failed).
  virtual int sendData(const char* data, int size) = 0;
  virtual void closeSocket() = 0;
};
