# What the betting card tables share: the action row, the raise panel, the
# pot plate, their arithmetic and the peek card; the shedding tables' layer.
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BettingRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BettingTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIConfirmRaiseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIRaiseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIMoneyTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaCayCardSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PeekPile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplyArgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CardTableScene.cpp
)
