# The room list of a game: the table grid and its tabs, table creation,
# invitations, the rule picker and the players outside a dice table.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupCreateRoom.cpp
)
# The room list stands on the base scene of the start-up layer, whose
# target is made after this folder.
cmake_language(DEFER CALL target_link_libraries velkro_lobby PUBLIC velkro_app)
