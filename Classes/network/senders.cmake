# The request senders of NetworkManager (its base class RequestSenders).
# Included by the network library's CMakeLists.txt, which compiles the list.
list(APPEND VELKRO_NETWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RequestSenders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestSendersSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RequestSendersAccount.cpp)
