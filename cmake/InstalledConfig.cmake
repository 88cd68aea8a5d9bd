# Writes the installed copy of the installation settings: the program directory's own, but
# with the display left as it is (display_switch=0). An installed program runs on whatever
# screen the desktop has and scales its window to it; switching a flat panel to 1024 x 768
# only blurs it. Run with -DFROM=<program dir>/mirelo.conf -DTO=<file to write>.
file(READ "${FROM}" conf)
string(REGEX REPLACE "(^|\n)display_switch=[^\n]*" "\\1display_switch=0" conf "${conf}")
string(REPLACE "# 1: switch the screen" "# Installed default 0. 1: switch the screen" conf "${conf}")
file(WRITE "${TO}" "${conf}")
