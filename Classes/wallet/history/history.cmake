# The money history tabs of the personal information popup and the history
# lists that no screen opens.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HistoryTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeLichSu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryLists.cpp
)
list(APPEND VELKRO_WALLET_SOURCES_DEPS velkro_account)
