// The colour panel, the folder picker, the grid widget and the
// user-variable panel's controls.

#include "editors_ui_fixture.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/colorpanel.h"
#include "editors/ui/form_predek.h"
#include "editors/ui/uvedit.h"
#include "model/Variables.h"
#include "model/struct_templates.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QScreen>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Exercises the widgets without a user at the screen. The modal steps of the colour panel, the
// folder picker and the variable panel are callbacks (RunDialog, Choose, EditLines), so a test
// installs a lambda that plays the user, calls the method that opens the dialog, and checks what
// was kept. The callback's return value stands for OK or Cancel. The grid is checked by direct
// calls. The dialog base tests pass page and position through stored settings, with separate
// dialog objects for saving and restoring where both are tested.
TEST(ColorPanel, ChosenColourGetsAReadableCaption)
{
    TColorPanel panel;
    // Colours are integers with red in the lowest byte, so 0x0000FF is red and reaches the dialog
    // as QColor(255, 0, 0). The blue chosen below comes back as 0xFF0000.
    panel.SetColor(0x0000FF);
    EXPECT_EQ(panel.FontColor(), 0);
    panel.CustomColors = {QStringLiteral("ColorA=123456")};
    QColor offered;
    panel.RunDialog = [&offered](QColorDialog &dialog) {
        // Read before the lambda sets its own colour, otherwise the check would see the choice and
        // not the colour offered.
        offered = dialog.currentColor();
        dialog.setCurrentColor(QColor(0, 0, 255));  // pure blue
        return true;
    };
    EXPECT_TRUE(panel.Execute());
    EXPECT_EQ(offered, QColor(255, 0, 0));
    EXPECT_EQ(panel.Color(), 0xFF0000);
    // The caption colour follows the fill without being set: 0 (black) on the red, white on the
    // blue.
    EXPECT_EQ(panel.FontColor(), 0xFFFFFF);
    ASSERT_FALSE(panel.CustomColors.isEmpty());
    EXPECT_EQ(panel.CustomColors.at(0), QStringLiteral("ColorA=123456"));

    panel.RunDialog = [](QColorDialog &dialog) {
        // The dialog does hold a new colour here, so the panel must go by the false result and not
        // by the dialog's current colour.
        dialog.setCurrentColor(Qt::green);
        return false;
    };
    EXPECT_FALSE(panel.Execute());
    EXPECT_EQ(panel.Color(), 0xFF0000) << "a cancelled dialog changes nothing";
}

TEST(ColorPanel, ConfigureFontsEditsTheCaptionColour)
{
    TColorPanel panel;
    panel.ConfigureFonts = true;
    panel.SetColor(0x00FF00);
    // A value that is neither black nor white, the two captions the panel picked by itself in the
    // test above.
    panel.SetFontColor(0x000001);
    panel.RunDialog = [](QColorDialog &dialog) {
        dialog.setCurrentColor(QColor(10, 20, 30));
        return true;
    };
    EXPECT_TRUE(panel.Execute());
    EXPECT_EQ(panel.Color(), 0x00FF00);
    // In this mode the choice goes to the caption and the fill stays. The expected value is
    // 0x1E140A: red 10 in the low byte, then green 20, then blue 30.
    EXPECT_EQ(panel.FontColor(), 10 | (20 << 8) | (30 << 16));
}

TEST(BrowseFolder, PathOnlyAfterAChoice)
{
    TBrowseFolderDialog dialog;
    dialog.title = QStringLiteral("Vyberte adresář");
    EXPECT_TRUE(dialog.path.isEmpty());
    QString asked;
    // An empty string from Choose means that no folder was chosen: Execute returns false and path
    // stays empty.
    dialog.Choose = [&asked](QWidget *, const QString &title) {
        asked = title;
        return QString();
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.path.isEmpty());
    EXPECT_EQ(asked, QStringLiteral("Vyberte adresář"));
    dialog.Choose = [](QWidget *, const QString &) { return QStringLiteral("/tmp/chosen"); };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.path, QStringLiteral("/tmp/chosen"));
}

TEST(Br2Grid, HeadersWidthsAndRows)
{
    TBR2Grid grid;
    grid.setColumnCount(3);
    // Two texts for three columns: the last header must read as an empty text.
    grid.SetHeaderCol({QStringLiteral("#"), QStringLiteral("Name")});
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), QString()) << "fewer texts than columns";
    grid.SetColWidth({QStringLiteral("20"), QStringLiteral("100")});
    EXPECT_EQ(grid.columnWidth(1), 100);
    // Widths arrive as strings, and one that is no number throws instead of being skipped.
    EXPECT_THROW(grid.SetColWidth({QStringLiteral("x")}), std::invalid_argument);
    // SetRowCount takes one more than the rows the table then has: 3 gives a rowCount() of 2.
    grid.SetRowCount(3);
    grid.SetCell(1, 2, QStringLiteral("b"));
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("b"));
    grid.ClearColumns();
    EXPECT_EQ(grid.Cell(1, 2), QString());
}

// Supplies two variable definitions at entity level, a text and a choice, each with a default
// value. The scroll area is a member, so it outlives the panel that a test builds on it.
class UserVariablePanel : public ::testing::Test
{
protected:
    TEditorsUiFixture f;
    QScrollArea area;

    void SetUp() override
    {
        TUserEdit *text = TDocFixture::AddEditor(f.Model->UserEdits, QStringLiteral("Owner"), ulEntity, ueText,
                                                 QStringLiteral("dbo"));
        // Ord fixes the order the test relies on: the line edit is control 0 and the combo box
        // control 1.
        text->Ord = 0;
        TUserEdit *choice = TDocFixture::AddEditor(f.Model->UserEdits, QStringLiteral("Kind"), ulEntity, ueEnum,
                                                   QStringLiteral("b"));
        choice->Items = QStringLiteral("a,b,c");
        choice->Ord = 1;
    }
};

TEST_F(UserVariablePanel, BuildsStoresAndEditsAsText)
{
    TUVEdit panel(area, ulEntity, *f.Model);
    TListVars vars;
    // No definition exists for this variable, so it gets no control; it is there to show that
    // storing and text editing leave it alone.
    vars.AddString(QStringLiteral("Extra"), QStringLiteral("kept"));
    panel.BuildControls(vars);
    ASSERT_EQ(panel.Controls().size(), 2u);
    auto *edit = qobject_cast<QLineEdit *>(panel.Controls()[0]);
    auto *combo = qobject_cast<QComboBox *>(panel.Controls()[1]);
    ASSERT_TRUE(edit && combo);
    // vars has no Owner or Kind yet, so both controls start from the defaults of their
    // definitions.
    EXPECT_EQ(edit->text(), QStringLiteral("dbo"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("b"));
    edit->setText(QStringLiteral("sales"));
    panel.StoreValues(vars);
    EXPECT_EQ(vars.GetString(QStringLiteral("Owner")), QStringLiteral("sales"));
    // Kind was never touched, yet storing writes its default into vars as well.
    EXPECT_EQ(vars.GetString(QStringLiteral("Kind")), QStringLiteral("b"));

    // The text form: a deleted line keeps its variable; an edited one
    // changes it; the panel is rebuilt from the result.
    QStringList shown;
    // Each line is a name, a space and a value. The lambda records the lines it was offered, then
    // returns two of its own that leave out Extra.
    panel.EditLines = [&shown](QWidget *, QStringList &lines) {
        shown = lines;
        lines = QStringList{QStringLiteral("Owner hr"), QStringLiteral("Kind c")};
        return true;
    };
    panel.EditAsText(nullptr, vars);
    EXPECT_TRUE(shown.contains(QStringLiteral("Owner sales")));
    EXPECT_EQ(vars.GetString(QStringLiteral("Extra")), QStringLiteral("kept"));
    ASSERT_EQ(panel.Controls().size(), 2u);
    // The controls are fetched again because the panel has been rebuilt; edit and combo from above
    // must not be relied on after that.
    EXPECT_EQ(qobject_cast<QLineEdit *>(panel.Controls()[0])->text(), QStringLiteral("hr"));
    EXPECT_EQ(qobject_cast<QComboBox *>(panel.Controls()[1])->currentText(), QStringLiteral("c"));

    // Cancel in the text form changes nothing.
    panel.EditLines = [](QWidget *, QStringList &lines) {
        // The lines are emptied before Cancel, so a panel that used them in spite of the false
        // result would show up.
        lines.clear();
        return false;
    };
    panel.EditAsText(nullptr, vars);
    EXPECT_EQ(vars.GetString(QStringLiteral("Owner")), QStringLiteral("hr"));
    // Without Ctrl held the double click does nothing.
    bool asked = false;
    // The assignment is also the return value: the callback records that it ran and answers OK.
    panel.EditLines = [&asked](QWidget *, QStringList &) { return asked = true; };
    panel.EditAsTextIfCtrl(nullptr, vars);
    EXPECT_FALSE(asked);
}

// The dialog base keeps the shown page; restoring it is no page change (a
// page filled lazily waits for the first show), and a stored page the dialog
// no longer has leaves the first one shown.
TEST(DialogBase, ActivePageKeptWithoutAPageChange)
{
    TEditorsUiFixture f;
    // Every instance uses the same settings name, which is how one dialog's page reaches the next.
    // Dialog must be declared before Pages, because it is the parent of the tab widget and deletes
    // it.
    struct TPagedDialog
    {
        TForm_predek Dialog{nullptr, QStringLiteral("PagedDialog")};
        QTabWidget *Pages = new QTabWidget(&Dialog);
        TPagedDialog()
        {
            for (const char *name : {"a", "b", "c"})
                Pages->addTab(new QWidget, QString::fromLatin1(name));
            Dialog.RememberActivePage(Pages);
        }
    };
    {
        TPagedDialog d;
        d.Pages->setCurrentIndex(2);
        // The dialog goes away at the end of this block, so the next one can learn the page only
        // from the settings.
        d.Dialog.SavePlacement();
    }
    {
        TPagedDialog again;
        int changes = 0;
        // Connected before the restore, so that a signal sent while the page is being set would be
        // counted.
        QObject::connect(again.Pages, &QTabWidget::currentChanged, [&changes] { ++changes; });
        again.Dialog.RestorePlacement();
        EXPECT_EQ(again.Pages->currentIndex(), 2);
        EXPECT_EQ(changes, 0);
    }
    // With three pages the valid indexes are 0 to 2; 7 lies above them and -1 below.
    for (int stored : {7, -1}) {
        f.Environment.OpenSettings()->setValue(QStringLiteral("Desktop/Forms/PagedDialog/ActivePage"), stored);
        TPagedDialog d;
        d.Dialog.RestorePlacement();
        EXPECT_EQ(d.Pages->currentIndex(), 0) << stored;
    }
}

// Where a dialog asks to stand when its saved place lies partly off the
// screen: whole on the screen, shrunk only when it is larger (what the
// window manager then does is the placement test's under a real one).
TEST(DialogBase, ASavedPlacePartlyOffTheScreenIsAskedForWholeOnIt)
{
    TEditorsUiFixture f;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Places are worked out from the real screen. On one of 1920 by 1080 at the origin, right() is
    // 1919, so the first case starts at x = 1819 and its 320 pixels would end at 2138.
    struct Case
    {
        const char *name;
        QPoint corner;
        QSize inside;
    } cases[] = {
        {"past the right edge", {screen.right() - 100, 100}, {320, 200}},
        {"above the top", {100, screen.top() - 150}, {320, 200}},
        {"past the bottom left corner", {screen.left() - 200, screen.bottom() - 50}, {320, 200}},
        {"wholly off", {screen.right() + 2000, screen.bottom() + 2000}, {320, 200}},
        {"larger than the screen", {-50, -50}, {screen.width() + 400, screen.height() + 300}},
        {"on the screen", {40, 30}, {320, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Written in a block of its own, so the settings object is gone before the dialog
            // reads its place.
            auto settings = f.Environment.OpenSettings();
            settings->beginGroup(QStringLiteral("Desktop/Forms/Placed"));
            settings->setValue(QStringLiteral("Left"), c.corner.x());
            settings->setValue(QStringLiteral("Top"), c.corner.y());
            settings->setValue(QStringLiteral("Width"), c.inside.width());
            settings->setValue(QStringLiteral("Height"), c.inside.height());
        }
        TForm_predek d(nullptr, QStringLiteral("Placed"));
        d.RestorePlacement();
        // The dialog is never shown, so this is the geometry it asks for, before a window manager
        // has a say.
        const QRect asked(d.pos(), d.size());
        EXPECT_TRUE(screen.contains(asked)) << asked.x() << ',' << asked.y() << ' ' << asked.width() << 'x'
                                            << asked.height();
        // The size must survive the move. The case wider than the screen is left out, because
        // there the dialog has to shrink.
        if (c.inside.width() < screen.width()) {
            EXPECT_EQ(d.size(), c.inside);
        }
        // One that fits with room for a frame stays where it was.
        if (screen.contains(QRect(c.corner, c.inside + QSize(40, 80)))) {
            // The last case grows to 360 by 280 at (40, 30), so it is checked on a screen that
            // reaches at least x = 399 and y = 309. The places that cross an edge don't get here.
            EXPECT_EQ(d.pos(), c.corner);
        }
    }
}

TEST(DialogBase, ButtonRowRejectsOnCancel)
{
    TEditorsUiFixture f;
    TForm_predek d;
    auto *row = new QHBoxLayout(&d);
    QPushButton *ok = nullptr, *cancel = nullptr, *help = nullptr;
    // The three pointers are filled in by the call, so they can be used only after it.
    d.AddDialogButtons(row, ok, cancel, help);
    EXPECT_TRUE(ok->isDefault());
    // An autoDefault button takes over as default when it has the focus, and Enter would then
    // cancel the dialog.
    EXPECT_FALSE(cancel->autoDefault());
    EXPECT_EQ(help->objectName(), QStringLiteral("b_help"));
    // Rejected is also the result of a dialog that was never finished, so the dialog is shown
    // first and its disappearance is checked too.
    d.show();
    cancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

} // namespace
