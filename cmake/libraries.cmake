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
# CMakeLists.txt, linking only the layers it may use:
#
#   mk3_platform   platform/     the routines the program calls, the built-in
#                                data and the periodic event; nothing else
#   mk3_picture    picture/      over the platform
#   mk3_palette    palette/      the palettes and fades, over the platform
#   mk3_text       text/         the fonts and text, over the platform
#   mk3_scenes     scenes/       the opening and closing scenes
#   mk3_face       face/         the boards, the indicators, the reveal and
#                                the finale
#   mk3_program    app/          the start-up sequence over all of them
#   mk3_png        host/png/     PNG files (libpng, or stored blocks in the
#                                browser build)
#   mk3_ending     host/ending/  exit statuses, end signals, outputs lost
#   mk3_display    host/display/ the frame and its layout, what displays share
#   mk3_backends   host/backends/ the headless backend and the decorators
#   mk3_capture    host/capture/ trace, snapshots, recordings (GIF by our
#                                own writer, videos by FFmpeg's), the face
#                                picture
#   mk3_front      host/front/   the front end: options, run files, the
#                                backend stack; over the platform only
#
# The window (host/window/) and the page (host/web/) are added by their own
# builds. tests/include_rules.py checks that the #includes keep to these
# layers.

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
  target_compile_definitions(mk3_front PRIVATE MK3_VERSION="${ARG_VERSION}")
  if(ARG_CONSOLE_FONT_TARGET)
    add_dependencies(mk3_display ${ARG_CONSOLE_FONT_TARGET})
  endif()
endfunction()
