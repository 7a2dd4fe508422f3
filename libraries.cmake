# The program's three libraries, shared by the main build and the fuzz
# build (tests/fuzz/CMakeLists.txt):
#
#   mk3_program  the program and the platform routines it calls; no
#                third-party library at all
#   mk3_host     the front end, the headless backend, the decorators, the
#                recorder and the frame composer; libpng privately
#   mk3_window   the SDL2 window (only with MK3_WITH_WINDOW); SDL2 privately
#
# Expects PNG::PNG or MK3_PNG_SOURCES (and PkgConfig::SDL2 for the window),
# MK3_SOURCE_DIR, MK3_VERSION, and MK3_CONSOLE_FONT_DIR, the folder of the
# generated console_font.h (made by tools/make_fonts; MK3_CONSOLE_FONT_TARGET, when
# set, is the target that makes it).

file(GLOB MK3_PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${MK3_SOURCE_DIR}/app/*.cpp
  ${MK3_SOURCE_DIR}/platform/*.cpp
  ${MK3_SOURCE_DIR}/palette/*.cpp
  ${MK3_SOURCE_DIR}/text/*.cpp
  ${MK3_SOURCE_DIR}/picture/*.cpp
  ${MK3_SOURCE_DIR}/scenes/*.cpp
  ${MK3_SOURCE_DIR}/face/*.cpp)
list(REMOVE_ITEM MK3_PROGRAM_SOURCES ${MK3_SOURCE_DIR}/app/main.cpp)

add_library(mk3_program STATIC ${MK3_PROGRAM_SOURCES})
target_include_directories(mk3_program PUBLIC ${MK3_SOURCE_DIR})
# The program's own files cannot use libpng or SDL even where their headers
# lie on the compiler's default path: the fence poisons their names.
target_compile_options(mk3_program PRIVATE -include ${MK3_SOURCE_DIR}/platform/third_party_fence.h)

# A build without libpng (the browser's) names its own writer in
# MK3_PNG_SOURCES.
if(NOT MK3_PNG_SOURCES)
  set(MK3_PNG_SOURCES ${MK3_SOURCE_DIR}/tools/png_io.cpp)
endif()
add_library(mk3_png STATIC ${MK3_PNG_SOURCES})
target_include_directories(mk3_png PUBLIC ${MK3_SOURCE_DIR})
if(TARGET PNG::PNG)
  target_link_libraries(mk3_png PRIVATE PNG::PNG)
endif()

# The demo session's text, built into the host.
set(MK3_DEMO_SESSION ${MK3_SOURCE_DIR}/assets/sessions/demo.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MK3_DEMO_SESSION})
file(READ ${MK3_DEMO_SESSION} MK3_DEMO_SESSION_TEXT)
set(MK3_HOST_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/host-generated)
file(CONFIGURE OUTPUT ${MK3_HOST_GENERATED_DIR}/demo_session.inc
  CONTENT "R\"mk3demo(\n@MK3_DEMO_SESSION_TEXT@)mk3demo\"\n" @ONLY)

file(GLOB MK3_HOST_SOURCES CONFIGURE_DEPENDS ${MK3_SOURCE_DIR}/host/*.cpp)
add_library(mk3_host STATIC ${MK3_HOST_SOURCES})
target_link_libraries(mk3_host PUBLIC mk3_program PRIVATE mk3_png)
target_include_directories(mk3_host PRIVATE ${MK3_CONSOLE_FONT_DIR} ${MK3_HOST_GENERATED_DIR})
target_compile_definitions(mk3_host PRIVATE MK3_VERSION="${MK3_VERSION}")
if(MK3_CONSOLE_FONT_TARGET)
  add_dependencies(mk3_host ${MK3_CONSOLE_FONT_TARGET})
endif()

if(MK3_WITH_WINDOW)
  file(GLOB MK3_WINDOW_SOURCES CONFIGURE_DEPENDS ${MK3_SOURCE_DIR}/host/window/*.cpp)
  add_library(mk3_window STATIC ${MK3_WINDOW_SOURCES})
  target_link_libraries(mk3_window PUBLIC mk3_host PRIVATE PkgConfig::SDL2)
  # On X the window asks the server for its real size (see DrawableSize).
  pkg_check_modules(X11 IMPORTED_TARGET x11)
  if(X11_FOUND)
    target_link_libraries(mk3_window PRIVATE PkgConfig::X11)
    target_compile_definitions(mk3_window PRIVATE MK3_WINDOW_X11)
  endif()
endif()
