# The program directory's own help page, opened in the system browser by "帮助" when no web
# host is set: the start help text and more, from a template.
find_program(MIRELO_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(web_help_tool ${CMAKE_SOURCE_DIR}/tools/make_help_page.py)
set(web_help_text "${CMAKE_SOURCE_DIR}/data/首页帮助.txt")
set(web_help_template ${CMAKE_SOURCE_DIR}/data/help.html.in)
set(web_help_out ${MIRELO_PROGRAM_DIR}/help.html)
add_custom_command(OUTPUT ${web_help_out}
  COMMAND ${MIRELO_WEB_PYTHON} ${web_help_tool} ${web_help_text} ${web_help_template} ${web_help_out}
  DEPENDS ${web_help_tool} ${web_help_text} ${web_help_template}
  COMMENT "Help page")
add_custom_target(mirelo_help_page DEPENDS ${web_help_out})
add_dependencies(mirelo_program_data mirelo_help_page)
