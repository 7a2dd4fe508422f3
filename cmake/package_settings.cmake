# Read by CPack each time it runs (CPACK_PROJECT_CONFIG_FILE): the time
# that the package's files and archives carry. CPack dates them by
# SOURCE_DATE_EPOCH when it is set; when the one who packages has not set
# it, it is the time of the last commit, so that the same commit makes the
# same package, byte for byte, on any day.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_package(Git QUIET)
  set(_epoch "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY "${CPACK_MK3_SOURCE_DIR}"
      OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT _epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "mk3: no git history in ${CPACK_MK3_SOURCE_DIR} to date the package by: "
      "set SOURCE_DATE_EPOCH (seconds since 1970) to the time of the release")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
endif()

if(CPACK_PACKAGE_CONTACT STREQUAL "")
  message(FATAL_ERROR "mk3: the Debian package needs a maintainer: configure with "
    "-DMK3_MAINTAINER='NAME <EMAIL>' (or set DEBFULLNAME and DEBEMAIL, or git's user.name and user.email)")
endif()
