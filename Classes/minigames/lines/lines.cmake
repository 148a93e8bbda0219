# The slot machines' pay-line picker.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupSelectLine.cpp
)
