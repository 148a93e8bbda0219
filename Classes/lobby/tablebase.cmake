# The table base: card model and rules, players, seats, card sprites, the
# mini-game overlay base and, once the base scene stands, the table scenes.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CardHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableSenders.cpp
)
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CardSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Avatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiniGameView.cpp
)
