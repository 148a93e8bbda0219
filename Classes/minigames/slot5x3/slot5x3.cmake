# The two 5x3 slot machines (zones 23 and 25).
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Slot5x3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Slot5x3Configs.cpp
)
