# The 3x3 slot machine (zone 22).
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MarioSlot.cpp
)
