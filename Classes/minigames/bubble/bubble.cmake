# The floating mini-game bubble.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MiniGamePopUp.cpp
)
