# The textbooks and the start help text: UTF-8 in data/, GBK in the program directory.
find_program(MIRELO_CONTENT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(content_tool ${CMAKE_SOURCE_DIR}/tools/make_content.py)
file(MAKE_DIRECTORY ${MIRELO_PROGRAM_DIR}/book)

set(content_outputs)
file(GLOB content_books CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/book/*.txt)
foreach(src ${content_books})
  get_filename_component(name ${src} NAME)
  set(out ${MIRELO_PROGRAM_DIR}/book/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${MIRELO_CONTENT_PYTHON} ${content_tool} book ${src} ${out}
    DEPENDS ${src} ${content_tool}
    COMMENT "Textbook ${name}")
  list(APPEND content_outputs ${out})
endforeach()

set(help_src "${CMAKE_SOURCE_DIR}/data/首页帮助.txt")
set(help_out "${MIRELO_PROGRAM_DIR}/首页帮助.txt")
add_custom_command(OUTPUT ${help_out}
  COMMAND ${MIRELO_CONTENT_PYTHON} ${content_tool} text ${help_src} ${help_out}
  DEPENDS ${help_src} ${content_tool}
  COMMENT "Start help text")
list(APPEND content_outputs ${help_out})

add_custom_target(mirelo_content_data DEPENDS ${content_outputs})
add_dependencies(mirelo_program_data mirelo_content_data)
