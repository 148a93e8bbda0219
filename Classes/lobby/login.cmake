# The way in: login, registration and the password reset dialog.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LoginScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegisterScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupResetPass.cpp
)
