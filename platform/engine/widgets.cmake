# Pictures, text, widgets and the software renderer of the engine stand-in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(_velkro_widgets_dir ${CMAKE_CURRENT_LIST_DIR}/src)
list(APPEND VELKRO_ENGINE_SOURCES
  ${_velkro_widgets_dir}/Animation.cpp
  ${_velkro_widgets_dir}/Capture.cpp
  ${_velkro_widgets_dir}/ClippingNode.cpp
  ${_velkro_widgets_dir}/EditBox.cpp
  ${_velkro_widgets_dir}/Image.cpp
  ${_velkro_widgets_dir}/ImageCodec.cpp
  ${_velkro_widgets_dir}/Label.cpp
  ${_velkro_widgets_dir}/MessageBox.cpp
  ${_velkro_widgets_dir}/Particles.cpp
  ${_velkro_widgets_dir}/PictureLoads.cpp
  ${_velkro_widgets_dir}/Plist.cpp
  ${_velkro_widgets_dir}/ProgressTimer.cpp
  ${_velkro_widgets_dir}/ProtectedChildren.cpp
  ${_velkro_widgets_dir}/ResourceHook.cpp
  ${_velkro_widgets_dir}/Scale9Sprite.cpp
  ${_velkro_widgets_dir}/ScrollView.cpp
  ${_velkro_widgets_dir}/Sight.cpp
  ${_velkro_widgets_dir}/Skeleton.cpp
  ${_velkro_widgets_dir}/Sprite.cpp
  ${_velkro_widgets_dir}/SpriteFrame.cpp
  ${_velkro_widgets_dir}/TableView.cpp
  ${_velkro_widgets_dir}/TextLayout.cpp
  ${_velkro_widgets_dir}/Texture2D.cpp
  ${_velkro_widgets_dir}/Value.cpp
  ${_velkro_widgets_dir}/WebView.cpp
  ${_velkro_widgets_dir}/Widgets.cpp
)
list(APPEND VELKRO_ENGINE_DEPS PkgConfig::CAIRO PkgConfig::FONTCONFIG PkgConfig::PLIST PNG::PNG JPEG::JPEG ZLIB::ZLIB)
