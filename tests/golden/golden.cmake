# The stored results of the replayed sessions in tests/golden/ are made by
# tests/golden/update_golden.py from the built program and data, only on purpose:
#
#   cmake --build build --target update-golden   regenerates tests/golden/
#                                                and draws the contact sheet
#   cmake --build build --target golden-sheet    only draws the sheet
#
# The sheet, every golden picture of every session, is build/golden-sheet.png.
set(MK3_GOLDEN_SHEET ${CMAKE_BINARY_DIR}/golden-sheet.png)
set(MK3_UPDATE_GOLDEN /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/update_golden.py
    --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR} --sheet ${MK3_GOLDEN_SHEET})

add_custom_target(update-golden
  COMMAND ${MK3_UPDATE_GOLDEN}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Regenerating tests/golden/ from tests/sessions/"
  USES_TERMINAL VERBATIM)
add_dependencies(update-golden mk3 data)

add_custom_target(golden-sheet
  COMMAND ${MK3_UPDATE_GOLDEN} --sheet-only
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Drawing every golden picture into ${MK3_GOLDEN_SHEET}"
  USES_TERMINAL VERBATIM)
