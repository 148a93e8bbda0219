# The look of a money request that waits for its answer, shared by the
# wallet screens.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RequestWaiting.cpp
)
