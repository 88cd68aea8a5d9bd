# The program icon at the icon theme's usual sizes, drawn from the same source as the
# window icon (make_icons.py) for the installed menu entry.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The sizes menus and launchers ask the desktop's icon theme for.
set(hicolor_sizes 16 22 24 32 48 64 128 256)
set(hicolor_outputs)
foreach(size ${hicolor_sizes})
  list(APPEND hicolor_outputs ${MIRELO_HICOLOR_DIR}/${size}x${size}/apps/mirelo.png)
endforeach()
add_custom_command(
  OUTPUT ${hicolor_outputs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/make_icons.py hicolor
          ${MIRELO_HICOLOR_DIR} mirelo ${hicolor_sizes}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/make_icons.py ${CMAKE_CURRENT_SOURCE_DIR}/pixelart.py
  COMMENT "Icon theme sizes of the program icon")
add_custom_target(mirelo_hicolor ALL DEPENDS ${hicolor_outputs})
