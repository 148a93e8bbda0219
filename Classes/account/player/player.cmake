# Another player's card at a table.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NodeContactUser.cpp)
