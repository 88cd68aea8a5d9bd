# The three animated cursors of the program directory, drawn by make_cursors.py.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(mirelo_cursor_files ${MIRELO_PROGRAM_DIR}/cur/normal.ani ${MIRELO_PROGRAM_DIR}/cur/move.ani
    ${MIRELO_PROGRAM_DIR}/cur/on.ani)
add_custom_command(
  OUTPUT ${mirelo_cursor_files}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/make_cursors.py
          ${MIRELO_PROGRAM_DIR}/cur
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make_cursors.py ${CMAKE_CURRENT_SOURCE_DIR}/pixelart.py
  COMMENT "Animated cursors")
add_custom_target(mirelo_cursors DEPENDS ${mirelo_cursor_files})
add_dependencies(mirelo_program_data mirelo_cursors)
