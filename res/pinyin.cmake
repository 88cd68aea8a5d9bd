# The pinyin dictionary, built from Unihan at build time and compiled in as ":/txt/151".
# Stored uncompressed so the lookup scans the resource bytes in place.
set(pinyin_src ${CMAKE_SOURCE_DIR}/tools/chardata)
set(pinyin_out ${CMAKE_BINARY_DIR}/chardata/pinyin151.txt)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/chardata)
add_custom_command(
  OUTPUT ${pinyin_out}
  COMMAND /usr/bin/python3 ${pinyin_src}/build_pinyin.py
          /usr/share/unicode/Unihan_Readings.txt.bz2 /usr/share/unicode/Unihan_IRGSources.txt.bz2
          ${CMAKE_SOURCE_DIR}/data/pinyin-main-readings.tsv ${pinyin_out}
  DEPENDS ${pinyin_src}/build_pinyin.py ${pinyin_src}/strokedata.py ${CMAKE_SOURCE_DIR}/data/pinyin-main-readings.tsv
          /usr/share/unicode/Unihan_Readings.txt.bz2 /usr/share/unicode/Unihan_IRGSources.txt.bz2
  COMMENT "Building the pinyin dictionary")
set_source_files_properties(${pinyin_out} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS 151)
# A target of its own, so that the book check in another folder can wait for the file: a
# file made in one folder has no rule in the Makefile of another.
add_custom_target(mirelo_pinyin DEPENDS ${pinyin_out})
qt_add_resources(mirelo_res "pinyin" PREFIX "/txt" BASE ${CMAKE_BINARY_DIR}/chardata
                 OPTIONS -no-compress FILES ${pinyin_out})
