# The open libraries behind the program's own layers: time-stretch (Rubber Band),
# AAC/M4A (FFmpeg), MP3 (mpg123), tags (TagLib) and the tempo detector's FIFO (SoundTouch).
pkg_check_modules(TARSK_EXTERNAL REQUIRED IMPORTED_TARGET
  rubberband libavformat libavcodec libavutil libswresample libmpg123 taglib soundtouch)

add_library(tarsk_deps INTERFACE)
target_link_libraries(tarsk_deps INTERFACE PkgConfig::TARSK_EXTERNAL)
