# The personal information popup, its profile tab and the account edits.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AccountEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeHoSo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChangeAvatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChangeDisplayName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChangePass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupChangePhone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupUserInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileWidgets.cpp)
