# The stored results of the replayed sessions in tests/golden/ are remade
# by the replay test itself (MK3_UPDATE_GOLDEN=1), only on purpose:
#
#   cmake --build build --target update-golden   remakes tests/golden/
#                                                and draws the contact sheet
#   cmake --build build --target golden-sheet    only draws the sheet
#
# The sheet, every golden picture of every session, is build/golden-sheet.png.
set(MK3_GOLDEN_SHEET ${CMAKE_BINARY_DIR}/golden-sheet.png)
set(MK3_GOLDEN_SHEET_COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/contact_sheet.py ${MK3_GOLDEN_SHEET})

add_custom_target(update-golden
  COMMAND ${CMAKE_COMMAND} -E env MK3_UPDATE_GOLDEN=1 $<TARGET_FILE:mk3_tests> --gtest_filter=Sessions/Replay.*
  COMMAND ${MK3_GOLDEN_SHEET_COMMAND}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Remaking tests/golden/ from the replayed sessions"
  USES_TERMINAL VERBATIM)
add_dependencies(update-golden mk3_tests mk3 data)

add_custom_target(golden-sheet
  COMMAND ${MK3_GOLDEN_SHEET_COMMAND}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Drawing every golden picture into ${MK3_GOLDEN_SHEET}"
  USES_TERMINAL VERBATIM)
