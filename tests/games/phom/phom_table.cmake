# The Phom table: replies through the process's reply queue, whose
# NetworkManager runs its writer thread.
velkro_test(NAME phom_table_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PhomTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhomTurnsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhomCardSpriteTest.cpp
  DEPS velkro_cards velkro_lobby velkro_harness velkro_harness_pack velkro_game_texts
  LABELS games threads)
target_compile_definitions(phom_table_test PRIVATE
  PHOM_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
