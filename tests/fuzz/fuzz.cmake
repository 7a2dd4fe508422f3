# The fuzz targets and their bounded runs in CTest. Included from the test
# suite's CMakeLists.txt; the targets are built by clang in a build of their
# own (tests/fuzz/CMakeLists.txt) under ${CMAKE_BINARY_DIR}/fuzz. Without
# clang and its fuzzer runtime the runs are reported as skipped.
include(ExternalProject)

option(MK3_FUZZ "Build the fuzz targets when clang and libFuzzer are there" ON)
set(MK3_FUZZ_SECONDS 45 CACHE STRING "How long CTest runs each fuzz target")

set(MK3_FUZZ_TARGETS block_file picture text_items fonts mouse_script share_link settings_file)
set(MK3_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(MK3_FUZZ_PROGRAM_DIR ${MK3_FUZZ_DIR}/../.. ABSOLUTE)
set(MK3_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)

set(MK3_FUZZ_MISSING "")
if(NOT MK3_FUZZ)
  set(MK3_FUZZ_MISSING "MK3_FUZZ is off")
else()
  find_program(MK3_FUZZ_CLANGXX NAMES clang++ clang++-14)
  if(NOT MK3_FUZZ_CLANGXX)
    set(MK3_FUZZ_MISSING "no clang++ (Debian package clang)")
  else()
    # The fuzzer and sanitizer runtimes come in a package of their own;
    # a trial link tells whether they are there.
    set(probe_dir ${CMAKE_BINARY_DIR}/fuzz-probe)
    file(MAKE_DIRECTORY ${probe_dir})
    file(WRITE ${probe_dir}/probe.cpp
      "#include <cstddef>\n#include <cstdint>\n"
      "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(
      COMMAND ${MK3_FUZZ_CLANGXX} -fsanitize=fuzzer,address,undefined probe.cpp -o probe
      WORKING_DIRECTORY ${probe_dir}
      RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(NOT probe_result EQUAL 0)
      set(MK3_FUZZ_MISSING "clang++ cannot link libFuzzer with the sanitizers (Debian package libclang-rt-14-dev)")
    endif()
  endif()
endif()

if(MK3_FUZZ_MISSING)
  message(STATUS "Fuzz targets not built: ${MK3_FUZZ_MISSING}; their tests are skipped")
  foreach(target ${MK3_FUZZ_TARGETS})
    add_test(NAME fuzz_${target}
      COMMAND ${CMAKE_COMMAND} -E echo "fuzz_${target} skipped: ${MK3_FUZZ_MISSING}")
    # The echo succeeds; asking for its output as the skip sign makes CTest
    # report the test as skipped rather than passed.
    set_tests_properties(fuzz_${target} PROPERTIES
      SKIP_REGULAR_EXPRESSION "skipped:" LABELS fuzz)
  endforeach()
  return()
endif()

ExternalProject_Add(mk3_fuzz
  SOURCE_DIR ${MK3_FUZZ_DIR}
  BINARY_DIR ${MK3_FUZZ_BINARY_DIR}
  CMAKE_ARGS
    -DCMAKE_CXX_COMPILER=${MK3_FUZZ_CLANGXX}
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DMK3_SOURCE_DIR=${MK3_FUZZ_PROGRAM_DIR}
    -DMK3_CONSOLE_FONT_DIR=${MK3_CONSOLE_FONT_DIR}
  DEPENDS fonts
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL OFF)

foreach(target ${MK3_FUZZ_TARGETS})
  # New inputs the fuzzer finds go to a scratch corpus in the build tree;
  # the committed seeds are only read.
  set(scratch ${MK3_FUZZ_BINARY_DIR}/corpus/${target})
  set(artifacts ${MK3_FUZZ_BINARY_DIR}/artifacts/${target})
  file(MAKE_DIRECTORY ${scratch} ${artifacts})
  add_test(NAME fuzz_${target}
    COMMAND ${MK3_FUZZ_BINARY_DIR}/fuzz_${target}
      -max_total_time=${MK3_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix=${artifacts}/
      ${scratch} ${MK3_FUZZ_DIR}/corpus/${target})
  math(EXPR limit "${MK3_FUZZ_SECONDS} + 120")
  set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT ${limit} LABELS fuzz)
endforeach()
