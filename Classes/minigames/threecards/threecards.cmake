# Mini three cards (zone 20).
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MiniThreeCards.cpp
)
