# The redeem shop: phone cards and USDT withdrawals for cash.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupCuaHang.cpp
)
