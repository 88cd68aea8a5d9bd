# Until the stroke font is built, "楷体_GB2312" is an alias of AR PL UKai.
file(MAKE_DIRECTORY ${MIRELO_PROGRAM_DIR}/fonts)
add_custom_command(
  OUTPUT ${MIRELO_PROGRAM_DIR}/fonts/kai-alias.conf
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/kai-fallback-alias.conf
          ${MIRELO_PROGRAM_DIR}/fonts/kai-alias.conf
  DEPENDS ${CMAKE_SOURCE_DIR}/data/kai-fallback-alias.conf)
add_custom_target(mirelo_fonts DEPENDS ${MIRELO_PROGRAM_DIR}/fonts/kai-alias.conf)
add_dependencies(mirelo_program_data mirelo_fonts)
