# The mailbox: the lists, the reading view, the claim question and the form
# to the administrator.
list(APPEND VELKRO_ACCOUNT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Mail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemMail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeMail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeReadMail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeGuiAdmin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeHopThu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupMail.cpp)
