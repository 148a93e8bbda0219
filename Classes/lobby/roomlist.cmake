# The room list of a game: the table grid and its tabs, table creation,
# invitations, the rule picker and the players outside a dice table.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupCreateRoom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupInviteToPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeChangeRule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupViewPlayerOutsite.cpp
)
