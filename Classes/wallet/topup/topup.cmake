# The top-up popup and its tabs (phone card, SMS, USDT, store), and the
# cash-to-gold panel and SMS cell that no screen opens.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TopupAmounts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupNapGold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeNapGold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeSms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeUSDT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeTransferCashToGold.cpp
)
