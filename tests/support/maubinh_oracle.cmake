# Reference model of the Mau Binh hand rules (tests and the arrangement benchmark).
velkro_library(NAME velkro_maubinh_oracle SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MauBinhOracle.cpp)
