# The room list of a game: the table grid and its tabs, table creation,
# invitations, the rule picker, the players outside a dice table, and the
# table-password prompts and creation item that no screen opens yet.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableTopBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableSeating.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTableInvitations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupCreateRoom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupInviteToPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeChangeRule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupViewPlayerOutsite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupLockTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemCreateRoom.cpp
)
