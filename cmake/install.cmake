# Installing mk3 as a game of the system, and its Debian package:
#
#   cmake --install build --prefix P      P/games/mk3, P/bin/mk3 (a link to
#                                         it), P/share/games/mk3/...
#   cmake --build build --target package  mk3_VERSION_ARCH.deb
#   cmake --build build --target uninstall removes what the last install put
#
# Without --data the program finds its data files as ../share/games/mk3
# from its own folder (the link resolved), so the prefix can be moved.
#
# An install builds first whatever it installs that is missing or out of
# date (the install-files target), before it copies anything: a prefix is
# never left with half of the files.

set(MK3_LINUX_DIR ${CMAKE_SOURCE_DIR}/assets/linux)

# ---- who and where: the one place to set them -------------------------------
#
# What the package and the AppStream data say about the project beyond the
# program itself. Set them at configure time (cmake -DMK3_HOMEPAGE=...);
# a field left empty is left out of both, rather than filled with an
# address that leads nowhere.
# (A build folder configured when these had made-up defaults drops them.)
foreach(_old IN ITEMS "MK3_HOMEPAGE=https://example.org/mk3"
    "MK3_SCREENSHOT_URL=https://example.org/mk3/screenshot-board3.png"
    "MK3_APPSTREAM_ID=org.example.mk3" "MK3_MAINTAINER=mk3 developers <mk3@example.org>")
  string(REGEX MATCH "^[A-Z0-9_]+" _var "${_old}")
  if("${_var}=$CACHE{${_var}}" STREQUAL _old)
    unset(${_var} CACHE)
  endif()
endforeach()
set(MK3_HOMEPAGE "" CACHE STRING
  "The project's home page: the package's Homepage and the AppStream homepage (empty: left out)")
set(MK3_SCREENSHOT_URL "" CACHE STRING
  "An image of the program for the AppStream screenshot (empty: no screenshot listed)")
# AppStream asks for an id; a reverse domain name is the custom, but one
# made up for a domain the project does not hold would be a false claim,
# so the plain name stands until there is one.
set(MK3_APPSTREAM_ID "mk3" CACHE STRING "The AppStream component id")
# The Debian package must name a maintainer. Empty, it is worked out each
# time the package is made (cmake/package_settings.cmake), as Debian's own
# tools do: DEBFULLNAME and DEBEMAIL, else git's user, else the local user
# at this host.
set(MK3_MAINTAINER "" CACHE STRING
  "The Debian package's maintainer, 'NAME <EMAIL>' (empty: worked out when the package is made)")

# The release: its date is the one written beside the version in the
# AppStream data's list of releases, so that the package, its changelog and
# the man page carry the release's date, never the day of the build. A new
# version in project() needs its entry there first.
file(READ ${MK3_LINUX_DIR}/mk3.metainfo.xml.in _mk3_metainfo)
string(REPLACE "." "\\." _mk3_version_pattern "${PROJECT_VERSION}")
if(NOT _mk3_metainfo MATCHES "<release version=\"${_mk3_version_pattern}\" date=\"([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\"")
  message(FATAL_ERROR "assets/linux/mk3.metainfo.xml.in has no <release version=\"${PROJECT_VERSION}\" date=\"YYYY-MM-DD\"/>: "
    "write the entry of the version that project() names")
endif()
set(MK3_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MK3_LINUX_DIR}/mk3.metainfo.xml.in)

# ---- made at build time ----------------------------------------------------

# Icons from the banner's mascot (tools/buildtime/make_icons.cpp).
set(MK3_ICON_SIZES 16 32 48 64 128 256)
set(MK3_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(MK3_ICON_MASCOT ${CMAKE_SOURCE_DIR}/assets/art/mk3a/1.png)
set(_mk3_icons "")
set(_mk3_grids "")
foreach(_size IN LISTS MK3_ICON_SIZES)
  list(APPEND _mk3_icons ${MK3_ICON_DIR}/mk3-${_size}.png)
  if(EXISTS ${MK3_LINUX_DIR}/icons/mk3-${_size}.txt)
    list(APPEND _mk3_grids ${MK3_LINUX_DIR}/icons/mk3-${_size}.txt)
  endif()
endforeach()
add_custom_command(
  # 192 and 512 for the web page's app manifest (host/web); not installed.
  OUTPUT ${_mk3_icons} ${MK3_ICON_DIR}/mk3-192.png ${MK3_ICON_DIR}/mk3-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MK3_ICON_DIR}
  COMMAND make_icons --mascot ${MK3_ICON_MASCOT} --small ${MK3_LINUX_DIR}/icons --out ${MK3_ICON_DIR}
  DEPENDS make_icons ${MK3_ICON_MASCOT} ${_mk3_grids}
  COMMENT "Drawing the desktop icons into ${MK3_ICON_DIR}"
  VERBATIM)

# The man page, its options from the program's own --help, dated by the
# release.
set(MK3_MAN_PAGE ${CMAKE_BINARY_DIR}/mk3.6)
add_custom_command(
  OUTPUT ${MK3_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DMK3=$<TARGET_FILE:mk3> -DPAGE_IN=${MK3_LINUX_DIR}/mk3.6.in -DPAGE_OUT=${MK3_MAN_PAGE}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DPAGE_DATE=${MK3_RELEASE_DATE}
          -DMK3_NAME=${MK3_NAME} -DMK3_MOTTO=${MK3_MOTTO}
          -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
  DEPENDS mk3 ${MK3_LINUX_DIR}/mk3.6.in ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
          ${CMAKE_SOURCE_DIR}/cmake/title.cmake
  COMMENT "Writing the man page from mk3 --help"
  VERBATIM)

# The AppStream data, with the homepage and the screenshot only when they
# are set.
function(_mk3_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(MK3_METAINFO_URL "")
if(MK3_HOMEPAGE)
  _mk3_xml_text("${MK3_HOMEPAGE}" _url)
  set(MK3_METAINFO_URL "\n  <url type=\"homepage\">${_url}</url>")
endif()
set(MK3_METAINFO_SCREENSHOTS "")
if(MK3_SCREENSHOT_URL)
  _mk3_xml_text("${MK3_SCREENSHOT_URL}" _url)
  set(MK3_METAINFO_SCREENSHOTS "\n  <screenshots>\n    <screenshot type=\"default\">\n"
    "      <caption>Choosing the eyes on the third board</caption>\n"
    "      <image>${_url}</image>\n    </screenshot>\n  </screenshots>")
  string(REPLACE ";" "" MK3_METAINFO_SCREENSHOTS "${MK3_METAINFO_SCREENSHOTS}")
endif()
_mk3_xml_text("${MK3_NAME}" MK3_METAINFO_NAME)
_mk3_xml_text("${MK3_MOTTO}" MK3_METAINFO_MOTTO)
set(MK3_METAINFO ${CMAKE_BINARY_DIR}/mk3.metainfo.xml)
configure_file(${MK3_LINUX_DIR}/mk3.metainfo.xml.in ${MK3_METAINFO} @ONLY)

# The menu entry with the program's name and motto; the install puts in
# the program's path (below).
set(MK3_DESKTOP ${CMAKE_BINARY_DIR}/mk3.desktop)
configure_file(${MK3_LINUX_DIR}/mk3.desktop.in ${MK3_DESKTOP} @ONLY)

# bin/mk3, a link to the program, for a prefix whose bin/ is on PATH where
# its games/ is not (~/.local/bin is, ~/.local/games is not). The program
# finds its data files from the link's target.
set(MK3_BIN_LINK ${CMAKE_BINARY_DIR}/install-links/mk3)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../games/mk3 ${MK3_BIN_LINK} SYMBOLIC)

# The same in Korean, from the Korean --help; its headings are those of
# po/ko.po.
set(MK3_MAN_PAGE_KO ${CMAKE_BINARY_DIR}/man-ko/mk3.6)
add_custom_command(
  OUTPUT ${MK3_MAN_PAGE_KO}
  COMMAND ${CMAKE_COMMAND} -DMK3=$<TARGET_FILE:mk3> -DPAGE_IN=${MK3_LINUX_DIR}/mk3.ko.6.in
          -DPAGE_OUT=${MK3_MAN_PAGE_KO} -DPROJECT_VERSION=${PROJECT_VERSION} -DPAGE_DATE=${MK3_RELEASE_DATE}
          -DMK3_NAME=${MK3_NAME} -DMK3_MOTTO=${MK3_MOTTO} -DPAGE_LOCALE=ko_KR.UTF-8
          "-DKEYS_HEADING=창에서 쓰는 키:" "-DSTATUS_HEADING=종료 상태:"
          -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
  DEPENDS mk3 catalogues ${MK3_LINUX_DIR}/mk3.ko.6.in ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
          ${CMAKE_SOURCE_DIR}/cmake/title.cmake ${CMAKE_SOURCE_DIR}/po/ko.po
  COMMENT "Writing the Korean man page from mk3 --help in Korean"
  VERBATIM)

add_custom_target(desktop-files ALL DEPENDS ${_mk3_icons} ${MK3_MAN_PAGE} ${MK3_MAN_PAGE_KO})
# Everything the install copies (./run.sh builds it, so that an install
# after it has nothing left to build).
add_custom_target(install-files)
add_dependencies(install-files mk3 data desktop-files catalogues)

# ---- what is installed where -----------------------------------------------

# First, before anything is copied: build what is missing, so that an
# install right after a partial build (./run.sh's, say) is whole, and one
# whose build fails copies nothing.
install(CODE "set(MK3_BINARY_DIR \"${CMAKE_BINARY_DIR}\")")
install(CODE [[
  message(STATUS "Building what is installed (target install-files)")
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${MK3_BINARY_DIR}" --target install-files
    RESULT_VARIABLE _mk3_built OUTPUT_VARIABLE _mk3_output ERROR_VARIABLE _mk3_output)
  if(NOT _mk3_built EQUAL 0)
    message(FATAL_ERROR "${_mk3_output}\nThe build of what is installed failed; nothing was installed.")
  endif()
]])
# Then, still before anything is copied, the folders the install will put
# files in that are missing, and the missing ones above them up to the
# prefix: the install makes them, and the uninstall removes them again once
# they are empty (and no folder that was there before). A new destination
# belongs in this list; the install test finds one that is not.
set(MK3_INSTALL_FOLDERS games bin share/games/mk3 share/applications share/metainfo share/man/man6 share/doc/mk3)
foreach(_size IN LISTS MK3_ICON_SIZES)
  list(APPEND MK3_INSTALL_FOLDERS share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
list(APPEND MK3_INSTALL_FOLDERS share/man/ko/man6)
foreach(_lang IN LISTS MK3_LANGUAGES)
  list(APPEND MK3_INSTALL_FOLDERS share/locale/${_lang}/LC_MESSAGES)
endforeach()
install(CODE "set(MK3_INSTALL_FOLDERS \"${MK3_INSTALL_FOLDERS}\")")
install(CODE [[
  set(MK3_FOLDERS_MADE "")
  foreach(_mk3_folder IN LISTS MK3_INSTALL_FOLDERS)
    set(_mk3_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${_mk3_folder}")
    while(NOT IS_DIRECTORY "${_mk3_path}" AND NOT EXISTS "${_mk3_path}")
      list(APPEND MK3_FOLDERS_MADE "${_mk3_path}")
      get_filename_component(_mk3_up "${_mk3_path}" DIRECTORY)
      if(_mk3_up STREQUAL _mk3_path)
        break()
      endif()
      set(_mk3_path "${_mk3_up}")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES MK3_FOLDERS_MADE)
]])
install(TARGETS mk3 RUNTIME DESTINATION games)
install(FILES ${MK3_BIN_LINK} DESTINATION bin)
# The data files only: never a FACE.DAT or a half-written file left there
# by a run with --data build/data.
install(DIRECTORY ${MK3_DATA_DIR}/ DESTINATION share/games/mk3
  FILES_MATCHING PATTERN "*.SPR" PATTERN "*.FNT")
# The menu entry starts the program by its full path under the prefix the
# install goes to, so that it starts from a menu whatever PATH the session
# has (~/.local/games and /usr/games are on few).
install(CODE "set(MK3_DESKTOP_IN \"${MK3_DESKTOP}\")
  set(MK3_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/install-time/mk3.desktop\")")
install(CODE [[
  get_filename_component(_mk3_exec "${CMAKE_INSTALL_PREFIX}/games/mk3" ABSOLUTE)
  # The desktop entry's quoting: a path of plain characters as it is, any
  # other in double quotes, with ", `, $ and \ escaped, then every \
  # doubled again for the entry's string and % written %%.
  if(NOT _mk3_exec MATCHES "^[A-Za-z0-9_./+,@:=-]+$")
    foreach(_mk3_char "\\" "\"" "`" "$")
      string(REPLACE "${_mk3_char}" "\\${_mk3_char}" _mk3_exec "${_mk3_exec}")
    endforeach()
    string(REPLACE "\\" "\\\\" _mk3_exec "${_mk3_exec}")
    set(_mk3_exec "\"${_mk3_exec}\"")
  endif()
  string(REPLACE "%" "%%" _mk3_exec "${_mk3_exec}")
  file(READ "${MK3_DESKTOP_IN}" _mk3_entry)
  if(NOT _mk3_entry MATCHES "\nExec=mk3\n")
    message(FATAL_ERROR "${MK3_DESKTOP_IN} has no line Exec=mk3 to put the installed path in")
  endif()
  string(REPLACE "\nExec=mk3\n" "\nExec=${_mk3_exec}\n" _mk3_entry "${_mk3_entry}")
  file(WRITE "${MK3_DESKTOP_OUT}" "${_mk3_entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${MK3_DESKTOP_OUT}")
]])
foreach(_size IN LISTS MK3_ICON_SIZES)
  install(FILES ${MK3_ICON_DIR}/mk3-${_size}.png
    DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME mk3.png)
endforeach()
install(FILES ${MK3_METAINFO} DESTINATION share/metainfo)
install(FILES ${MK3_MAN_PAGE} DESTINATION share/man/man6)
install(FILES ${MK3_MAN_PAGE_KO} DESTINATION share/man/ko/man6)
foreach(_lang IN LISTS MK3_LANGUAGES)
  install(FILES ${MK3_LOCALE_DIR}/${_lang}/LC_MESSAGES/mk3.mo DESTINATION share/locale/${_lang}/LC_MESSAGES)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/COPYING ${MK3_LINUX_DIR}/copyright DESTINATION share/doc/mk3)
# Last: the list of what this install put, for the uninstall target. CMake's
# own install_manifest.txt is written again by every install, the package
# target's too (which installs into a staging folder under _CPack_Packages,
# by DESTDIR, and lists the files as under /usr); this one is written only
# by an install that is not CPack's.
install(CODE [[
  if(NOT "$ENV{DESTDIR}/${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
    # The files, then the folders the install made, each with a / after it.
    set(_mk3_installed ${CMAKE_INSTALL_MANIFEST_FILES})
    foreach(_mk3_folder IN LISTS MK3_FOLDERS_MADE)
      list(APPEND _mk3_installed "${_mk3_folder}/")
    endforeach()
    list(JOIN _mk3_installed "\n" _mk3_installed)
    file(WRITE "${MK3_BINARY_DIR}/mk3-installed.txt" "${_mk3_installed}\n")
  endif()
]])

# cmake --build build --target uninstall: removes what the last install put.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMK3_INSTALLED=${CMAKE_BINARY_DIR}/mk3-installed.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# ---- the Debian package ----------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mk3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MK3_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "face-montage game for children, from the days of DOS")
# The summary is the first line of the description; CPack indents the rest
# and marks the empty line between the paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${MK3_NAME}, '${MK3_MOTTO}', is a 1990s DOS
face-montage program made again for Linux. On five boards you build a face
with the mouse: its outline, then the hair, the eyes, the nose and the
mouth. The finished face is shown as a shaded surface, the picked parts are
laid over it, and an afterword is typed out in Hangul.

It runs in a 640 x 480 window with 16 colours, in Korean and English.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(MK3_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MK3_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The folders of the package are everyone's to read, whatever the umask of
# whoever builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What Debian asks of a package beyond a plain install: the man page and a
# changelog compressed, as cmake/package_fixups.cmake does; the changelog
# is dated by the release.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_fixups.cmake)
set(CPACK_MK3_MAINTAINER "${MK3_MAINTAINER}")
set(CPACK_MK3_RELEASE_DATE "${MK3_RELEASE_DATE}")
# The same commit makes the same package, byte for byte: every time in it
# (the files', the archives') is SOURCE_DATE_EPOCH, which, unless the one
# who packages sets it, cmake/package_settings.cmake takes from the last
# commit, each time CPack runs.
set(CPACK_MK3_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_settings.cmake)
include(CPack)

# ---- tests -----------------------------------------------------------------

# The install into a temporary prefix, and the package (tests/install_test.py);
# the package is built and checked by the normal build only, as a sanitizer
# build's program is not one to ship.
if(MK3_TESTS)
  add_test(NAME install_into_a_prefix
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/install_test.py install
            --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR})
  set(_mk3_install_tests install_into_a_prefix)
  if(NOT MK3_SANITIZE)
    add_test(NAME debian_package
      COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/install_test.py package
              --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR})
    list(APPEND _mk3_install_tests debian_package)
  endif()
  # Both install from the build folder, which builds what is missing there:
  # never two at once.
  set_tests_properties(${_mk3_install_tests} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    RESOURCE_LOCK mk3_build_folder_install)
endif()
