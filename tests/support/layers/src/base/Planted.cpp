// A widget-free layer that includes widgets: each of these is a fault the check names.
#include "Planted.h"

#include <QByteArray>
#include <QMenu>
#include <qfiledialog.h>
#include <QtWidgets/QDialog>
