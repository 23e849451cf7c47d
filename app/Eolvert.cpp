#include "app/CommandLine.h"
#include "app/MainUnit.h"
#include "app/Product.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Where the window has no caption of its own, the desktop shows this title instead.
    QApplication::setApplicationName(Product::ApplicationTitle);
    // Lets the desktop give the window the icon of the program's desktop entry.
    QGuiApplication::setDesktopFileName("eolvert");
    SetCommandLine({argv, argv + argc});

    T_MainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
