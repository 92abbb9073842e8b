/*
 * Shows the pages of the tips folder in a window framed by tiled pictures. ShowTipOfTheDay gets
 * the window from Create, which throws it away when the folder held no tip. The constructor lays
 * out the boxes, fills m_tips and picks the day's tip; the buttons then move the position in
 * m_tips, and ShowCurrentTip loads the page found there. Closing deletes the window, which clears
 * g_tipWindow, and the destructor stores the wish to see no more tips.
 */
#include "tipoftheday.h"

#include "shell/glob.h"

#include "model/modelclock.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Turns null by itself when the window is deleted on closing, so the next ShowTipOfTheDay creates
// a new one.
QPointer<Tf_TipOfTheDay> g_tipWindow;

} // namespace

void TTipPaintBox::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    if (picture.isNull())
        return;
    // A box that fills the rest of a strip keeps one size of its picture;
    // a corner keeps both.
    if (m_mode != TileRight)
        setFixedWidth(picture.width());
    // In sum, Static fixes both sides, TileDown only its width and TileRight only its height.
    if (m_mode != TileDown)
        setFixedHeight(picture.height());
    update();
}

void TTipPaintBox::paintEvent(QPaintEvent *)
{
    // The tiling loops step by the picture's size; a null picture has size 0 and they would not
    // end.
    if (m_picture.isNull())
        return;
    QPainter p(this);
    switch (m_mode) {
    case Static: p.drawPixmap(0, 0, m_picture); break;
    // A picture 32 high in a box of 100 is drawn at 0, 32, 64 and 96; the widget's edge clips the
    // last one.
    case TileDown:
        for (int y = 0; y < height(); y += m_picture.height())
            p.drawPixmap(0, y, m_picture);
        break;
    case TileRight:
        for (int x = 0; x < width(); x += m_picture.width())
            p.drawPixmap(x, 0, m_picture);
        break;
    }
}

QString TipFolder()
{
    // The folder name is appended as it stands, so the data directory has to end with a separator.
    return ProgramDataDirectory() + QStringLiteral("tips/");
}

// A constructor cannot return "no window", so the tip count is checked afterwards. Deleting at
// once is fine because the window was never shown, and its unticked check box keeps the destructor
// from saving anything.
Tf_TipOfTheDay *Tf_TipOfTheDay::Create(QWidget *owner)
{
    auto *w = new Tf_TipOfTheDay(owner);
    if (w->m_tips.TipCount() == 0) {
        delete w;
        return nullptr;
    }
    return w;
}

Tf_TipOfTheDay::Tf_TipOfTheDay(QWidget *owner) : TForm_predek(owner, QStringLiteral("TipOfTheDay"))
{
    setObjectName(QStringLiteral("f_TipOfTheDay"));
    setWindowTitle(QStringLiteral("Brindle 2"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(438, 300);
    // Needed for the navy Window colour below to be painted as the background.
    setAutoFillBackground(true);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    navy.setColor(QPalette::WindowText, Qt::white);
    setPalette(navy);

    // Makes a frame box and files it under its picture's number, where PaintBox and
    // LoadFramePictures look it up.
    auto box = [this](int n, TTipPaintBox::Mode mode) {
        auto *b = new TTipPaintBox(this, mode);
        b->setObjectName(QStringLiteral("PBox%1").arg(n));
        m_boxes.insert(n, b);
        return b;
    };
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Left strip: ToD1 on top, ToD2 down to ToD3 at the bottom.
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(box(1, TTipPaintBox::Static));
    auto *caption = new QLabel(QStringLiteral("Tip dne"), this);
    caption->setAlignment(Qt::AlignCenter);
    left->addWidget(caption);
    left->addWidget(box(2, TTipPaintBox::TileDown), 1);
    left->addWidget(box(3, TTipPaintBox::Static));
    // The grid has three rows and three columns. This strip takes the first column through all
    // rows; the top and bottom bands span the other two columns, and the tip shares the middle row
    // with its edge strip.
    grid->addLayout(left, 0, 0, 3, 1);
    // Top band: ToD4 across to ToD7, with the welcome.
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    // The band is also the parent of the label, so the welcome text lies on top of the tiled
    // picture.
    TTipPaintBox *band = box(4, TTipPaintBox::TileRight);
    auto *bandLayout = new QHBoxLayout(band);
    Label1 = new QLabel(band);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bandLayout->addWidget(Label1);
    top->addWidget(band, 1);
    top->addWidget(box(7, TTipPaintBox::Static));
    grid->addLayout(top, 0, 1, 1, 2);
    // The tip itself, with the right edge strip.
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
    grid->addWidget(WebBrowser1, 1, 1);
    grid->addWidget(box(8, TTipPaintBox::TileDown), 1, 2);
    // Bottom band: the buttons over ToD6 across to ToD9.
    auto *bottom = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Tento dialog již přístě nezobrazovat"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buPrev = new QPushButton(QStringLiteral("předchozí tip"), this);
    buPrev->setObjectName(QStringLiteral("buPrev"));
    buNext = new QPushButton(QStringLiteral("další tip"), this);
    buNext->setObjectName(QStringLiteral("buNext"));
    buClose = new QPushButton(QStringLiteral("zavři okno"), this);
    buClose->setObjectName(QStringLiteral("buClose"));
    for (QPushButton *b : {buPrev, buNext, buClose}) {
        // Previous and next stay disabled until tips have been found.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buClose->setEnabled(true);
    bottom->addLayout(buttons);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(0);
    lower->addWidget(box(6, TTipPaintBox::TileRight), 1);
    lower->addWidget(box(9, TTipPaintBox::Static));
    bottom->addLayout(lower);
    grid->addLayout(bottom, 2, 1, 1, 2);
    // The middle cell takes all extra room, so a larger window gives a larger tip page.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // FormCreate, then the constructor's own steps.
    CheckBox1->setVisible(GlobalSettings().TipOfTheDay);
    m_tips.FillTipList(TipFolder());
    // Stops before the tip, the pictures and the buttons are set up; the count of 0 makes Create
    // delete this window.
    if (m_tips.TipCount() == 0)
        return;
    buNext->setEnabled(true);
    buPrev->setEnabled(true);
    // Needs the filled list, and has to come before ShowCurrentTip, which shows the tip picked
    // here.
    m_tips.PickTipOfTheDay(ModelClock());
    ShowCurrentTip();
    LoadFramePictures();
    Label1->setText(QStringLiteral("Vítejte v Brindle 2"));
    connect(buNext, &QPushButton::clicked, this, [this] {
        m_tips.NextTip();
        ShowCurrentTip();
    });
    connect(buPrev, &QPushButton::clicked, this, [this] {
        m_tips.PreviousTip();
        ShowCurrentTip();
    });
    connect(buClose, &QPushButton::clicked, this, &QDialog::close);
}

Tf_TipOfTheDay::~Tf_TipOfTheDay()
{
    // Runs however the window goes away, so the tick counts without a button of its own.
    if (CheckBox1 && CheckBox1->isChecked()) {
        TGlobal &g = GlobalSettings();
        g.TipOfTheDay = false;
        g.SaveSettings(false);
    }
}

TTipPaintBox *Tf_TipOfTheDay::PaintBox(int number) const
{
    // A number without a box, such as 5, gives null.
    return m_boxes.value(number);
}

void Tf_TipOfTheDay::ShowCurrentTip()
{
    // With no current file the page on screen stays. The path is made absolute because a file URL
    // needs a full path.
    const QString file = m_tips.CurrentTipFile();
    if (!file.isEmpty())
        WebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

// Each number listed must have a box from the constructor, as the looked-up pointer is used
// directly.
void Tf_TipOfTheDay::LoadFramePictures()
{
    // A picture that is missing or unreadable leaves its box empty: the tip
    // is still worth showing.
    for (int n : {1, 2, 3, 4, 6, 7, 8, 9})
        m_boxes.value(n)->SetPicture(QPixmap(m_tips.Folder() + QStringLiteral("ToD%1.bmp").arg(n)));
}

Tf_TipOfTheDay *ShowTipOfTheDay(QWidget *owner)
{
    // An open window is reused with the tip it is showing; `owner` matters only when a new one is
    // made.
    if (!g_tipWindow) {
        g_tipWindow = Tf_TipOfTheDay::Create(owner);
        if (!g_tipWindow)
            return nullptr;
    }
    g_tipWindow->show();
    g_tipWindow->raise();
    return g_tipWindow;
}

Tf_TipOfTheDay *TipOfTheDayWindow()
{
    return g_tipWindow.data();
}
