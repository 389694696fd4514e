# Embeds every file of resources/ in tarsk_lib as a byte array of the namespace OrvaResources,
# named after the file with "." and "-" turned into "_" ("langs.txt" gives langs_txt and
# langs_txtSize). The header and source are generated at configure time into the build
# folder; changing a resource re-runs the configuration.

set(TARSK_RESOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(TARSK_RESOURCE_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated)

file(GLOB TARSK_RESOURCE_FILES CONFIGURE_DEPENDS ${TARSK_RESOURCE_DIR}/*)
list(FILTER TARSK_RESOURCE_FILES EXCLUDE REGEX "/\\.[^/]*$")
list(SORT TARSK_RESOURCE_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARSK_RESOURCE_FILES})

set(tarsk_resources_header "#pragma once\n\n// Generated from resources/ at configure time.\n\nnamespace OrvaResources\n{\n")
set(tarsk_resources_source "// Generated from resources/ at configure time.\n\n#include \"OrvaResources.h\"\n\nnamespace OrvaResources\n{\nnamespace\n{\n")
set(tarsk_resources_pointers "")

foreach(resource IN LISTS TARSK_RESOURCE_FILES)
  get_filename_component(resource_file ${resource} NAME)
  string(MAKE_C_IDENTIFIER "${resource_file}" resource_name)
  file(READ ${resource} resource_hex HEX)
  string(LENGTH "${resource_hex}" resource_hex_length)
  math(EXPR resource_size "${resource_hex_length} / 2")
  # 32 bytes per line, each as 0xNN; a zero byte after the data, not counted in the size.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," resource_bytes "${resource_hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n    " resource_bytes "${resource_bytes}")
  string(APPEND tarsk_resources_header
    "extern const char* const ${resource_name};\nconstexpr int ${resource_name}Size = ${resource_size};\n\n")
  string(APPEND tarsk_resources_source
    "const unsigned char ${resource_name}Data[] = {\n    ${resource_bytes}0x00\n};\n\n")
  string(APPEND tarsk_resources_pointers
    "const char* const ${resource_name} = reinterpret_cast<const char*> (${resource_name}Data);\n")
endforeach()

string(APPEND tarsk_resources_header "} // namespace OrvaResources\n")
string(APPEND tarsk_resources_source "} // namespace\n\n${tarsk_resources_pointers}} // namespace OrvaResources\n")

# Written through configure_file so that an unchanged resource set leaves the files, and
# the build, alone.
file(WRITE ${TARSK_RESOURCE_OUT}/OrvaResources.h.in "${tarsk_resources_header}")
file(WRITE ${TARSK_RESOURCE_OUT}/OrvaResources.cpp.in "${tarsk_resources_source}")
configure_file(${TARSK_RESOURCE_OUT}/OrvaResources.h.in ${TARSK_RESOURCE_OUT}/OrvaResources.h COPYONLY)
configure_file(${TARSK_RESOURCE_OUT}/OrvaResources.cpp.in ${TARSK_RESOURCE_OUT}/OrvaResources.cpp COPYONLY)

target_sources(tarsk_lib PRIVATE ${TARSK_RESOURCE_OUT}/OrvaResources.cpp)
target_include_directories(tarsk_lib PUBLIC ${TARSK_RESOURCE_OUT})
