# The table base: card rules, players, seats, rules and the table nodes.
velkro_test(NAME lobby_tablebase_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CardTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardHandlerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableRulesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardSpriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AvatarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MiniGameViewTest.cpp
  DEPS velkro_lobby_tablebase velkro_harness
  LABELS lobby)

# The table scene: replies through the process's reply queue, whose
# NetworkManager runs its writer thread.
velkro_test(NAME lobby_playscene_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlaySceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayCardSceneTest.cpp
  DEPS velkro_lobby_tablebase velkro_harness velkro_harness_pack velkro_game_texts
  LABELS lobby threads)
target_compile_definitions(lobby_playscene_test PRIVATE
  LOBBY_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
