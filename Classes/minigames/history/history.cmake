# The slot machines' history popup and the history rows the mini-games share.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HistoryRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryTabsPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupMarioHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CardGameHistory.cpp
)
