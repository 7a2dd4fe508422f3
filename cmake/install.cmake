# Installing mk3 as a game of the system, and its Debian package:
#
#   cmake --install build --prefix P      P/games/mk3, P/share/games/mk3/...
#   cmake --build build --target package  mk3_VERSION_ARCH.deb
#
# Without --data the program finds its data files as ../share/games/mk3
# from its own folder, so the prefix can be moved anywhere.

set(MK3_LINUX_DIR ${CMAKE_SOURCE_DIR}/assets/linux)
set(MK3_HOMEPAGE "https://example.org/mk3" CACHE STRING "The project's home page, for the AppStream data")
set(MK3_SCREENSHOT_URL "${MK3_HOMEPAGE}/screenshot-board3.png" CACHE STRING "The AppStream screenshot's image")
# AppStream wants a reverse domain name as the component's id; the file
# keeps the plain name, as the desktop file does.
set(MK3_APPSTREAM_ID "org.example.mk3" CACHE STRING "The AppStream component id")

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

# The man page, its options from the program's own --help.
set(MK3_MAN_PAGE ${CMAKE_BINARY_DIR}/mk3.6)
add_custom_command(
  OUTPUT ${MK3_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DMK3=$<TARGET_FILE:mk3> -DPAGE_IN=${MK3_LINUX_DIR}/mk3.6.in -DPAGE_OUT=${MK3_MAN_PAGE}
          -DPROJECT_VERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
  DEPENDS mk3 ${MK3_LINUX_DIR}/mk3.6.in ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
  COMMENT "Writing the man page from mk3 --help"
  VERBATIM)

set(MK3_METAINFO ${CMAKE_BINARY_DIR}/mk3.metainfo.xml)
configure_file(${MK3_LINUX_DIR}/mk3.metainfo.xml.in ${MK3_METAINFO} @ONLY)

add_custom_target(desktop-files ALL DEPENDS ${_mk3_icons} ${MK3_MAN_PAGE})

# ---- what is installed where -----------------------------------------------

install(TARGETS mk3 RUNTIME DESTINATION games)
# The data files only: never a FACE.DAT or a half-written file left there
# by a run with --data build/data.
install(DIRECTORY ${MK3_DATA_DIR}/ DESTINATION share/games/mk3
  FILES_MATCHING PATTERN "*.SPR" PATTERN "*.FNT")
install(FILES ${MK3_LINUX_DIR}/mk3.desktop DESTINATION share/applications)
foreach(_size IN LISTS MK3_ICON_SIZES)
  install(FILES ${MK3_ICON_DIR}/mk3-${_size}.png
    DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME mk3.png)
endforeach()
install(FILES ${MK3_METAINFO} DESTINATION share/metainfo)
install(FILES ${MK3_MAN_PAGE} DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/COPYING ${MK3_LINUX_DIR}/copyright DESTINATION share/doc/mk3)

# ---- the Debian package ----------------------------------------------------

set(MK3_MAINTAINER "mk3 developers <mk3@example.org>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mk3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MK3_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "face-montage game for children, from the days of DOS")
# The summary is the first line of the description; CPack indents the rest
# and marks the empty line between the paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "MORAVINKA 3, 'Let's make our faces with me!', is a 1990s DOS
face-montage program made again for Linux. On five boards you build a face
with the mouse: its outline, then the hair, the eyes, the nose and the
mouth. The finished face is shown as a shaded surface, the picked parts are
laid over it, and an afterword is typed out in Hangul.

It runs in a 640 x 480 window with 16 colours, in Korean and English.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MK3_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The folders of the package are everyone's to read, whatever the umask of
# whoever builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What Debian asks of a package beyond a plain install: the man page and a
# changelog compressed, as cmake/package_fixups.cmake does.
set(MK3_CHANGELOG_DATE "" CACHE STRING "The changelog entry's date (RFC 2822); default: now, or SOURCE_DATE_EPOCH")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_fixups.cmake)
set(CPACK_MK3_MAINTAINER "${MK3_MAINTAINER}")
set(CPACK_MK3_CHANGELOG_DATE "${MK3_CHANGELOG_DATE}")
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
  set_tests_properties(${_mk3_install_tests} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
