# Writes the man page PAGE_OUT from the written page PAGE_IN, putting in place of
# @MK3_PAGE_OPTIONS@ the options that `MK3 --help` lists, in place of
# @MK3_PAGE_KEYS@ the window's keys it lists and in place of
# @MK3_PAGE_EXIT_STATUS@ its exit statuses, so that the page and the program
# never disagree; @MK3_PAGE_NAME@ and @MK3_PAGE_MOTTO@ are the program's
# name and motto (cmake/title.cmake).
#
#   cmake -DMK3=build/mk3 -DPAGE_IN=assets/linux/mk3.6.in -DPAGE_OUT=build/mk3.6
#         -DPROJECT_VERSION=0.1.0 -DPAGE_DATE=2026-12-21 "-DMK3_NAME=..." "-DMK3_MOTTO=..."
#         -P cmake/make_manpage.cmake
#
# PAGE_DATE is the release's date, so that the page is the same whenever
# it is made.
#
# With PAGE_LOCALE (ko_KR.UTF-8, say) the help is the program's in that
# language, and KEYS_HEADING and STATUS_HEADING are its headings of the
# keys and the exit statuses (by default the English ones).
#
# A help line is "  [-X, ]--NAME [ARGUMENT]", padded to a column, then its
# text; a text too long for 80 columns goes on in lines of three blanks or
# more, which are joined to it here.

foreach(_var MK3 PAGE_IN PAGE_OUT PROJECT_VERSION PAGE_DATE MK3_NAME MK3_MOTTO)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "make_manpage: ${_var} is not set")
  endif()
endforeach()

if(NOT DEFINED PAGE_LOCALE)
  set(PAGE_LOCALE C)
endif()
if(NOT DEFINED KEYS_HEADING)
  set(KEYS_HEADING "Keys in the window:")
endif()
if(NOT DEFINED STATUS_HEADING)
  set(STATUS_HEADING "Exit status:")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
                        LANG=${PAGE_LOCALE} ${MK3} --help
  OUTPUT_VARIABLE _help RESULT_VARIABLE _status ERROR_VARIABLE _err)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "make_manpage: '${MK3} --help' failed (${_status}): ${_err}")
endif()

# roff: a backslash is written \e, a minus \-; a line may not start with a
# dot or an apostrophe.
function(_mk3_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" _help "${_help}")
string(REPLACE "\n" ";" _broken "${_help}")
set(_lines "")
set(_held "")
foreach(_line IN LISTS _broken)
  if(_held MATCHES "^  [^ ]" AND _line MATCHES "^   +([^ ].*)$")
    string(APPEND _held " ${CMAKE_MATCH_1}")
    continue()
  endif()
  string(REPLACE ";" "\\;" _held "${_held}")
  list(APPEND _lines "${_held}")
  set(_held "${_line}")
endforeach()
string(REPLACE ";" "\\;" _held "${_held}")
list(APPEND _lines "${_held}")
set(_options "")
set(_keys "")
set(_statuses "")
set(_count 0)
set(_in_keys FALSE)
set(_in_statuses FALSE)
foreach(_line IN LISTS _lines)
  # The exit statuses: "  STATUS", blanks, then what it means.
  if(_line STREQUAL "${STATUS_HEADING}")
    set(_in_statuses TRUE)
    continue()
  elseif(_in_statuses AND _line MATCHES "^  ([0-9]+) +([^ ].*)$")
    _mk3_roff("${CMAKE_MATCH_2}" _text)
    string(APPEND _statuses ".TP\n.B ${CMAKE_MATCH_1}\n${_text}\n")
    continue()
  endif()
  set(_in_statuses FALSE)
  # The window's keys: "  KEYS" (one character or more), two blanks or
  # more, then what they do.
  if(_line STREQUAL "${KEYS_HEADING}")
    set(_in_keys TRUE)
    continue()
  elseif(_in_keys AND _line MATCHES "^  ([^ ]|[^ ].*[^ ])   *([^ ].*)$")
    _mk3_roff("${CMAKE_MATCH_1}" _key)
    _mk3_roff("${CMAKE_MATCH_2}" _text)
    string(APPEND _keys ".TP\n.B ${_key}\n${_text}\n")
    continue()
  endif()
  set(_in_keys FALSE)
  if(NOT _line MATCHES "^  ((-[a-z], )?--[a-z-]+)( ([^ ]+))? +(.+)$")
    continue()
  endif()
  set(_name "${CMAKE_MATCH_1}")
  set(_argument "${CMAKE_MATCH_4}")
  set(_text "${CMAKE_MATCH_5}")
  _mk3_roff("${_name}" _name)
  _mk3_roff("${_text}" _text)
  string(APPEND _options ".TP\n")
  if(_argument STREQUAL "")
    string(APPEND _options ".B ${_name}\n")
  else()
    _mk3_roff("${_argument}" _argument)
    string(APPEND _options ".BI \"${_name} \" \"${_argument}\"\n")
  endif()
  string(APPEND _options "${_text}\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "make_manpage: '${MK3} --help' lists no options")
endif()
if(_keys STREQUAL "")
  message(FATAL_ERROR "make_manpage: '${MK3} --help' lists no keys under '${KEYS_HEADING}'")
endif()
if(_statuses STREQUAL "")
  message(FATAL_ERROR "make_manpage: '${MK3} --help' lists no exit statuses")
endif()
string(REGEX REPLACE "\n$" "" MK3_PAGE_OPTIONS "${_options}")
string(REGEX REPLACE "\n$" "" MK3_PAGE_KEYS "${_keys}")
string(REGEX REPLACE "\n$" "" MK3_PAGE_EXIT_STATUS "${_statuses}")

set(MK3_PAGE_DATE "${PAGE_DATE}")
_mk3_roff("${MK3_NAME}" MK3_PAGE_NAME)
_mk3_roff("${MK3_MOTTO}" MK3_PAGE_MOTTO)
configure_file(${PAGE_IN} ${PAGE_OUT} @ONLY)
