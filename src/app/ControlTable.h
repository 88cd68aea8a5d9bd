#pragma once
// The controls of the main window's dialog template, declared once. Creating and sizing
// the controls, wiring their clicks, reading and writing the switches of the settings
// record and setting the switches they show all walk this table; where the layout puts
// each control is ScreenLayout's.
#include "ControlIds.h"
#include "SettingsRecord.h"

#include <cstdint>

class MainWindow;

// The switch a check box shows.
enum class SwitchId {
    None,
    ShowUnderlay,
    ShowSample,
    ShowGrid,
    ShowPinyin,
    Hint,
    CheckEachStroke,
    DemoFirst,
    Music,
    Writing,
};

struct ControlRow {
    int id;
    const char* text; // UTF-8
    bool checkBox;
    int widthDu, heightDu; // size in dialog units of the template's font
    void (MainWindow::*onClick)();
    SwitchId switchId;                    // check boxes only
    int32_t SettingsRecord::*recordField; // the switch's word in the settings record (null: kept elsewhere)
    bool defaultOn;                       // the switch without a settings file
};

namespace ControlTable {

struct Rows {
    const ControlRow* first;
    const ControlRow* last;
    const ControlRow* begin() const { return first; }
    const ControlRow* end() const { return last; }
};
// Every control, in the template's order (which is also the tab order).
Rows All();
// The row of a control id; null when the template has no such control.
const ControlRow* Find(int id);

} // namespace ControlTable
