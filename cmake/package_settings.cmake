# Read by CPack each time it runs (CPACK_PROJECT_CONFIG_FILE): the time
# that the package's files and archives carry, and who maintains it. CPack dates them by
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

# The maintainer: MK3_MAINTAINER when it was set at configure time, else
# worked out now, from what this packaging's environment says, in the order
# Debian's own tools take it (dch): DEBFULLNAME and DEBEMAIL (or NAME and
# EMAIL), else git's user.name and user.email, else the local user's name
# at this host.
if(CPACK_MK3_MAINTAINER STREQUAL "")
  set(_name "$ENV{DEBFULLNAME}")
  if(_name STREQUAL "")
    set(_name "$ENV{NAME}")
  endif()
  set(_email "$ENV{DEBEMAIL}")
  if(_email STREQUAL "")
    set(_email "$ENV{EMAIL}")
  endif()
  # DEBEMAIL may be "Name <address>" itself.
  if(_email MATCHES "^(.*[^ ]) *<([^<>]+)>$")
    if(_name STREQUAL "")
      set(_name "${CMAKE_MATCH_1}")
    endif()
    set(_email "${CMAKE_MATCH_2}")
  endif()
  find_package(Git QUIET)
  foreach(_field IN ITEMS name email)
    if("${_${_field}}" STREQUAL "" AND GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.${_field} WORKING_DIRECTORY "${CPACK_MK3_SOURCE_DIR}"
        OUTPUT_VARIABLE _${_field} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endforeach()
  if(_name STREQUAL "" OR _email STREQUAL "")
    execute_process(COMMAND id -un OUTPUT_VARIABLE _user OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_user STREQUAL "")
      set(_user "$ENV{USER}")
    endif()
    if(_name STREQUAL "")
      # The passwd entry's full name, before its first comma.
      execute_process(COMMAND getent passwd "${_user}" OUTPUT_VARIABLE _entry OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
      string(REPLACE ":" ";" _entry "${_entry}")
      list(LENGTH _entry _count)
      if(_count GREATER 4)
        list(GET _entry 4 _gecos)
        string(REGEX REPLACE ",.*" "" _name "${_gecos}")
      endif()
      if(_name STREQUAL "")
        set(_name "${_user}")
      endif()
    endif()
    if(_email STREQUAL "")
      # The mail name when the host has one, else its full host name.
      set(_host "")
      if(EXISTS /etc/mailname)
        file(STRINGS /etc/mailname _host LIMIT_COUNT 1)
      endif()
      if(_host STREQUAL "")
        execute_process(COMMAND hostname -f OUTPUT_VARIABLE _host OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      endif()
      if(_host STREQUAL "")
        cmake_host_system_information(RESULT _host QUERY FQDN)
      endif()
      set(_email "${_user}@${_host}")
    endif()
  endif()
  string(STRIP "${_name} <${_email}>" CPACK_MK3_MAINTAINER)
endif()
if(NOT CPACK_MK3_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "mk3: the Debian package's maintainer '${CPACK_MK3_MAINTAINER}' is not 'NAME <EMAIL>': "
    "configure with -DMK3_MAINTAINER='NAME <EMAIL>', or set DEBFULLNAME and DEBEMAIL")
endif()
set(CPACK_PACKAGE_CONTACT "${CPACK_MK3_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_MK3_MAINTAINER}")
