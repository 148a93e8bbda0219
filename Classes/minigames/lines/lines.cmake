# The slot machines' pay-line picker and what the pay-line slots share.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LineSlotView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupSelectLine.cpp
)
