#pragma once
// Qt's own texts (file dialog, message box buttons, context menus) in Chinese: the program
// speaks Chinese to children and their adults whatever the account's language is.
class QCoreApplication;

namespace ChineseTranslations {

// Loads Qt's zh_CN catalogues from Qt's translations folder into `app`; true when the
// base catalogue was found (without it Qt's texts stay English).
bool Install(QCoreApplication& app);

} // namespace ChineseTranslations
