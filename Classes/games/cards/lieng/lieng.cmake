# Lieng (zone 11): the table, its seats and players.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LiengAvatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiengPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiengScene.cpp
)
