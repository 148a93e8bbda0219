# The Tai Xiu overlay of zone 17: gates, records, the history screens.
list(APPEND VELKRO_DICE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TaiXiuGate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaiXiuRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaiXiuArgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTXNSessionHis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeThongKe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTXNHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTXNTopUsers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TamXiNgau.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TamXiNgauReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TamXiNgauResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TamXiNgauKeypad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TamXiNgauMenu.cpp)
