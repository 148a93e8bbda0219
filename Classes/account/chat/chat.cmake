# The chat views: the table popup, the Tai Xiu panel and the zone panel.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChatRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiniChat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChatZone.cpp)
