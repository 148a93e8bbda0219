# The settings popup.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupSetting.cpp)
