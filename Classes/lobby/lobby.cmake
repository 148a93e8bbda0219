# The lobby: the lobby scene, the Tien Len chooser, the frame with the
# jackpot labels that the login screen draws too, and the game item and
# menu scene that nothing creates.
list(APPEND VELKRO_LOBBY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/JackpotLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LobbyFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupSelectGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowGameFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowGameMoney.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowGameReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemShowGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuScene.cpp
)
