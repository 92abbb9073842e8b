// The comparison window and the ALTER script dialog, offscreen: the mode
// controls, the grid's colours, a file of another GUID, a file that cannot
// be read, and the ticks the script reads.

#include "../compare_fixture.h"
#include "scripted_prompt.h"

#include "generation/ui/compare_window.h"
#include "scripting/ui/ReportDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tests edit the fixture's two in-memory models, save the old one with SaveOld and let the
// window read it back through OpenOldModel, so the comparison runs against a parsed copy and edits
// to Old have to come before the save. What the window found is checked in its tree, grid, buttons
// and Changes(). The script tests pass those Changes on to a Tf_proj_compare_script dialog, run a
// small template in it and read its console, warnings or saved file. Failures are read from the
// messages that the scripted prompt collects.
class CompareWindowTest : public ::testing::Test, public TCompareFixture
{
public:
    // Deleted with its files when the fixture is destroyed. gtest builds a fresh fixture for each
    // test, so no test sees a file left by another.
    QTemporaryDir dir;
    ScriptedPrompt prompt;

    // The old side as a file: the fixture's old model, saved as XML.
    QString SaveOld(const QUuid &guid = QUuid())
    {
        // A null GUID, the default, keeps the old model's own. A given one is set on Old itself
        // and stays there for the rest of the test.
        if (!guid.isNull())
            Old->ModelGuid = guid;
        // The name is fixed, so a second call in the same test overwrites the first file.
        const QString path = dir.filePath(QStringLiteral("old.dmx"));
        QFile f(path);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Old->XmlDocumentBytes());
        // The destructor of f flushes and closes the file on return, so the caller gets a path
        // whose bytes are all written.
        return path;
    }

    // Searches all levels of the tree for a node whose first column is exactly the text. The first
    // match wins when captions repeat, and the result is null when there is none.
    static QTreeWidgetItem *Find(QTreeWidget *tree, const QString &text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(CompareWindowTest, OutsideAVersionManagerItComparesByNameAndWaitsForAFile)
{
    // With false as the last argument the window starts in cmByName and hides RunButton. The tests
    // that look at RunButton's enabled state or run the script dialog pass true.
    Tf_proj_compare window(nullptr, *Model, false);
    EXPECT_EQ(window.Mode(), cmByName);
    EXPECT_TRUE(window.NameButton->isChecked());
    EXPECT_FALSE(window.Versions->isEnabled());
    EXPECT_FALSE(window.HtmlReportButton->isEnabled());
    EXPECT_FALSE(window.RtfReportButton->isEnabled());
    // isVisibleTo asks whether the button would appear if the window were shown. Plain isVisible
    // would be false for every child of this unshown window and prove nothing.
    EXPECT_FALSE(window.RunButton->isVisibleTo(&window));
    EXPECT_EQ(window.Tree->topLevelItemCount(), 0);
}

TEST_F(CompareWindowTest, AFileOfAnotherGuidComparesByPhysicalName)
{
    // Counted before the window exists, so the comparison at the end covers both its construction
    // and the reading of the file.
    const int openModels = OpenModels.Count();
    Tf_proj_compare window(nullptr, *Model, true);
    // The GUID mode is chosen first so that opening the file has a choice to override.
    window.SetMode(cmByGuid);
    EXPECT_TRUE(window.GuidButton->isChecked());
    // A freshly created GUID cannot match the one in Model, so comparing by GUID has to be given
    // up for this file.
    ASSERT_TRUE(window.OpenOldModel(SaveOld(QUuid::createUuid())));
    EXPECT_EQ(window.Mode(), cmByPhysicalName);
    EXPECT_TRUE(window.PhysicalNameButton->isChecked());
    EXPECT_FALSE(window.GuidButton->isEnabled());
    EXPECT_TRUE(window.RunButton->isEnabled());
    // The old model is the window's own, not one of the open models.
    EXPECT_EQ(OpenModels.Count(), openModels);
}

TEST_F(CompareWindowTest, RowsAreColouredByWhatChanged)
{
    // Sets up one attribute property per kind of change: DEFAULT is filled only on the old side,
    // CHECK differs between the two sides, and DEF of "id" is filled only on the new side. The
    // attribute's name stays equal, as the uncoloured case.
    TAttribute *name = Attr(*Old, QStringLiteral("Customer"), QStringLiteral("name"));
    name->DEFAULT = QStringLiteral("'none'");
    name->CHECK = QStringLiteral("name <> ''");
    Attr(*Model, QStringLiteral("Customer"), QStringLiteral("name"))->CHECK = QStringLiteral("name <> 'x'");
    Attr(*Model, QStringLiteral("Customer"), QStringLiteral("id"))->DEF = QStringLiteral("new text");
    Tf_proj_compare window(nullptr, *Model, false);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));

    // The table root lists every table change, unchanged ones included.
    window.SelectNode(Find(window.Tree, QStringLiteral("Tabulky")));
    // Customer is changed through its attributes and Orders is untouched. Column 2 holds the word
    // for the change and stays blank for an unchanged row.
    ASSERT_EQ(window.Grid->rowCount(), 2);
    EXPECT_EQ(window.Grid->item(0, 2)->text(), QStringLiteral("Změněno"));
    EXPECT_EQ(window.Grid->item(0, 2)->background().color(), CompareColors::Modified);
    EXPECT_EQ(window.Grid->item(1, 0)->text(), QStringLiteral("Orders"));
    EXPECT_EQ(window.Grid->item(1, 2)->text(), QString());

    struct TCell
    {
        const char *attribute, *caption;
        // An invalid QColor() stands for a cell that must have no background at all.
        QColor oldColor, newColor;
    };
    const TCell cells[] = {
        {"name", "Default", CompareColors::Removed, QColor()},
        {"name", "Check", CompareColors::Modified, CompareColors::Modified},
        {"name", "Název", QColor(), QColor()},
        {"id", "Def", QColor(), CompareColors::Added},
    };
    for (const TCell &cell : cells) {
        SCOPED_TRACE(std::string(cell.attribute) + " " + cell.caption);
        window.SelectNode(Find(window.Tree, QString::fromLatin1(cell.attribute)));
        // Stays -1 when no row has the caption, and the assertion below then stops the test before
        // item() is asked for a row that does not exist.
        int row = -1;
        for (int r = 0; r < window.Grid->rowCount(); ++r)
            if (window.Grid->item(r, 0)->text() == QString::fromUtf8(cell.caption))
                row = r;
        ASSERT_GE(row, 0);
        // A cell without a background still reports black as its brush colour. The style tells the
        // two apart, and NoBrush is turned into the invalid colour used in the table above.
        auto colorOf = [&](int column) {
            const QBrush b = window.Grid->item(row, column)->background();
            return b.style() == Qt::NoBrush ? QColor() : b.color();
        };
        EXPECT_EQ(colorOf(1), cell.oldColor);
        EXPECT_EQ(colorOf(2), cell.newColor);
    }
}

TEST_F(CompareWindowTest, ARowInDetailShowsTheOldTextAboveTheNew)
{
    // Only the old trigger is edited; the new one keeps the fixture's source, which Memo2 must
    // show. The two list entries come back in Memo1 joined by one line break.
    Named(Old->Triggers, QStringLiteral("trg"))->SOURCE = {QStringLiteral("CREATE TRIGGER old_one"), QStringLiteral("BEGIN END")};
    Tf_proj_compare window(nullptr, *Model, false);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    window.SelectNode(Find(window.Tree, QStringLiteral("trg")));
    // Pins row 1 to the source text before its detail is requested by number.
    ASSERT_EQ(window.Grid->item(1, 0)->text(), QStringLiteral("Obsah"));
    const auto detail = window.RowDetail(1);
    EXPECT_EQ(detail->windowTitle(), QStringLiteral("Obsah"));
    EXPECT_EQ(detail->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(),
              QStringLiteral("CREATE TRIGGER old_one\nBEGIN END"));
    EXPECT_EQ(detail->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText(),
              QStringLiteral("CREATE TRIGGER %TRIGGERNAME% ..."));
}

TEST_F(CompareWindowTest, AFileThatCannotBeReadLeavesNoOldModel)
{
    Tf_proj_compare window(nullptr, *Model, true);
    // A good file is read first, so that the failed read has an old model to drop.
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    const QString broken = dir.filePath(QStringLiteral("broken.dmx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Neither element is closed, so the text is not well-formed XML.
    f.write("<MODEL><PROPERTIES>");
    // Closed by hand because f lives until the end of the test, and its buffered bytes must be in
    // the file before the window reads it.
    f.close();
    EXPECT_FALSE(window.OpenOldModel(broken));
    EXPECT_FALSE(window.HasOldModel());
    EXPECT_EQ(window.Changes().OldModel, nullptr);
    EXPECT_FALSE(window.RunButton->isEnabled());
    EXPECT_FALSE(window.HtmlReportButton->isEnabled());
    EXPECT_FALSE(window.RtfReportButton->isEnabled());
    EXPECT_FALSE(prompt.messages.isEmpty());
    // Another mode compares nothing until a model is read.
    window.SetMode(cmByPhysicalName);
    EXPECT_EQ(window.Changes().Entities.Count(), 0);
    // The five root nodes are there even with no changes below them, unlike in a window that has
    // never been given a file, whose tree is empty.
    EXPECT_EQ(window.Tree->topLevelItemCount(), 5);
}

TEST_F(CompareWindowTest, TheDifferenceReportsGetBothModelsAndTheComparison)
{
    // Only TABLENAME changes. The entity's name stays the same, so comparing by name still pairs
    // the two sides.
    Named(Model->Entities, QStringLiteral("Customer"))->TABLENAME = QStringLiteral("client");
    // One report template of each kind, writing what the script was given.
    for (const qint32 category : {8, 9}) {
        auto *t = static_cast<TTemplate *>(Def->Templates.AddNew());
        t->SetName(QStringLiteral("Differences%1").arg(category));
        t->Level = tlDatabase;
        t->Language = 1;
        t->MainScript = true;
        // The category separates the two kinds of report: 8 is offered for HTML and 9 for RTF.
        // With one template of each, either dialog must list exactly one.
        t->Category = category;
        // The script looks up both sides of the first change by their IDs, each in its own model,
        // so it yields the right names only if OldModel and NewModel are not swapped.
        t->Value = {QStringLiteral("function Main() {"),
                    QStringLiteral("  var c = Changes.ChangedEntities(0);"),
                    QStringLiteral("  TextStream.Text = OldModel.GetEntity(c.OldObject.ID).TableName + '>' + "
                                   "NewModel.GetEntity(c.NewObject.ID).TableName + ' ' + c.ChangeType;"),
                    QStringLiteral("  TextStream.SaveToFile(TextStream.FileName);"),
                    QStringLiteral("}")};
    }
    Tf_proj_compare window(nullptr, *Model, false);
    // Without an old model there is nothing to report on, and no dialog is made.
    EXPECT_EQ(window.DifferenceReport(true), nullptr);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    EXPECT_TRUE(window.HtmlReportButton->isEnabled());
    EXPECT_TRUE(window.RtfReportButton->isEnabled());
    for (const bool html : {true, false}) {
        auto dialog = window.DifferenceReport(html);
        auto *report = dynamic_cast<Tf_ExecReport *>(dialog.get());
        ASSERT_NE(report, nullptr);
        ASSERT_EQ(report->Cb_Templates->count(), 1);
        EXPECT_EQ(report->Template()->Category, html ? 8 : 9);
        const QString out = dir.filePath(html ? QStringLiteral("diff.html") : QStringLiteral("diff.rtf"));
        // The name has to be in the field before the click, since the script saves to
        // TextStream.FileName during the run.
        report->Ed_File->setText(out);
        report->b_run->click();
        ASSERT_TRUE(report->ReportWritten()) << report->MeLog->toPlainText().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().trimmed(), QByteArray("customer>client 3"));
    }
}

TEST_F(CompareWindowTest, TheScriptReadsTheTicksAndWritesToTheLog)
{
    // Both tables are renamed on the new side, so both are listed as changes and each gets a tick
    // of its own.
    Named(Model->Entities, QStringLiteral("Customer"))->TABLENAME = QStringLiteral("client");
    Named(Model->Entities, QStringLiteral("Orders"))->TABLENAME = QStringLiteral("orders2");
    auto *t = static_cast<TTemplate *>(Def->Templates.AddNew());
    t->SetName(QStringLiteral("AlterScript"));
    t->Level = tlDatabase;
    t->Language = 1;
    // Write adds no line end and Writeln does, so the whole loop comes out as a single console
    // line.
    t->Value = {QStringLiteral("function Main() {"),
                QStringLiteral("  for (var i = 0; i < Changes.CountChangedEntities; i++) {"),
                QStringLiteral("    var c = Changes.ChangedEntities(i);"),
                QStringLiteral("    Log.Write(c.Name + '=' + c.Selected + ' ');"),
                QStringLiteral("  }"),
                QStringLiteral("  Log.Writeln('.');"),
                QStringLiteral("}")};
    Tf_proj_compare window(nullptr, *Model, true);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    // The dialog is given the fixture's own Old, while the Changes come from the copy the window
    // read from the file.
    Tf_proj_compare_script dialog(nullptr, window.Changes(), *Old, *Model);
    QTreeWidgetItem *entities = dialog.Tree->topLevelItem(0);
    ASSERT_EQ(entities->childCount(), 2);
    // Ticked, then the other ticked and unticked again.
    entities->child(0)->setCheckState(0, Qt::Checked);
    // Ticking and then unticking the second entity shows that the script sees the last state of a
    // tick, not merely that it was once set.
    entities->child(1)->setCheckState(0, Qt::Checked);
    entities->child(1)->setCheckState(0, Qt::Unchecked);
    dialog.Run();
    EXPECT_EQ(dialog.Console->toPlainText(), QStringLiteral("Customer=true Orders=false .\n"));
}

// The lines the script marks as warnings are listed on a page of their own,
// which comes to the front as soon as one arrives (before the script saves
// its text); a second run lists only its own.
TEST_F(CompareWindowTest, TheScriptsWarningsAreListedApartBeforeTheScriptIsSaved)
{
    auto *t = static_cast<TTemplate *>(Def->Templates.AddNew());
    t->SetName(QStringLiteral("AlterScript"));
    t->Level = tlDatabase;
    t->Language = 1;
    // Of the four lines logged, two count as warnings. One is written in two pieces and is
    // recognised only once joined; the line with "Warning: " in its middle is not one. The marker
    // itself is cut from the listed text.
    t->Value = {QStringLiteral("function Main() {"),
                QStringLiteral("  Log.Writeln('12 statements');"),
                QStringLiteral("  Log.Writeln('Warning: column \"phone\" is added to \"customer\" as NOT NULL without a default.');"),
                QStringLiteral("  Log.Write('Warning: ');"),
                QStringLiteral("  Log.Writeln('Drops table \"orders\" with every row it holds.');"),
                QStringLiteral("  Log.Writeln('no Warning: here');"),
                QStringLiteral("}")};
    Tf_proj_compare window(nullptr, *Model, true);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    Tf_proj_compare_script dialog(nullptr, window.Changes(), *Old, *Model);
    EXPECT_EQ(dialog.Warnings->count(), 0);
    for (int run = 0; run < 2; ++run) {
        // Back to the first page before each run, so the check below proves that this run brought
        // the warnings forward and not the one before it.
        dialog.Pages->setCurrentIndex(0);
        dialog.Run();
        QStringList listed;
        for (int i = 0; i < dialog.Warnings->count(); ++i)
            listed << dialog.Warnings->item(i)->text();
        EXPECT_EQ(listed, QStringList({QStringLiteral("column \"phone\" is added to \"customer\" as NOT NULL without a default."),
                                       QStringLiteral("Drops table \"orders\" with every row it holds.")}))
            << "run " << run;
        EXPECT_EQ(dialog.Pages->currentWidget(), dialog.Warnings);
    }
}

TEST_F(CompareWindowTest, TheLogSavedByTheScriptIsWholeOrReportedAsAnError)
{
    const QString kept = dir.filePath(QStringLiteral("log.txt"));
    // QFile does not create folders, so opening this path for writing fails.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/log.txt"));
    auto *t = static_cast<TTemplate *>(Def->Templates.AddNew());
    t->SetName(QStringLiteral("AlterScript"));
    t->Level = tlDatabase;
    t->Language = 1;
    // The first save succeeds and the second fails in the same run, so the test also shows that
    // the earlier file survives the error.
    t->Value = {QStringLiteral("function Main() {"),
                QStringLiteral("  Log.Writeln('příliš');"),
                QStringLiteral("  Log.SaveToFile('%1');").arg(kept),
                QStringLiteral("  Log.SaveToFile('%1');").arg(missingFolder),
                QStringLiteral("}")};
    Tf_proj_compare window(nullptr, *Model, true);
    ASSERT_TRUE(window.OpenOldModel(SaveOld()));
    Tf_proj_compare_script dialog(nullptr, window.Changes(), *Old, *Model);
    dialog.Run();
    QFile saved(kept);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The text is saved in Windows-1250 with a CRLF line end: ř is F8, í is ED and š is 9A, one
    // byte each where UTF-8 would use two.
    EXPECT_EQ(saved.readAll(), QByteArray("p\xf8\xedli\x9a\r\n"));
    EXPECT_FALSE(QFile::exists(missingFolder));
    // The failed save stops the script with its error instead of passing.
    ASSERT_FALSE(prompt.messages.isEmpty());
    EXPECT_TRUE(prompt.messages.join(u'\n').contains(QStringLiteral("nelze zapsat"))) << prompt.messages.join(u'\n').toStdString();
}

} // namespace
