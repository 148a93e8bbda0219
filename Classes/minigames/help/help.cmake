# The how-to-play pages.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupHelpToPlay.cpp
)
