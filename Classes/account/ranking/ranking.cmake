# The top users popup, the zone streak panel and the pieces of their rows.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RankRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTopUser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTopInZone.cpp)
