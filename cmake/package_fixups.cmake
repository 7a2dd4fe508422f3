# Run by CPack between the install into its staging folder and the packing
# (CPACK_PRE_BUILD_SCRIPTS): what a Debian package needs beyond what
# `cmake --install` puts in a prefix. The man page is compressed, and the
# package gets the changelog every Debian package carries, both with gzip -9n
# so that the package does not change with the time it was built.

set(_root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${_root}/games/mk3")
  message(FATAL_ERROR "package_fixups: no ${_root}/games/mk3 in the staging folder")
endif()

set(_doc "${_root}/share/doc/mk3")
if(CPACK_MK3_CHANGELOG_DATE)
  set(_date "${CPACK_MK3_CHANGELOG_DATE}")
else()
  string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE "${_doc}/changelog"
  "mk3 (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_MK3_MAINTAINER}  ${_date}\n")

foreach(_file "${_root}/share/man/man6/mk3.6" "${_doc}/changelog")
  file(REMOVE "${_file}.gz")
  execute_process(COMMAND gzip -9n "${_file}" RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "package_fixups: gzip ${_file} failed")
  endif()
endforeach()
