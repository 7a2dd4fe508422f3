# The four font files and the console font header, made from GNU Unifont
# (Debian package "unifont") by tools/buildtime/make_fonts.cpp.

set(MK3_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH
    "GNU Unifont hex file that the fonts are made from (Debian package unifont)")
if(NOT EXISTS ${MK3_UNIFONT_HEX})
  message(FATAL_ERROR
    "${MK3_UNIFONT_HEX} not found: install the Debian package 'unifont' "
    "(apt-get install unifont) or set MK3_UNIFONT_HEX to a unifont.hex file.")
endif()

file(MAKE_DIRECTORY ${MK3_CONSOLE_FONT_DIR})
set(MK3_FONT_FILES
  ${MK3_DATA_DIR}/ENG1.FNT ${MK3_DATA_DIR}/ENG2.FNT
  ${MK3_DATA_DIR}/HAN1.FNT ${MK3_DATA_DIR}/HAN2.FNT)
set(MK3_CONSOLE_FONT_H ${MK3_CONSOLE_FONT_DIR}/console_font.h)

add_custom_command(
  OUTPUT ${MK3_FONT_FILES} ${MK3_CONSOLE_FONT_H}
  COMMAND make_fonts ${MK3_UNIFONT_HEX} ${MK3_DATA_DIR} ${MK3_CONSOLE_FONT_H}
  DEPENDS make_fonts ${MK3_UNIFONT_HEX}
  COMMENT "Making the font files from ${MK3_UNIFONT_HEX}"
  VERBATIM)
add_custom_target(fonts DEPENDS ${MK3_FONT_FILES} ${MK3_CONSOLE_FONT_H})
list(APPEND MK3_DATA_TARGETS fonts)

