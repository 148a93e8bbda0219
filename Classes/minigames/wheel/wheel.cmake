# The lucky wheel (zone 18) and its history popup.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VongQuayMayMan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelTurn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupLichSuLuckyWheel.cpp
)
