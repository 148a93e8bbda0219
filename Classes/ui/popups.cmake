# Popup bases, tabs, the confirm dialog and the paged table list. The two
# class templates (NodeConfirm.h, UITableView.h) are header-only.
list(APPEND VELKRO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Popup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UITab.cpp
)
