# The terms, events and event rule pages, the hotline popup, the event
# ranking and the quests.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/WebPopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupHotLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupEventRanking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupQuestInfo.cpp)
