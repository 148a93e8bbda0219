# The Phom table: the scene, its players and the draggable hand card.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PhomScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhomCardSprite.cpp)
