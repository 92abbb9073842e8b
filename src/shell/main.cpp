#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("mallow"));
    QApplication::setApplicationName(QStringLiteral("brindle2"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brindle 2"));
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
