# The textbooks and the start help text: UTF-8 in data/, GBK in the program directory.
find_program(MIRELO_CONTENT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(content_tool ${CMAKE_SOURCE_DIR}/tools/make_content.py)
file(MAKE_DIRECTORY ${MIRELO_PROGRAM_DIR}/book)

# Two kinds of textbook: data/book/*.txt are written as program lessons already;
# data/textbooks/*.tsv are the textbooks' own 写字表 with their lesson names, cut into
# program lessons here (the file name is the title the chooser shows), each with its lesson
# index beside it (<name>.idx: lesson titles and the reading each lesson teaches).
set(content_readings ${CMAKE_SOURCE_DIR}/data/lesson-readings.tsv)
set(content_outputs)
set(content_book_names)
file(GLOB content_books CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/book/*.txt)
file(GLOB content_textbooks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/textbooks/*.tsv)
foreach(src ${content_books} ${content_textbooks})
  get_filename_component(name ${src} NAME_WLE)
  get_filename_component(ext ${src} LAST_EXT)
  set(out ${MIRELO_PROGRAM_DIR}/book/${name}.txt)
  if(ext STREQUAL ".tsv")
    set(idx ${MIRELO_PROGRAM_DIR}/book/${name}.idx)
    add_custom_command(OUTPUT ${out} ${idx}
      COMMAND ${MIRELO_CONTENT_PYTHON} ${content_tool} textbook ${src} ${out} ${content_readings}
      DEPENDS ${src} ${content_tool} ${content_readings}
      COMMENT "Textbook ${name}")
    list(APPEND content_outputs ${idx})
    list(APPEND content_book_names ${name}.idx)
  else()
    add_custom_command(OUTPUT ${out}
      COMMAND ${MIRELO_CONTENT_PYTHON} ${content_tool} book ${src} ${out}
      DEPENDS ${src} ${content_tool}
      COMMENT "Textbook ${name}")
  endif()
  list(APPEND content_outputs ${out})
  list(APPEND content_book_names ${name}.txt)
endforeach()
# A textbook dropped or renamed in data/ must not linger in the chooser of an old build tree.
file(GLOB content_present RELATIVE ${MIRELO_PROGRAM_DIR}/book ${MIRELO_PROGRAM_DIR}/book/*.txt
     ${MIRELO_PROGRAM_DIR}/book/*.idx)
foreach(name ${content_present})
  if(NOT name IN_LIST content_book_names)
    file(REMOVE ${MIRELO_PROGRAM_DIR}/book/${name})
  endif()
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

# Every character of every book must have a glyph, a writing order and a reviewed main reading,
# every lesson of a textbook a title and each of its characters with several readings a
# reviewed lesson reading; the build stops here otherwise. The pinyin dictionary is built in res/, the rest in chardata.
set(book_check_stamp ${CMAKE_BINARY_DIR}/chardata/books-checked.stamp)
add_custom_command(OUTPUT ${book_check_stamp}
  COMMAND ${MIRELO_CONTENT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/chardata/check_books.py
          ${MIRELO_PROGRAM_DIR}/book ${chardata_fonts}/MireloStrokeKai.ttf
          ${chardata_dir}/stroke-order.tsv ${CMAKE_BINARY_DIR}/chardata/pinyin151.txt
          ${CMAKE_SOURCE_DIR}/data/pinyin-main-readings.tsv ${chardata_dir}/independent.tsv
          ${book_check_stamp}
  DEPENDS ${content_outputs} ${chardata_fonts}/MireloStrokeKai.ttf ${chardata_dir}/stroke-order.tsv
          ${CMAKE_BINARY_DIR}/chardata/pinyin151.txt ${chardata_dir}/independent.tsv
          ${CMAKE_SOURCE_DIR}/data/pinyin-main-readings.tsv
          ${CMAKE_SOURCE_DIR}/tools/chardata/check_books.py ${CMAKE_SOURCE_DIR}/tools/chardata/strokedata.py
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tools/chardata
  COMMENT "Checking that every book character has a glyph, a writing order and a reviewed reading")
add_custom_target(mirelo_book_check DEPENDS ${book_check_stamp})
add_dependencies(mirelo_book_check mirelo_res mirelo_pinyin mirelo_chardata mirelo_content_data)
add_dependencies(mirelo_program_data mirelo_book_check)
