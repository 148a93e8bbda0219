# Tien Len Mien Nam: the rule evaluator, and the suggestion core it shares
# with Phom.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SheddingRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLMNCardHandler.cpp
)
