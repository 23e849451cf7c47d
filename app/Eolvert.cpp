#include "app/CommandLine.h"
#include "app/MainUnit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The class of the window on X11 (WM_CLASS) and its app id on Wayland: docks and window rules
    // tie the window to eolvert.desktop, whose icon it then shows. The application title
    // (Product::ApplicationTitle) captions the error boxes.
    QApplication::setApplicationName("eolvert");
    QGuiApplication::setDesktopFileName("eolvert");
    SetCommandLine({argv, argv + argc});

    T_MainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
