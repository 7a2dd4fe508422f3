# The browser build, configured with emcmake beside the native one (see
# web.sh): the page that plays the program, and its headless form for node.
# The same three libraries as the native build (libraries.cmake), without
# the window and with a PNG writer of its own instead of libpng.
#
# The data files and the console font header are made by the native build's
# tools, so MK3_NATIVE_BUILD names that build's folder.
set(MK3_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The native build whose data/ and generated/ are used")
set(MK3_WEB_DATA ${MK3_NATIVE_BUILD}/data)
if(NOT EXISTS ${MK3_WEB_DATA}/HAN1.FNT OR NOT EXISTS ${MK3_NATIVE_BUILD}/generated/console_font.h)
  message(FATAL_ERROR "${MK3_NATIVE_BUILD} holds no data files: build the native program first (./web.sh does)")
endif()
set(MK3_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# A run ends by an exception that the front end catches (EndProgram,
# FatalError); emscripten leaves C++ exceptions out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(MK3_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(MK3_VERSION ${PROJECT_VERSION})
set(MK3_WITH_WINDOW OFF)
set(MK3_CONSOLE_FONT_DIR ${MK3_NATIVE_BUILD}/generated)
set(MK3_PNG_SOURCES ${MK3_WEB_DIR}/png_io_stored.cpp ${MK3_WEB_DIR}/indexed_png.cpp)
include(${CMAKE_SOURCE_DIR}/libraries.cmake)

# em++ runs its JavaScript steps with node, which finds Debian's acorn only
# through NODE_PATH (web.sh sets it); the HTML minifier is not packaged.
set(MK3_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sMINIFY_HTML=0)

# The headless form for node: the native front end on the host's file
# system, no Asyncify (its fsync does not survive Asyncify under node).
add_executable(mk3_node ${MK3_WEB_DIR}/node_main.cpp)
target_link_libraries(mk3_node PRIVATE mk3_host)
target_link_options(mk3_node PRIVATE ${MK3_WEB_COMMON_LINK} -sNODERAWFS=1 -sENVIRONMENT=node
  # One file, so that node needs no flag to load the wasm beside it.
  -sSINGLE_FILE=1 --pre-js ${MK3_WEB_DIR}/node_stdio.js)
set_property(TARGET mk3_node APPEND PROPERTY LINK_DEPENDS ${MK3_WEB_DIR}/node_stdio.js)
set_target_properties(mk3_node PROPERTIES OUTPUT_NAME mk3-node SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
