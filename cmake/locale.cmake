# The host's words in other languages, with gettext (Debian package
# "gettext"): xgettext gathers the texts the host's sources mark (_() and
# N_(), and the page's modules' _()) into ${CMAKE_BINARY_DIR}/po/mk3.pot, which a test holds to the
# committed po/mk3.pot, and msgfmt compiles the catalogue of each language
# of po/LINGUAS (po/ko.po) into locale/LANG/LC_MESSAGES/mk3.mo beside the
# program, where it finds it in the build as it finds data/; an install puts
# them in share/locale.
#
#   cmake --build build --target update-po   the new texts into po/: mk3.pot
#                                            made again, each language's
#                                            catalogue merged

find_program(MK3_XGETTEXT xgettext)
find_program(MK3_MSGFMT msgfmt)
find_program(MK3_MSGMERGE msgmerge)
find_program(MK3_MSGATTRIB msgattrib)
if(NOT MK3_XGETTEXT OR NOT MK3_MSGFMT OR NOT MK3_MSGMERGE OR NOT MK3_MSGATTRIB)
  message(FATAL_ERROR "xgettext, msgfmt, msgmerge or msgattrib not found: install the Debian package 'gettext' "
    "(tools/setup/install-deps.sh does)")
endif()

set(MK3_PO_DIR ${CMAKE_SOURCE_DIR}/po)
set(MK3_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
file(STRINGS ${MK3_PO_DIR}/LINGUAS MK3_LANGUAGES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MK3_PO_DIR}/LINGUAS)

# Every host source may hold marked texts; the list is made again when a
# file comes or goes.
file(GLOB MK3_TRANSLATED_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/host/*/*.cpp ${CMAKE_SOURCE_DIR}/host/*/*.h)
list(SORT MK3_TRANSLATED_SOURCES)
# The page's modules mark theirs with _() too, in the same template: the
# browser build's packer compiles each catalogue for the page.
file(GLOB MK3_TRANSLATED_PAGE_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/host/web/page/*.js)
list(SORT MK3_TRANSLATED_PAGE_SOURCES)

# Without file positions and sorted, so that the template changes only when
# a text does, not whenever code moves.
set(MK3_POT ${CMAKE_BINARY_DIR}/po/mk3.pot)
add_custom_command(
  OUTPUT ${MK3_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
  COMMAND ${MK3_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_
          --add-comments=TRANSLATORS: --no-location --sort-output
          --package-name=mk3 --package-version=${PROJECT_VERSION}
          --output=${MK3_POT} ${MK3_TRANSLATED_SOURCES}
  COMMAND ${MK3_XGETTEXT} --language=JavaScript --from-code=UTF-8 --keyword=_ --join-existing
          --add-comments=TRANSLATORS: --no-location --sort-output
          --package-name=mk3 --package-version=${PROJECT_VERSION}
          --output=${MK3_POT} ${MK3_TRANSLATED_PAGE_SOURCES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${MK3_TRANSLATED_SOURCES} ${MK3_TRANSLATED_PAGE_SOURCES}
  COMMENT "Gathering the host's texts into po/mk3.pot"
  VERBATIM)

set(_mk3_catalogues "")
foreach(_lang IN LISTS MK3_LANGUAGES)
  set(_mo ${MK3_LOCALE_DIR}/${_lang}/LC_MESSAGES/mk3.mo)
  add_custom_command(
    OUTPUT ${_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MK3_LOCALE_DIR}/${_lang}/LC_MESSAGES
    COMMAND ${MK3_MSGFMT} --check --output-file=${_mo} ${MK3_PO_DIR}/${_lang}.po
    DEPENDS ${MK3_PO_DIR}/${_lang}.po
    COMMENT "Compiling the ${_lang} catalogue"
    VERBATIM)
  list(APPEND _mk3_catalogues ${_mo})
endforeach()
# cmake/install.cmake installs them into share/locale, after it has noted
# the folders the install makes.
add_custom_target(catalogues ALL DEPENDS ${_mk3_catalogues} ${MK3_POT})

add_custom_target(update-po
  COMMAND ${CMAKE_COMMAND} -E copy ${MK3_POT} ${MK3_PO_DIR}/mk3.pot
  DEPENDS ${MK3_POT}
  COMMENT "Copying the fresh template into po/ and merging it into each language"
  VERBATIM)
foreach(_lang IN LISTS MK3_LANGUAGES)
  add_custom_command(TARGET update-po POST_BUILD
    COMMAND ${MK3_MSGMERGE} --quiet --update --backup=none --no-location --sort-output
            ${MK3_PO_DIR}/${_lang}.po ${MK3_POT}
    # A text no source has any more goes, not kept as a comment.
    COMMAND ${MK3_MSGATTRIB} --no-obsolete --sort-output -o ${MK3_PO_DIR}/${_lang}.po ${MK3_PO_DIR}/${_lang}.po
    VERBATIM)
endforeach()
