// The floor for the start-up benchmark: a bare Qt Widgets main window, shown as the program
// shows its own (maximised), with nothing in it.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.showMaximized();
    return app.exec();
}
