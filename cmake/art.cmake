# The picture data files: tools/buildtime/spr_convert turns the indexed PNG sources in
# assets/art into ${MK3_DATA_DIR}/*.SPR, one command per manifest entry.
#
# A source named in the manifest but missing stops the configuration; a
# source that breaks a rule fails the build. The sources are globbed with
# CONFIGURE_DEPENDS, so a strip frame added later is picked up.

# The same palettes as the program's, for the art scripts:
# ${CMAKE_BINARY_DIR}/palettes.json, which tools/art/artlib.py reads.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/palettes.json
  COMMAND palette_dump ${CMAKE_BINARY_DIR}/palettes.json
  DEPENDS palette_dump
  COMMENT "Writing the program's palettes for the art scripts"
  VERBATIM)
add_custom_target(palettes ALL DEPENDS ${CMAKE_BINARY_DIR}/palettes.json)

set(MK3_ART_MANIFEST ${CMAKE_SOURCE_DIR}/assets/manifest.txt)
set(MK3_ART_DIR ${CMAKE_SOURCE_DIR}/assets/art)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MK3_ART_MANIFEST})

# Only the first line of an entry matters here: name, kind, source.
file(STRINGS ${MK3_ART_MANIFEST} _mk3_art_lines)
set(_mk3_art_outputs "")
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
    message(FATAL_ERROR "${_name}: its source assets/art/${_source} named in ${MK3_ART_MANIFEST} is missing")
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
