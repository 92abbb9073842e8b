// Entry of every test program: a Qt application object first (some Qt
// classes need one), then GoogleTest.  Widget test programs are built with
// BRINDLE_TEST_WIDGETS and get a QApplication on the offscreen platform;
// programs that paint without widgets are built with BRINDLE_TEST_GUI and
// get a QGuiApplication.
#include <gtest/gtest.h>

#if defined(BRINDLE_TEST_WIDGETS)
#include <QApplication>
using TestApp = QApplication;
#elif defined(BRINDLE_TEST_GUI)
#include <QGuiApplication>
using TestApp = QGuiApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
