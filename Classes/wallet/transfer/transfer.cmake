# The cash transfer tab of the top-up popup and its checked input.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NodeCashTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferInput.cpp
)
