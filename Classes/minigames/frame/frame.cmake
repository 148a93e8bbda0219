# The frame the spin games share: zone table, stakes, jackpot poll, money
# steps, auto-spin, drag, toast and closing.
list(APPEND VELKRO_MINIGAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SpinGameView.cpp
)
