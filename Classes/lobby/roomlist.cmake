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
# The room list stands on the base scene of the start-up layer, whose
# target is made after this folder: link it once every folder is read.
function(velkro_roomlist_link_app)
  if(TARGET velkro_app AND TARGET velkro_lobby)
    target_link_libraries(velkro_lobby PUBLIC velkro_app)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velkro_roomlist_link_app)
