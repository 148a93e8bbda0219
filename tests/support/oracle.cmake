# The brute-force Tien Len oracle and its seeded deals, for the rule tests
# and the cards benchmark.
velkro_library(NAME velkro_tienlen_oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TienLenOracle.cpp
  PUBLIC_DEPS velkro_lobby_tablebase
  INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
