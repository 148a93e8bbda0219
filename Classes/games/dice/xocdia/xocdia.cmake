# The Xoc Dia tables: gates, chips, the trend board, the zone-21 and
# zone-15 scenes.
list(APPEND VELKRO_DICE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaGates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaChips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaRoomConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaTrend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIXocDiaGate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocDiaSoiCauPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocSceneLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocSceneSeats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocSceneChips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocSceneReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocXocSceneMatchReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XocdiaScene.cpp)
