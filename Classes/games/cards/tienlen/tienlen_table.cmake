# Tien Len Mien Nam: the table scene of zones 5 and 6.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TLMNPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLMienNam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLMienNamPlay.cpp
)
