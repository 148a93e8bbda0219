# The redeem shop (phone cards and USDT withdrawals for cash) and the VIP
# benefits page.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PopupCuaHang.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupUuDaiVip.cpp
)
