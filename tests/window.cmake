# The window on a real X display: runs only where xvfb-run and the X tools
# it drives are installed (Debian: xvfb, xauth, xdotool, x11-apps,
# x11-utils, imagemagick, python3-pil, openbox).
find_program(MK3_XVFB_RUN xvfb-run)
find_program(MK3_XDOTOOL xdotool)
find_program(MK3_XWD xwd)
find_program(MK3_CONVERT convert)
if(MK3_XVFB_RUN AND MK3_XDOTOOL AND MK3_XWD AND MK3_CONVERT AND EXISTS /usr/bin/python3)
  add_test(NAME window_under_xvfb
    COMMAND ${MK3_XVFB_RUN} -a -s "-screen 0 1400x1100x24"
      /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_test.py
      --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR})
  # The display libraries (libdbus, the X and GL drivers SDL loads) keep
  # allocations to the end of the process; in a sanitizer build those would
  # count as our leaks. The program's own code is leak-checked by every
  # headless test.
  # The test times real clicks against the running program, so it runs
  # alone rather than beside the fuzzers and the other window test.
  set_tests_properties(window_under_xvfb PROPERTIES TIMEOUT 700 RUN_SERIAL TRUE
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
else()
  message(STATUS "xvfb-run, xdotool, xwd or convert not found: the window test is left out")
endif()

# The window's period pacing: board 1's closing picture condensing in its
# passes at --speed original, never caught half-way at --speed instant, and
# the demo's arrow on its scripted pointer.
if(MK3_XVFB_RUN AND MK3_XDOTOOL AND EXISTS /usr/bin/python3)
  set(MK3_PACING_TEST_ARGS "")
  if(MK3_SANITIZE)
    list(APPEND MK3_PACING_TEST_ARGS --sanitized)
  endif()
  add_test(NAME window_pacing_under_xvfb
    COMMAND ${MK3_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
      /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_pacing_test.py
      --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR} ${MK3_PACING_TEST_ARGS})
  set_tests_properties(window_pacing_under_xvfb PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
