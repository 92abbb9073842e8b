// Entry of every test program: a Qt application object first (some Qt
// classes need one), then GoogleTest.  Widget test programs are built with
// BRINDLE_TEST_WIDGETS and get a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#ifdef BRINDLE_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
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
