# Run by CPack between the install into its staging folder and the packing
# (CPACK_PRE_BUILD_SCRIPTS): what a Debian package needs beyond what
# `cmake --install` puts in a prefix. The man page is compressed, and the
# package gets the changelog every Debian package carries, both with gzip -9n
# so that the package does not change with the time it was built (gzip -n
# keeps no name and no time).

set(_root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${_root}/games/mk3")
  message(FATAL_ERROR "package_fixups: no ${_root}/games/mk3 in the staging folder")
endif()

# A Debian game lives in /usr/games alone, which every login's PATH holds
# there: the bin/mk3 link of a prefix install stays out.
file(REMOVE "${_root}/bin/mk3")
file(GLOB _rest "${_root}/bin/*")
if(NOT _rest)
  file(REMOVE_RECURSE "${_root}/bin")
endif()

set(_doc "${_root}/share/doc/mk3")
# The changelog's entry is dated by the release (the date beside the
# version in the AppStream data), in the form Debian's changelogs use.
if(NOT CPACK_MK3_RELEASE_DATE MATCHES "^([0-9]+)-([0-9]+)-([0-9]+)$")
  message(FATAL_ERROR "package_fixups: the release date '${CPACK_MK3_RELEASE_DATE}' is not YYYY-MM-DD")
endif()
# Its day as seconds since 1970 (days from the civil date, the proleptic
# Gregorian calendar), for string(TIMESTAMP) to name the weekday.
math(EXPR _y "${CMAKE_MATCH_1}")
math(EXPR _m "${CMAKE_MATCH_2}")
math(EXPR _d "${CMAKE_MATCH_3}")
if(_m LESS_EQUAL 2)
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _era "${_y} / 400")
math(EXPR _yoe "${_y} - ${_era} * 400")
math(EXPR _mp "(${_m} + 9) % 12")
math(EXPR _doy "(153 * ${_mp} + 2) / 5 + ${_d} - 1")
math(EXPR _doe "${_yoe} * 365 + ${_yoe} / 4 - ${_yoe} / 100 + ${_doy}")
math(EXPR _seconds "(${_era} * 146097 + ${_doe} - 719468) * 86400")
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${_seconds})
string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")
file(WRITE "${_doc}/changelog"
  "mk3 (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_MK3_MAINTAINER}  ${_date}\n")

foreach(_file "${_root}/share/man/man6/mk3.6" "${_root}/share/man/ko/man6/mk3.6" "${_doc}/changelog")
  file(REMOVE "${_file}.gz")
  execute_process(COMMAND gzip -9n "${_file}" RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "package_fixups: gzip ${_file} failed")
  endif()
endforeach()
