# The level-up overlay.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NodeLevelUp.cpp)
