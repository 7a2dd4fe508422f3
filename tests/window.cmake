# The window on a real X display: runs only where Xvfb and the X tools it
# drives are installed (Debian: xvfb, xdotool, x11-apps, x11-utils,
# imagemagick, python3-pil, openbox). Each test starts an X server of its
# own (Xvfb picks a free display), so that they can run side by side.
find_program(MK3_XVFB Xvfb)
find_program(MK3_XDOTOOL xdotool)
find_program(MK3_XWD xwd)
find_program(MK3_CONVERT convert)
find_program(MK3_FFMPEG ffmpeg)
find_program(MK3_FFPROBE ffprobe)
if(MK3_XVFB AND MK3_XDOTOOL AND MK3_XWD AND MK3_CONVERT AND EXISTS /usr/bin/python3)
  # The window test's cases in groups, a test each, side by side. Besides
  # the recording's fades (below), a group times only what it compares with
  # a run of its own (the opening against the fast-forward) or with a
  # margin of seconds. The groups are the script's own, asked of it here
  # and asked again whenever it changes, so that a group added to it runs.
  set(_window_test ${CMAKE_CURRENT_LIST_DIR}/window_test.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_window_test})
  execute_process(COMMAND /usr/bin/python3 ${_window_test} --list-groups
    OUTPUT_VARIABLE _window_groups ERROR_VARIABLE _window_error RESULT_VARIABLE _window_status)
  string(STRIP "${_window_groups}" _window_groups)
  string(REPLACE "\n" ";" _window_groups "${_window_groups}")
  if(NOT _window_status EQUAL 0 OR _window_groups STREQUAL "")
    # A script that cannot say its groups (a module missing, a mistake in
    # it) leaves a test that fails with its error, not a suite without it.
    message(WARNING "tests/window_test.py --list-groups failed, so the window test fails: ${_window_error}")
    add_test(NAME window_under_xvfb COMMAND /usr/bin/python3 ${_window_test} --list-groups)
    set_tests_properties(window_under_xvfb PROPERTIES LABELS window)
    set(_window_groups "")
  endif()
  # The record key's group decodes the recording with ffmpeg and ffprobe.
  if(NOT (MK3_FFMPEG AND MK3_FFPROBE) AND "recording" IN_LIST _window_groups)
    list(REMOVE_ITEM _window_groups recording)
    message(STATUS "ffmpeg or ffprobe not found: the test window_under_xvfb_recording is left out")
  endif()
  foreach(group IN LISTS _window_groups)
    add_test(NAME window_under_xvfb_${group}
      COMMAND /usr/bin/python3 ${_window_test} --xvfb 1400x1100
        --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR} --link-maker $<TARGET_FILE:share_link_maker>
        --only ${group})
    # The display libraries (libdbus, the X and GL drivers SDL loads) keep
    # allocations to the end of the process; in a sanitizer build those
    # would count as our leaks. The program's own code is leak-checked by
    # every headless test.
    set_tests_properties(window_under_xvfb_${group} PROPERTIES TIMEOUT 400 LABELS window
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
  # The fades while recording are held to 1 % of a run without recording
  # made just after: a fair comparison only while nothing else that times
  # what it sees starts or stops between the two (mk3_timed, as the
  # pacing's and the browser's timed tests).
  if(TEST window_under_xvfb_recording)
    set_tests_properties(window_under_xvfb_recording PROPERTIES RESOURCE_LOCK mk3_timed)
  endif()
else()
  message(STATUS "Xvfb, xdotool, xwd or convert not found: the window test is left out")
endif()

# The window's period pacing: board 1's closing picture condensing in its
# passes at --speed original, never caught half-way at --speed unpaced, and
# the demo's arrow on its scripted pointer.
if(MK3_XVFB AND MK3_XDOTOOL AND EXISTS /usr/bin/python3)
  set(MK3_PACING_TEST_ARGS "")
  if(MK3_SANITIZE)
    list(APPEND MK3_PACING_TEST_ARGS --sanitized)
  endif()
  add_test(NAME window_pacing_under_xvfb
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_pacing_test.py --xvfb 1280x1024
      --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR} ${MK3_PACING_TEST_ARGS})
  # It counts how many screenshots catch the dissolve half-way, which is
  # only as fair as the CPU it gets.
  set_tests_properties(window_pacing_under_xvfb PROPERTIES TIMEOUT 300 LABELS window RESOURCE_LOCK mk3_timed
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
