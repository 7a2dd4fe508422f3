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

# The page. The data files go in as they are in the native build, less any
# FACE.DAT a native run left there.
set(MK3_WEB_STAGED_DATA ${CMAKE_BINARY_DIR}/staged-data)
file(GLOB MK3_WEB_DATA_FILES CONFIGURE_DEPENDS ${MK3_WEB_DATA}/*)
list(FILTER MK3_WEB_DATA_FILES EXCLUDE REGEX "/FACE\\.DAT$")
add_custom_command(OUTPUT ${MK3_WEB_STAGED_DATA}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${MK3_WEB_STAGED_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MK3_WEB_STAGED_DATA}
  COMMAND ${CMAKE_COMMAND} -E copy ${MK3_WEB_DATA_FILES} ${MK3_WEB_STAGED_DATA}
  COMMAND ${CMAKE_COMMAND} -E touch ${MK3_WEB_STAGED_DATA}/.stamp
  DEPENDS ${MK3_WEB_DATA_FILES}
  COMMENT "Staging the data files for the page"
  VERBATIM)
add_custom_target(web_data DEPENDS ${MK3_WEB_STAGED_DATA}/.stamp)

# The page's display, beside the host as the window is in the native build.
add_library(mk3_web_display STATIC ${MK3_WEB_DIR}/web_backend.cpp)
target_link_libraries(mk3_web_display PUBLIC mk3_host)

# Asyncify lets the program's pauses return to the browser; the saved
# folder is IndexedDB's. The page's script and style are in shell.html.
set(MK3_PAGE_LINK ${MK3_WEB_COMMON_LINK} -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -lidbfs.js
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_mk3_screenshot"
  --shell-file ${MK3_WEB_DIR}/shell.html)

# One self-contained file that works opened from disk.
add_executable(mk3_page ${MK3_WEB_DIR}/page_main.cpp)
target_link_libraries(mk3_page PRIVATE mk3_web_display)
target_link_options(mk3_page PRIVATE ${MK3_PAGE_LINK} -sSINGLE_FILE=1
  --embed-file ${MK3_WEB_STAGED_DATA}@/data --exclude-file ${MK3_WEB_STAGED_DATA}/.stamp)
set_target_properties(mk3_page PROPERTIES OUTPUT_NAME mk3 SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${MK3_WEB_DIR}/shell.html;${MK3_WEB_STAGED_DATA}/.stamp")
add_dependencies(mk3_page web_data)

# The form for a web site: index.html, index.js, index.wasm, index.data.
add_executable(mk3_site ${MK3_WEB_DIR}/page_main.cpp)
target_link_libraries(mk3_site PRIVATE mk3_web_display)
target_link_options(mk3_site PRIVATE ${MK3_PAGE_LINK}
  --preload-file ${MK3_WEB_STAGED_DATA}@/data --exclude-file ${MK3_WEB_STAGED_DATA}/.stamp)
set_target_properties(mk3_site PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS "${MK3_WEB_DIR}/shell.html;${MK3_WEB_STAGED_DATA}/.stamp")
add_dependencies(mk3_site web_data)
