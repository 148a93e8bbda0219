# Helpers for pictures, texts, edit boxes, table views and screenshots.
list(APPEND VELKRO_HARNESS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetHarness.cpp)
# Keeps WidgetHarness.cpp (and the reset hook it registers) in every test.
list(APPEND VELKRO_HARNESS_DEPS "-Wl,--undefined=velkro_widget_harness_anchor")
