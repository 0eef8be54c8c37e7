#include "app/shell/startup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace imvaro {

int runApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Imvaro");
    QApplication::setApplicationVersion("v1.9.0");

    // Stand-in main window until the editor exists.
    QMainWindow window;
    window.setWindowTitle("Imvaro");
    window.setCentralWidget(new QLabel("Imvaro v1.9.0", &window));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}

} // namespace imvaro
