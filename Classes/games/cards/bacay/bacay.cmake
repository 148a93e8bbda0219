# Ba Cay (zone 1): the table, its seats and players.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ThreeCardAvatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreeCardsScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreeCardsReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreeCardsChickenPot.cpp
)
