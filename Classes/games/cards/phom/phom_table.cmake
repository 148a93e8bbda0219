# The Phom table: the scene and its layout, its polls, its turns, the
# re-entry and match end, its players and the draggable hand card.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PhomScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomTurns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomMatchState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomCardSprite.cpp)
