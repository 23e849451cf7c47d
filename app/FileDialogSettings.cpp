#include "app/FileDialogSettings.h"

#include <QSettings>

namespace {

// A file that can never be a folder, so that no settings file can be read or made below it.
constexpr const char* NoFolder = "/dev/null";

} // namespace

void KeepNoFileDialogSettings() {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, NoFolder);
}
