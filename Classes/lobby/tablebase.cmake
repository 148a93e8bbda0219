# The table base: card model and rules, players, seats, card sprites, the
# mini-game overlay base and the table scenes. A library of its own, so the
# games can link the bases without the login and lobby screens.
velkro_library(NAME velkro_lobby_tablebase
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Card.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatBubblePlace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableSenders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CardSprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avatar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MiniGameView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayScene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaySceneMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaySceneMiniGames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaySceneEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlayCardScene.cpp
  PUBLIC_DEPS velkro_app velkro_ui velkro_core velkro_network velkro_proto velkro_engine
  INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR})
list(APPEND VELKRO_LOBBY_DEPS velkro_lobby_tablebase)
