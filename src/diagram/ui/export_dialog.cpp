/*
 * Lets the user choose format, colour depth, size and paging, then writes the diagram as one
 * picture or as one file per page. The check boxes are mirrored in m_pages, m_inPercent and
 * m_proportional, whose setters keep them consistent: paging turns percent off, and percent turns
 * proportional on. Each of these setters ends in UpdateEnabled, which also recalculates the output
 * size. The opener must call Prepare after construction, since the page range is first computed
 * there and the restored check boxes reach the flags. RunClicked locks the controls around
 * RunExport, and done stores the choices.
 */
#include "diagram/ui/export_dialog.h"

#include "diagram/export/export_render.h"
#include "diagram/export/image_writer.h"
#include "diagram/graph_lib.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/tools.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both tables are indexed by radio button id, so their order must match DepthItems. Id 2 means 8
// bits in the table that starts with 1 bit, but 16 bits in the JPG table.
const int kBmpPngDepths[] = {1, 4, 8, 16, 24, 32};
const int kJpgDepths[] = {4, 8, 16, 24, 32};

// Button ids are the item positions, laid out row by row: with two columns, item 3 lands in row 1,
// column 1. The group comes back through `group` and belongs to `owner`, while the box has no
// parent until the caller adds it to a layout. A `checked` that matches no item leaves the group
// without a selection, and checkedId() then returns -1.
QGroupBox *RadioGroup(const QString &title, const QStringList &items, int columns, int checked, QButtonGroup *&group,
                      QWidget *owner)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i]);
        group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    if (QAbstractButton *b = group->button(checked))
        b->setChecked(true);
    return box;
}

QSpinBox *Spin(int low, int high, int value)
{
    auto *s = new QSpinBox;
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// The 1-bit entry goes in front and shifts the other ids by one, which is why BMP and PNG need a
// different depth table from JPG.
QStringList DepthItems(bool withOneBit)
{
    QStringList items{QStringLiteral("4 bity"), QStringLiteral("8 bitů"), QStringLiteral("16 bitů"),
                      QStringLiteral("24 bity"), QStringLiteral("32 bity")};
    if (withOneBit)
        items.prepend(QStringLiteral("1 bit"));
    return items;
}

} // namespace

// The order is controls, connections, then restored choices: restoring a spin box value fires its
// handler, which writes to e_width2 and e_height2, so these must exist by then. The context and
// the printColor pointer are kept, not copied, and must outlive the dialog.
Tf_ExportGraph::Tf_ExportGraph(tgraphcontext &context, bool *printColor, const QString &bitmapDir,
                               std::function<std::unique_ptr<QSettings>()> openSettings, QWidget *parent)
    : QDialog(parent), m_context(context), m_printColor(printColor), m_openSettings(std::move(openSettings))
{
    setWindowTitle(QStringLiteral("Export do grafických souborů"));
    m_filter = QStringLiteral("BMP (*.bmp);;JPEG (*.jpg *.jpeg);;PNG (*.png);;Obrázky (*.bmp *.jpg *.jpeg *.png);;"
                              "Všechny soubory (*)");
    Tabs = new QTabWidget;

    // ---- "Nastavení"
    auto *settingsTab = new QWidget;
    auto *form = new QFormLayout;
    e_directory = new QLineEdit(bitmapDir);
    sb_dir = new QToolButton;
    sb_dir->setText(QStringLiteral("..."));
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(e_directory);
    dirRow->addWidget(sb_dir);
    form->addRow(QStringLiteral("Cílový adresář"), dirRow);
    e_file = new QLineEdit(JoinPath(bitmapDir, QStringLiteral("export.bmp")));
    sb_file = new QToolButton;
    sb_file->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(e_file);
    fileRow->addWidget(sb_file);
    form->addRow(QStringLiteral("Cílový soubor"), fileRow);
    // The ids 0 to 2 of these buttons serve directly as the image type for ExportExtension,
    // BitsPerPixel and the export options, so their order cannot be changed on its own.
    auto *types = RadioGroup(QStringLiteral("Typ souborů"), {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")},
                             3, 0, r_grtype, this);
    auto *options = new QGroupBox(QStringLiteral("Nastavení"));
    auto *optionsGrid = new QGridLayout(options);
    ch_color = new QCheckBox(QStringLiteral("Barevně"));
    ch_color->setChecked(true);
    ch_proporce = new QCheckBox(QStringLiteral("Zachovat proporce"));
    ch_proporce->setChecked(true);
    ch_pages = new QCheckBox(QStringLiteral("Stránkovat"));
    ch_output = new QCheckBox(QStringLiteral("Velikost v procentech"));
    ch_output->setChecked(true);
    e_height = Spin(10, 2000, 500);
    e_width = Spin(100, 2000, 500);
    e_zoom = Spin(10, 200, 100);
    e_height2 = new QLineEdit;
    e_height2->setReadOnly(true);
    e_width2 = new QLineEdit;
    e_width2->setReadOnly(true);
    optionsGrid->addWidget(ch_color, 0, 0);
    optionsGrid->addWidget(ch_proporce, 1, 0);
    optionsGrid->addWidget(ch_pages, 2, 0);
    optionsGrid->addWidget(ch_output, 3, 0);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Výška")), 0, 1);
    optionsGrid->addWidget(e_height, 0, 2);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Šířka")), 1, 1);
    optionsGrid->addWidget(e_width, 1, 2);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Zvětšení %")), 2, 1);
    optionsGrid->addWidget(e_zoom, 2, 2);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Výstupní velikost")), 3, 1);
    auto *outRow = new QHBoxLayout;
    outRow->addWidget(e_width2);
    outRow->addWidget(e_height2);
    optionsGrid->addLayout(outRow, 3, 2);
    auto *settingsLayout = new QVBoxLayout(settingsTab);
    settingsLayout->addLayout(form);
    settingsLayout->addWidget(types);
    settingsLayout->addWidget(options);
    Tabs->addTab(settingsTab, QStringLiteral("Nastavení"));

    // ---- "BMP", "JPG", "PNG"
    auto *bmpTab = new QWidget;
    (new QVBoxLayout(bmpTab))->addWidget(RadioGroup(QStringLiteral("Barevná hloubka"), DepthItems(true), 2, 2, r_pixelformatbmp, this));
    Tabs->addTab(bmpTab, QStringLiteral("BMP"));
    auto *jpgTab = new QWidget;
    auto *jpgLayout = new QVBoxLayout(jpgTab);
    e_komprese = Spin(1, 100, 100);
    auto *quality = new QFormLayout;
    quality->addRow(QStringLiteral("Kvalita komprese"), e_komprese);
    jpgLayout->addLayout(quality);
    jpgLayout->addWidget(RadioGroup(QStringLiteral("Barevná hloubka"), DepthItems(false), 2, 2, r_pixelformatjpg, this));
    ch_grayscale = new QCheckBox(QStringLiteral("Odstíny šedi"));
    jpgLayout->addWidget(ch_grayscale);
    Tabs->addTab(jpgTab, QStringLiteral("JPG"));
    auto *pngTab = new QWidget;
    (new QVBoxLayout(pngTab))->addWidget(RadioGroup(QStringLiteral("Barevná hloubka"), DepthItems(true), 2, 3, r_PixelFormatPNG, this));
    Tabs->addTab(pngTab, QStringLiteral("PNG"));

    b_run = new QPushButton(QStringLiteral("Export"));
    b_cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b_run);
    buttons->addWidget(b_cancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Tabs);
    main->addLayout(buttons);

    // The check boxes are connected through clicked, which setChecked does not emit. The setters
    // can therefore tick the boxes themselves without calling each other again through the
    // signals.
    connect(ch_proporce, &QCheckBox::clicked, this, [this](bool on) { SetProportional(on); });
    connect(ch_pages, &QCheckBox::clicked, this, [this](bool on) { SetPages(on); });
    connect(ch_output, &QCheckBox::clicked, this, [this](bool on) { SetInPercent(on); });
    // valueChanged also fires for values set by code. The new height is stored first, and
    // UpdateSize then derives the matching width when proportions are kept.
    connect(e_height, &QSpinBox::valueChanged, this, [this](int v) {
        SetOutputSize(m_outWidth, v);
        UpdateSize();
    });
    connect(e_width, &QSpinBox::valueChanged, this, [this](int v) { SetOutputSize(v, m_outHeight); });
    connect(e_zoom, &QSpinBox::valueChanged, this, [this](int v) { SetZoom(v); });
    connect(r_grtype, &QButtonGroup::idClicked, this, [this](int id) { TypeClicked(id); });
    connect(sb_dir, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), e_directory->text());
        if (!dir.isEmpty())
            e_directory->setText(dir);
    });
    connect(sb_file, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QString(), QFileInfo(e_file->text()).absolutePath());
        dialog.setNameFilters(m_filter.split(QStringLiteral(";;")));
        // m_filterIndex counts from 1 while the list counts from 0: after a click on PNG it is 3,
        // which picks entry 2.
        dialog.selectNameFilter(dialog.nameFilters().value(m_filterIndex - 1));
        dialog.selectFile(e_file->text());
        dialog.setDefaultSuffix(ExportExtension(r_grtype->checkedId()));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            e_file->setText(dialog.selectedFiles().constFirst());
    });
    connect(b_run, &QPushButton::clicked, this, [this] { RunClicked(); });
    connect(b_cancel, &QPushButton::clicked, this, &QDialog::reject);

    LoadPlacement();
    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The size has to be settled before the move, because rect() supplies the half width and
        // height subtracted from the screen centre.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

Tf_ExportGraph::~Tf_ExportGraph() = default;

// Carries the check boxes over to the flags. Paging goes first because it may clear ch_output, and
// percent goes before proportional because it may tick ch_proporce; each later line reads the box
// as the earlier one left it. With paging and percent both restored as ticked, paging wins.
void Tf_ExportGraph::Prepare()
{
    m_range.Compute(m_context);
    SetPages(ch_pages->isChecked());
    SetInPercent(ch_output->isChecked());
    SetProportional(ch_proporce->isChecked());
    SetZoom(e_zoom->value());
    UpdateSize();
    UpdateEnabled();
}

void Tf_ExportGraph::SetProportional(bool v)
{
    m_proportional = v;
    ch_proporce->setChecked(v);
    UpdateEnabled();
}

// Paging writes to a directory and a single picture to a file, so exactly one of the two pairs of
// fields is enabled. Percent mode is dropped while paging, and UpdateEnabled keeps ch_output
// locked until paging ends.
void Tf_ExportGraph::SetPages(bool v)
{
    m_pages = v;
    e_directory->setEnabled(v);
    sb_dir->setEnabled(v);
    e_file->setEnabled(!v);
    sb_file->setEnabled(!v);
    if (v)
        SetInPercent(false);
    ch_pages->setChecked(v);
    UpdateEnabled();
}

// Percent scales both sides by the same factor, so it implies proportional. Turning percent off
// leaves the proportional setting as it is.
void Tf_ExportGraph::SetInPercent(bool v)
{
    m_inPercent = v;
    if (v)
        SetProportional(true);
    ch_output->setChecked(v);
    UpdateEnabled();
}

void Tf_ExportGraph::SetZoom(int v)
{
    m_zoom = v;
    UpdateSize();
    UpdateEnabled();
}

// Disabling is uniform, but enabling is not: the loop turns on both the directory and the file
// fields, so SetPages must run afterwards to switch one pair off again. UpdateEnabled comes last
// and settles the controls that depend on the size mode, including e_width, which the loop has
// also enabled.
void Tf_ExportGraph::SetBusy(bool v)
{
    m_busy = v;
    for (QWidget *w : std::initializer_list<QWidget *>{b_run, b_cancel, ch_color, ch_pages, ch_grayscale, e_komprese,
                                                       e_directory, sb_dir, e_file, sb_file, e_width})
        w->setEnabled(!v);
    for (QButtonGroup *g : {r_grtype, r_pixelformatbmp, r_pixelformatjpg, r_PixelFormatPNG})
        SetGroupEnabled(g, !v);
    if (!v) {
        SetPages(m_pages);
        SetProportional(m_proportional);
    }
    UpdateEnabled();
}

void Tf_ExportGraph::SetGroupEnabled(QButtonGroup *group, bool on)
{
    for (QAbstractButton *b : group->buttons())
        b->setEnabled(on);
}

// Only the inputs that drive the current size mode stay editable: zoom in percent mode, height
// alone when proportional, otherwise height and width. While m_busy is set, all five are off.
void Tf_ExportGraph::UpdateEnabled()
{
    ch_proporce->setEnabled(!m_inPercent && !m_busy);
    ch_output->setEnabled(!m_pages && !m_busy);
    e_height->setEnabled(!m_inPercent && !m_busy);
    e_width->setEnabled(!m_proportional && !m_inPercent && !m_busy);
    e_zoom->setEnabled(m_inPercent && !m_busy);
    UpdateSize();
}

// Updates the stored size and its read-only display together. The test for empty text matters at
// the start: m_outWidth is already 500, so a first call with 500 would otherwise leave the field
// blank.
void Tf_ExportGraph::SetOutputSize(int width, int height)
{
    if (width != m_outWidth || e_width2->text().isEmpty()) {
        m_outWidth = width;
        e_width2->setText(QString::number(width));
    }
    if (height != m_outHeight || e_height2->text().isEmpty()) {
        m_outHeight = height;
        e_height2->setText(QString::number(height));
    }
}

void Tf_ExportGraph::UpdateSize()
{
    const TGrRect &used = m_range.Used;
    if (m_inPercent) {
        // The size is measured from the origin to the right and bottom edges, not from the left
        // edge of the used area. Fractions are cut off: a right edge of 333 at 50 % gives 166.
        SetOutputSize(int(std::trunc(used.Right * double(m_zoom) / 100)), int(std::trunc(used.Bottom * double(m_zoom) / 100)));
    } else if (m_proportional) {
        const int h = e_height->value();
        const double ratio = AspectRatio(ImageExtent(used, m_pages, m_context.PageWidth(), m_context.PageHeight()));
        // The height leads and the width follows: a ratio of 1.5 at height 500 gives a width of
        // 750. When paging, the page dimensions passed to ImageExtent take part in the ratio.
        SetOutputSize(int(std::trunc(ratio * h)), h);
    } else {
        SetOutputSize(e_width->value(), e_height->value());
    }
}

// Replaces the extension of the target file and keeps its folder and base name. Only the last
// suffix is exchanged, so "a.b.bmp" keeps "a.b", and an empty base name becomes "export". While
// paging, the file field is not in use and stays untouched.
void Tf_ExportGraph::TypeClicked(int type)
{
    if (m_pages)
        return;
    const QFileInfo info(e_file->text());
    const QString base = info.completeBaseName().isEmpty() ? QStringLiteral("export") : info.completeBaseName();
    // QFileInfo::path() returns "." for a bare name, so the slash test keeps "x.bmp" from gaining
    // a "./" prefix.
    const QString dir = e_file->text().contains(u'/') ? info.path() : QString();
    const QString name = base + u'.' + ExportExtension(type);
    e_file->setText(dir.isEmpty() ? name : JoinPath(dir, name));
    m_filterIndex = type + 1;
}

// The bounds 4 and 5 are the last indexes of the two tables. A group without a selection reports
// -1, which is raised to 0 and so gives the lowest depth.
int Tf_ExportGraph::BitsPerPixel() const
{
    switch (r_grtype->checkedId()) {
    case eitJpeg: return kJpgDepths[qBound(0, r_pixelformatjpg->checkedId(), 4)];
    case eitPng: return kBmpPngDepths[qBound(0, r_PixelFormatPNG->checkedId(), 5)];
    default: return kBmpPngDepths[qBound(0, r_pixelformatbmp->checkedId(), 5)];
    }
}

// Depends on m_range, so Compute must have run before. Pages count from 1, and column and row are
// unpacked from the value of PageAt: column 2, row 1 gives "pict_2_1" plus the extension. A count
// of 0 yields an empty list, and then nothing is exported.
QStringList Tf_ExportGraph::ExportFileNames() const
{
    if (!m_pages)
        return {e_file->text()};
    QStringList names;
    const QString extension = ExportExtension(r_grtype->checkedId());
    for (int k = 1; k <= m_range.Count; ++k) {
        const quint16 w = m_range.PageAt(k);
        names << JoinPath(e_directory->text(),
                          QStringLiteral("pict_%1_%2.%3").arg(PageColumn(w)).arg(PageRow(w)).arg(extension));
    }
    return names;
}

QStringList Tf_ExportGraph::RunExport()
{
    // Computed again so that the names and the extent match the diagram as it is now. The pixel
    // size is not recalculated here; it is the one UpdateSize last stored.
    m_range.Compute(m_context);
    const QStringList names = ExportFileNames();
    TExportImageOptions options;
    options.Type = r_grtype->checkedId();
    options.BitsPerPixel = BitsPerPixel();
    options.Quality = e_komprese->value();
    options.Grayscale = ch_grayscale->isChecked();
    const TImageExtent extent = ImageExtent(m_range.Used, m_pages, m_context.PageWidth(), m_context.PageHeight());
    // Truncation can bring a side down to 0, for example an edge at 5 with 10 % zoom, so each side
    // is at least one pixel.
    const QSize size(qMax(m_outWidth, 1), qMax(m_outHeight, 1));
    QStringList written;
    TExportRenderScope scope(m_context, m_printColor, ch_color->isChecked());
    for (int k = 1; k <= names.size(); ++k) {
        // Lets the window repaint between pages. User input is handled here too, which is why
        // RunClicked disables the controls first.
        QCoreApplication::processEvents();
        scope.WritePage(m_range.PageAt(k), extent, size, names[k - 1], options);
        // Reached only when the page was written without an exception. If a later page fails, the
        // list is lost with the exception, but the files already written remain.
        written << names[k - 1];
    }
    return written;
}

// The dialog stays open after an export, so the user can run another one. The error is caught here
// so that SetBusy(false) still follows and the controls come back.
void Tf_ExportGraph::RunClicked()
{
    SetBusy(true);
    QCoreApplication::processEvents();
    try {
        RunExport();
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
    }
    SetBusy(false);
    QCoreApplication::processEvents();
}

// ---- the kept choices -----------------------------------------------------------

void Tf_ExportGraph::LoadPlacement()
{
    if (!m_openSettings)
        return;
    const std::unique_ptr<QSettings> s = m_openSettings();
    if (!s)
        return;
    s->beginGroup(QStringLiteral("Desktop/Forms/GrExport"));
    const auto index = [&s](const char *key, QButtonGroup *g) {
        // A stored id without a matching button is ignored, and the default selection stays.
        if (QAbstractButton *b = g->button(s->value(QString::fromLatin1(key), g->checkedId()).toInt()))
            b->setChecked(true);
    };
    const auto check = [&s](const char *key, QCheckBox *c) { c->setChecked(s->value(QString::fromLatin1(key), c->isChecked()).toBool()); };
    // setValue limits the number to the range of the spin box, so a stored zoom of 500 becomes
    // 200.
    const auto number = [&s](const char *key, QSpinBox *e) { e->setValue(s->value(QString::fromLatin1(key), e->value()).toInt()); };
    index("r_pixelformatbmp", r_pixelformatbmp);
    index("r_grtype", r_grtype);
    index("r_pixelformatjpg", r_pixelformatjpg);
    index("r_PixelFormatPNG", r_PixelFormatPNG);
    check("ch_color", ch_color);
    check("ch_pages", ch_pages);
    check("ch_proporce", ch_proporce);
    check("ch_output", ch_output);
    number("e_height", e_height);
    number("e_width", e_width);
    number("e_zoom", e_zoom);
    s->endGroup();
    // The file name follows the restored type.
    TypeClicked(r_grtype->checkedId());
    SetProportional(ch_proporce->isChecked());
}

// The group and key names must stay identical to those in LoadPlacement, or a choice silently
// falls back to its default.
void Tf_ExportGraph::SavePlacement()
{
    if (!m_openSettings)
        return;
    const std::unique_ptr<QSettings> s = m_openSettings();
    if (!s)
        return;
    s->beginGroup(QStringLiteral("Desktop/Forms/GrExport"));
    s->setValue(QStringLiteral("r_pixelformatbmp"), r_pixelformatbmp->checkedId());
    s->setValue(QStringLiteral("r_grtype"), r_grtype->checkedId());
    s->setValue(QStringLiteral("r_pixelformatjpg"), r_pixelformatjpg->checkedId());
    s->setValue(QStringLiteral("r_PixelFormatPNG"), r_PixelFormatPNG->checkedId());
    s->setValue(QStringLiteral("ch_color"), ch_color->isChecked());
    s->setValue(QStringLiteral("ch_pages"), ch_pages->isChecked());
    s->setValue(QStringLiteral("ch_proporce"), ch_proporce->isChecked());
    s->setValue(QStringLiteral("ch_output"), ch_output->isChecked());
    s->setValue(QStringLiteral("e_height"), e_height->value());
    s->setValue(QStringLiteral("e_width"), e_width->value());
    s->setValue(QStringLiteral("e_zoom"), e_zoom->value());
    s->endGroup();
}

// Accepting and rejecting both pass through here, so the choices are kept even when the dialog is
// closed with Cancel.
void Tf_ExportGraph::done(int result)
{
    SavePlacement();
    QDialog::done(result);
}
