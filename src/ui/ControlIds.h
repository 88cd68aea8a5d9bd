#pragma once
// Control ids of the main window's dialog template.
enum ControlId : int {
    IDC_EXIT = 1000,
    IDC_SHOW_SAMPLE = 1001,
    IDC_SHOW_GRID = 1002,
    IDC_SHOW_UNDERLAY = 1003,
    IDC_PREV = 1004,
    IDC_NEXT = 1005,
    IDC_CHOOSE_BOOK = 1007,
    IDC_HELP = 1008,
    IDC_DEMO_FIRST = 1009,
    IDC_DEMO = 1010,
    IDC_CHECK_EACH = 1011,
    IDC_HINT = 1012,
    IDC_MUSIC_ON = 1013,
    IDC_CHANGE_MUSIC = 1021,
    IDC_CHANGE_THEME = 1022,
    IDC_CLOSE = 1023,
    IDC_MINIMIZE = 1024,
    IDC_SHOW_PINYIN = 1028,
    IDC_WRITING = 1029,
};
