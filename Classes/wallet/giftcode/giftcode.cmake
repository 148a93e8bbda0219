# The gift code popup: entering a code and the codes received.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupGiftCode.cpp
)
