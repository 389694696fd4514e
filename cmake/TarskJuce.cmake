# The JUCE modules, compiled once into one static library that the program,
# the tests and the benchmarks all link.
set(TARSK_JUCE_MODULES
  juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
  juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats
  juce_audio_processors juce_audio_utils)

add_library(tarsk_juce STATIC)

set(TARSK_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_JACK=1
  JUCE_ALSA=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_STANDALONE_APPLICATION=1
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_compile_definitions(tarsk_juce PUBLIC ${TARSK_JUCE_DEFINITIONS})

foreach(module IN LISTS TARSK_JUCE_MODULES)
  target_link_libraries(tarsk_juce PRIVATE juce::${module})
  get_target_property(module_includes juce::${module} INTERFACE_INCLUDE_DIRECTORIES)
  if(module_includes)
    target_include_directories(tarsk_juce SYSTEM PUBLIC ${module_includes})
  endif()
endforeach()

# The module targets' own definitions (JUCE_MODULE_AVAILABLE_*, platform flags)
# must reach every user of JUCE's headers.
foreach(module IN LISTS TARSK_JUCE_MODULES)
  get_target_property(module_defs juce::${module} INTERFACE_COMPILE_DEFINITIONS)
  if(module_defs)
    target_compile_definitions(tarsk_juce PUBLIC ${module_defs})
  endif()
endforeach()

target_link_libraries(tarsk_juce PRIVATE
  juce::juce_recommended_config_flags
  juce::juce_recommended_lto_flags)

# Debian's JUCE uses the system codecs and image libraries but does not link them.
pkg_check_modules(TARSK_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
find_package(Threads REQUIRED)
target_link_libraries(tarsk_juce PUBLIC
  PkgConfig::TARSK_CODECS
  juce::pkgconfig_JUCE_IMG_LINUX_DEPS
  Threads::Threads ${CMAKE_DL_LIBS} rt)
if(TARGET juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
endif()

# JUCE's own sources are third-party code: no warnings from them.
target_compile_options(tarsk_juce PRIVATE -w)

# JACK lists the program's ports under its own name; only the audio-device module reads it.
get_target_property(TARSK_JUCE_AUDIO_DEVICES_SOURCES juce::juce_audio_devices INTERFACE_SOURCES)
foreach(source IN LISTS TARSK_JUCE_AUDIO_DEVICES_SOURCES)
  if(source MATCHES "juce_audio_devices\\.cpp$")
    set_property(SOURCE ${source} TARGET_DIRECTORY tarsk_juce APPEND PROPERTY
      COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=\"Tarsk\"")
  endif()
endforeach()
