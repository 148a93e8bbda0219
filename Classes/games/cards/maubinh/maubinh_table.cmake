# The Mau Binh table: scene, seats, deal, arrangement and results.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhCardSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhTableRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhArrangement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhResults.cpp
)
