# Mau Binh hand rules (also used by the Poker and Xi To tables).
list(APPEND VELKRO_CARDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MauBinhCardHandler.cpp
)
