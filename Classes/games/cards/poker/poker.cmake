# Poker (zone 3): the table, its seats, cards and players, and the stud
# table base that Xi To shares.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PokerAvatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PokerCardSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PokerEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PokerPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PokerScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StudTableScene.cpp
)
