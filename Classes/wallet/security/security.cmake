# The security confirmation dialog (security code and captcha) and the OTP popup.
list(APPEND VELKRO_WALLET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Captchas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeConfirmSecurity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupConfirmOTP.cpp
)
