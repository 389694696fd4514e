# The pictures of the layout recipes are drawn by tools/imagegen at build time and
# embedded in tarsk_lib as OrvaResources::<name>_png with <name>_pngSize (header
# OrvaImages.h). juce_add_binary_data cannot be used: it wants its files at configure
# time. The names come from the generator's own table, so the list is kept in one place.

set(TARSK_IMAGEGEN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/tools/imagegen/imagegen_Main.cpp)
set(TARSK_IMAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/images)
set(TARSK_IMAGE_CODE_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/imagecode)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARSK_IMAGEGEN_SOURCE})

# Links the framework only (tarsk_lib embeds its output) and compiles the palette itself.
add_executable(tarsk_imagegen ${TARSK_IMAGEGEN_SOURCE}
  ${CMAKE_CURRENT_SOURCE_DIR}/src/orva/ui/utility/orva_ColourPalette.cpp)
target_include_directories(tarsk_imagegen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(tarsk_imagegen PRIVATE tarsk_juce)
target_compile_options(tarsk_imagegen PRIVATE -Wall -Wextra)

file(STRINGS ${TARSK_IMAGEGEN_SOURCE} tarsk_image_lines REGEX "^ *\\{ \"[a-z0-9_]+\", [0-9]+, [0-9]+,")
set(TARSK_IMAGE_FILES "")
set(tarsk_image_list "")
foreach(line IN LISTS tarsk_image_lines)
  string(REGEX REPLACE "^ *\\{ \"([a-z0-9_]+)\".*$" "\\1" image_name "${line}")
  list(APPEND TARSK_IMAGE_FILES ${TARSK_IMAGE_DIR}/${image_name}.png)
  string(APPEND tarsk_image_list "${TARSK_IMAGE_DIR}/${image_name}.png\n")
endforeach()
list(LENGTH TARSK_IMAGE_FILES tarsk_image_count)
if(tarsk_image_count EQUAL 0)
  message(FATAL_ERROR "No picture found in the table of ${TARSK_IMAGEGEN_SOURCE}")
endif()

set(tarsk_image_list_file ${TARSK_IMAGE_CODE_DIR}/input_file_list)
file(WRITE ${tarsk_image_list_file}.in "${tarsk_image_list}")
configure_file(${tarsk_image_list_file}.in ${tarsk_image_list_file} COPYONLY)

# juceaide writes one source per file, BinaryData1.cpp onwards, and the header.
set(TARSK_IMAGE_CODE ${TARSK_IMAGE_CODE_DIR}/OrvaImages.h)
foreach(index RANGE 1 ${tarsk_image_count})
  list(APPEND TARSK_IMAGE_CODE ${TARSK_IMAGE_CODE_DIR}/BinaryData${index}.cpp)
endforeach()

# A sanitized generator must not fail the build over the framework's shutdown leaks.
add_custom_command(OUTPUT ${TARSK_IMAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tarsk_imagegen> ${TARSK_IMAGE_DIR}
  DEPENDS tarsk_imagegen
  COMMENT "Drawing the embedded pictures"
  VERBATIM)

# juceaide stops when its output folder is missing.
add_custom_command(OUTPUT ${TARSK_IMAGE_CODE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARSK_IMAGE_CODE_DIR}
  COMMAND juce::juceaide binarydata OrvaResources OrvaImages.h ${TARSK_IMAGE_CODE_DIR} ${tarsk_image_list_file}
  DEPENDS ${TARSK_IMAGE_FILES} ${tarsk_image_list_file}
  COMMENT "Embedding the pictures"
  VERBATIM)

target_sources(tarsk_lib PRIVATE ${TARSK_IMAGE_CODE})
target_include_directories(tarsk_lib PUBLIC ${TARSK_IMAGE_CODE_DIR})
