#include "ControlTable.h"

#include "MainWindow.h"

#include <iterator>

namespace {

using D = MainWindow;
using R = SettingsRecord;

const ControlRow kRows[] = {
    {IDC_EXIT, "退出", false, 50, 14, &D::OnExit, SwitchId::None, nullptr, false},
    {IDC_SHOW_SAMPLE, "显示字样", true, 48, 10, &D::OnToggleSample, SwitchId::ShowSample, &R::nShowSample, true},
    {IDC_SHOW_GRID, "显示米字框", true, 56, 10, &D::OnToggleGrid, SwitchId::ShowGrid, &R::nShowGrid, true},
    {IDC_SHOW_UNDERLAY, "显示底字", true, 48, 10, &D::OnToggleUnderlay, SwitchId::ShowUnderlay, &R::nShowUnderlay, true},
    {IDC_PREV, "<|", false, 50, 33, &D::OnPrevLesson, SwitchId::None, nullptr, false},
    {IDC_NEXT, "|>", false, 50, 33, &D::OnNextLesson, SwitchId::None, nullptr, false},
    {IDC_CHOOSE_BOOK, "选课本", false, 50, 14, &D::OnChooseBook, SwitchId::None, nullptr, false},
    {IDC_HELP, "帮助", false, 50, 14, &D::OnHelpButton, SwitchId::None, nullptr, false},
    {IDC_DEMO_FIRST, "拼字前演示", true, 56, 10, &D::OnDemoFirstToggle, SwitchId::DemoFirst, &R::nDemoFirst, true},
    {IDC_DEMO, "拼字演示", false, 50, 14, &D::OnDemonstrate, SwitchId::None, nullptr, false},
    {IDC_CHECK_EACH, "逐笔检查", true, 48, 10, &D::OnCheckEachStrokeToggle, SwitchId::CheckEachStroke, &R::nCheckEachStroke, false},
    {IDC_HINT, "提示", true, 32, 10, &D::OnHintToggle, SwitchId::Hint, &R::nHint, true},
    {IDC_MUSIC_ON, "背景音乐", true, 48, 10, &D::OnMusicToggle, SwitchId::Music, &R::nMusicOn, true},
    {IDC_CHANGE_MUSIC, "换音乐", false, 52, 15, &D::OnChangeMusic, SwitchId::None, nullptr, false},
    {IDC_CHANGE_THEME, "换背景", false, 52, 15, &D::OnChangeTheme, SwitchId::None, nullptr, false},
    {IDC_CLOSE, "X", false, 13, 14, &D::OnExit, SwitchId::None, nullptr, false},
    {IDC_MINIMIZE, "-", false, 13, 14, &D::OnMinimize, SwitchId::None, nullptr, false},
    {IDC_SHOW_PINYIN, "显示拼音", true, 48, 10, &D::OnTogglePinyin, SwitchId::ShowPinyin, &R::nShowPinyin, true},
    // Kept in the preferences file beside the settings record, whose format stays.
    {IDC_WRITING, "写字", true, 32, 10, &D::OnWritingToggle, SwitchId::Writing, nullptr, false},
};

} // namespace

namespace ControlTable {

Rows All()
{
    return Rows{std::begin(kRows), std::end(kRows)};
}

const ControlRow* Find(int id)
{
    for (const ControlRow& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace ControlTable
