# The program's and the host's libraries, shared by the native build, the
# fuzz build (tests/fuzz/CMakeLists.txt) and the browser build:
#
#   mk3_add_libraries(CONSOLE_FONT_DIR <dir> [CONSOLE_FONT_TARGET <target>]
#                     [VERSION <version>])
#
# CONSOLE_FONT_DIR is the folder of the generated console_font.h that the
# frame composer draws the text screen with (made by tools/buildtime's font
# tool; CONSOLE_FONT_TARGET, when given, is the target that makes it).
#
# Each folder of the tree is a library of its own, in its own
# CMakeLists.txt, linking only the layers it may use; the map of the
# folders and their libraries is in docs/architecture.md. The window
# (host/window/) and the page (host/web/) are added by their own builds.
# tests/include_rules.py checks that the #includes keep to these layers.

include(${CMAKE_CURRENT_LIST_DIR}/title.cmake)

# A library of the program: its sources, the layers it links, and the fence
# that poisons third-party names in it.
function(mk3_program_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${MK3_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  # The program's own files cannot use libpng or SDL even where their
  # headers lie on the compiler's default path.
  target_compile_options(${name} PRIVATE -include ${MK3_SOURCE_DIR}/platform/third_party_fence.h)
endfunction()

function(mk3_add_libraries)
  cmake_parse_arguments(ARG "" "CONSOLE_FONT_DIR;CONSOLE_FONT_TARGET;VERSION" "" ${ARGN})
  if(NOT ARG_CONSOLE_FONT_DIR)
    message(FATAL_ERROR "mk3_add_libraries: CONSOLE_FONT_DIR is required")
  endif()
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  get_filename_component(MK3_SOURCE_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(bin ${CMAKE_BINARY_DIR}/layers)
  foreach(folder platform picture palette text scenes face app host/png host)
    add_subdirectory(${MK3_SOURCE_DIR}/${folder} ${bin}/${folder})
  endforeach()
  target_include_directories(mk3_display PRIVATE ${ARG_CONSOLE_FONT_DIR})
  target_compile_definitions(mk3_front PRIVATE MK3_VERSION="${ARG_VERSION}" MK3_TITLE="${MK3_TITLE}")
  if(ARG_CONSOLE_FONT_TARGET)
    add_dependencies(mk3_display ${ARG_CONSOLE_FONT_TARGET})
  endif()
endfunction()
