# The picture data files: tools/spr_convert turns the indexed PNG sources in
# assets/art into ${MK3_DATA_DIR}/*.SPR, one command per manifest entry.
#
# While the art is still being made, an entry whose source does not exist
# yet is left out (with a status message) instead of breaking the build; the
# sources are globbed with CONFIGURE_DEPENDS, so a PNG that appears later
# re-runs the configuration and brings its entry in. A source that exists
# but breaks a rule fails the build.

add_executable(spr_convert ${CMAKE_CURRENT_SOURCE_DIR}/spr_convert.cpp)
target_link_libraries(spr_convert PRIVATE PNG::PNG)

add_executable(spr_contact ${CMAKE_CURRENT_SOURCE_DIR}/contact_sheet.cpp)
target_link_libraries(spr_contact PRIVATE PNG::PNG)

set(MK3_ART_MANIFEST ${CMAKE_SOURCE_DIR}/assets/manifest.txt)
set(MK3_ART_DIR ${CMAKE_SOURCE_DIR}/assets/art)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MK3_ART_MANIFEST})

# Only the first line of an entry matters here: name, kind, source.
file(STRINGS ${MK3_ART_MANIFEST} _mk3_art_lines)
set(_mk3_art_outputs "")
set(_mk3_art_skipped "")
foreach(_line IN LISTS _mk3_art_lines)
  if(NOT _line MATCHES "^([^ \t#]+)[ \t]+(block|strip|picture)[ \t]+source=([^ \t#]+)")
    continue()
  endif()
  set(_name ${CMAKE_MATCH_1})
  set(_kind ${CMAKE_MATCH_2})
  set(_source ${CMAKE_MATCH_3})
  if(_kind STREQUAL "strip")
    file(GLOB _pngs CONFIGURE_DEPENDS ${MK3_ART_DIR}/${_source}*.png)
  else()
    file(GLOB _pngs CONFIGURE_DEPENDS ${MK3_ART_DIR}/${_source})
  endif()
  if(NOT _pngs)
    list(APPEND _mk3_art_skipped ${_name})
    continue()
  endif()
  set(_out ${MK3_DATA_DIR}/${_name})
  add_custom_command(
    OUTPUT ${_out}
    COMMAND spr_convert --manifest ${MK3_ART_MANIFEST} --art ${MK3_ART_DIR}
            --out ${MK3_DATA_DIR} ${_name}
    DEPENDS spr_convert ${MK3_ART_MANIFEST} ${_pngs}
    COMMENT "Converting assets/art/${_source} to ${_name}"
    VERBATIM)
  list(APPEND _mk3_art_outputs ${_out})
endforeach()

list(LENGTH _mk3_art_outputs _made)
list(LENGTH _mk3_art_skipped _left)
if(_left GREATER 0)
  string(REPLACE ";" " " _list "${_mk3_art_skipped}")
  message(STATUS "Art: ${_made} data files from assets/art; ${_left} without a source yet, skipped: ${_list}")
else()
  message(STATUS "Art: all ${_made} data files from assets/art")
endif()

add_custom_target(art DEPENDS ${_mk3_art_outputs})
list(APPEND MK3_DATA_TARGETS art)

# Contact sheets of everything built: ${CMAKE_BINARY_DIR}/contact/*.png.
find_file(MK3_UNIFONT_HEX unifont.hex PATHS /usr/share/unifont NO_DEFAULT_PATH)
set(_font_args "")
if(MK3_UNIFONT_HEX)
  set(_font_args --font ${MK3_UNIFONT_HEX})
endif()
add_custom_target(contact-sheet
  COMMAND spr_contact --manifest ${MK3_ART_MANIFEST} --data ${MK3_DATA_DIR}
          --out ${CMAKE_BINARY_DIR}/contact ${_font_args}
  COMMENT "Drawing contact sheets into ${CMAKE_BINARY_DIR}/contact"
  VERBATIM)
add_dependencies(contact-sheet art)

# The converter tests run the tools; the test target is made later, in
# tests/, so hand it their paths once the whole tree has been read.
function(_mk3_art_hook_tests)
  if(TARGET mk3_tests)
    target_compile_definitions(mk3_tests PRIVATE
      MK3_CONVERTER="$<TARGET_FILE:spr_convert>"
      MK3_CONTACT="$<TARGET_FILE:spr_contact>")
    add_dependencies(mk3_tests spr_convert spr_contact)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _mk3_art_hook_tests)
