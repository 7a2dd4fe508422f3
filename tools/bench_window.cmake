# bench_window: the window backend's costs beside the headless backend's
# (a benchmark, not a test; it needs a display, e.g. under xvfb-run).
add_executable(bench_window ${CMAKE_CURRENT_LIST_DIR}/bench_window.cpp)
target_link_libraries(bench_window PRIVATE mk3core)
target_compile_definitions(bench_window PRIVATE MK3_DATA_DIR="${MK3_DATA_DIR}")
set_target_properties(bench_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# bench_pacing: the window's period pacing scene by scene, at both speeds
# (also a benchmark; --model runs it headless on the virtual clock).
add_executable(bench_pacing ${CMAKE_CURRENT_LIST_DIR}/bench_pacing.cpp)
target_link_libraries(bench_pacing PRIVATE mk3core)
target_compile_definitions(bench_pacing PRIVATE MK3_DATA_DIR="${MK3_DATA_DIR}")
set_target_properties(bench_pacing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
