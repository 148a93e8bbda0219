# Mini poker (zone 19) and the card-reel game it shares with mini three cards.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CardReelGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiniPoker.cpp
)
