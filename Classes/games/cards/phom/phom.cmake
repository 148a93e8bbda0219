# Phom: the rule evaluator.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PhomHandler.cpp
)
