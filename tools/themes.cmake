# The ten theme pictures, drawn by tools/themes.py into <program>/theme.
set(theme_files)
foreach(n RANGE 1 10)
  list(APPEND theme_files ${MIRELO_PROGRAM_DIR}/theme/charming${n}.bmp)
endforeach()
add_custom_command(
  OUTPUT ${theme_files}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/themes.py ${MIRELO_PROGRAM_DIR}/theme
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/themes.py
  COMMENT "Theme pictures")
add_custom_target(mirelo_themes DEPENDS ${theme_files})
add_dependencies(mirelo_program_data mirelo_themes)
