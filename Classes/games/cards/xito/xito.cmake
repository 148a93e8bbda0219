# Xi To (zone 2): the table on the stud table base, its seats and the own
# cards of the flip choice.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CardSelectToFlip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XitoAvatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XitoScene.cpp
)
