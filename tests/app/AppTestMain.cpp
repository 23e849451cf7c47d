// The GUI tests drive the real window without a display, and keep whatever they write to the
// user's settings and data folders away from the user's own.

#include "TempDir.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform warns about every fixed-size window it shows; nothing is wrong.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message != "This plugin does not support propagateSizeHints()")
        standardHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TempDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.Path().c_str(), 1);
    const TempDir dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    const TempDir runtimeDir;
    setenv("XDG_RUNTIME_DIR", runtimeDir.Path().c_str(), 0);
    standardHandler = qInstallMessageHandler(DropPlatformNoise);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
