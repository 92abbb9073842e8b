/*
 * Measures and draws the title block and the note, and carries their place between the shape and
 * its submodel placement. Both constructors load the bounds through LoadPlacement, and
 * WritePosition and WriteSize store them back. CalcSize and Paint share the same margins and line
 * steps, so a change to one needs the matching change in the other. Placements, notes and title
 * data are looked up through the source at each use instead of being kept as pointers, and each
 * lookup may find nothing.
 */
#include "diagram/graph_texts.h"

#include "diagram/diagram_source.h"
#include "diagram/graph_clip.h"
#include "diagram/graph_lib.h"
#include "model/datetime.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

// An invalid date gives an empty text, so its line in the title block shows the label alone. The
// format follows the default locale.
QString ShortDate(TDateTime value)
{
    const QDateTime dt = DateTimeToQDateTime(value);
    return dt.isValid() ? QLocale().toString(dt.date(), QLocale::ShortFormat) : QString();
}

// A shape in a submodel starts where its placement puts it.
void LoadPlacement(TGrBase &shape, const Tsubmod_item *placement, int w, int h, bool sized)
{
    if (!placement) {
        shape.SetBounds(1, 1, 1 + w, 1 + h);
        return;
    }
    // A Correction of (0, 0) means automatic size; isNull needs both parts to be 0. With Position
    // (40, 60) and Correction (200, 80) the bounds become 40, 60, 240, 140 and the size is fixed.
    // The title block passes sized as false and so ignores the Correction.
    if (sized && !placement->Correction.isNull()) {
        w = placement->Correction.x();
        h = placement->Correction.y();
        shape.SetFixedSize(true);
    }
    const QPoint at = placement->Position;
    shape.SetBounds(at.x(), at.y(), at.x() + w, at.y() + h);
}

} // namespace

// ---- Title block -------------------------------------------------------------------

TGrTitle::TGrTitle(tgraphcontext &context, IDiagramSource &source, qint32 titleItemId, qint32 placementId)
    : tgraph_razitko_abs(context), m_source(&source), m_placementId(placementId)
{
    // Placement() already works here, as the source and the placement ID are set in the
    // initializer list. The size 110 by 131 is what CalcSize gives for short texts at a text
    // height of 13.
    SetObjectId(titleItemId);
    LoadPlacement(*this, Placement(), 110, 131, false);
}

Tsubmod_item *TGrTitle::Placement() const
{
    return m_placementId ? m_source->FindPlacement(m_placementId) : nullptr;
}

namespace {

// Without a title block the value is empty, so the line keeps its label and the block its eight
// lines.
QString Field(const TRazitko *t, QString TRazitko::*field)
{
    return t ? t->*field : QString();
}

} // namespace

QString TGrTitle::ProjectLine() const
{
    return QStringLiteral("PROJEKT: ") + Field(m_source->TitleBlock(), &TRazitko::Project);
}

QString TGrTitle::ModelLine() const
{
    return QStringLiteral("MODEL: ") + Field(m_source->TitleBlock(), &TRazitko::ModelName);
}

QString TGrTitle::SubmodelLine() const
{
    return QStringLiteral("SUBMODEL: ") + m_source->SubmodelName();
}

QString TGrTitle::AuthorLine() const
{
    return QStringLiteral("AUTOR: ") + Field(m_source->TitleBlock(), &TRazitko::Author);
}

QString TGrTitle::CompanyLine() const
{
    return QStringLiteral("FIRMA: ") + Field(m_source->TitleBlock(), &TRazitko::Company);
}

QString TGrTitle::VersionLine() const
{
    return QStringLiteral("VERZE: ") + Field(m_source->TitleBlock(), &TRazitko::Version);
}

QString TGrTitle::CreatedLine() const
{
    const TRazitko *t = m_source->TitleBlock();
    return QStringLiteral("VYTVOŘENO: ") + (t ? ShortDate(t->Created) : QString());
}

QString TGrTitle::ModifiedLine() const
{
    const TRazitko *t = m_source->TitleBlock();
    return QStringLiteral("OPRAVENO: ") + (t ? ShortDate(t->Modified) : QString());
}

void TGrTitle::CalcSize()
{
    tgraph_razitko_abs::CalcSize();
    tgraphcontext &c = Context();
    const QString lines[] = {ProjectLine(), ModelLine(),   SubmodelLine(), AuthorLine(),
                             CompanyLine(), VersionLine(), CreatedLine(),  ModifiedLine()};
    // The texts are measured with their labels, and the width never falls below 100 plus a margin
    // of 5 on each side.
    int w = 100;
    for (const QString &line : lines)
        w = std::max(w, c.TextWidth(line));
    // The title block always takes the size of its texts.
    m_width = w + 10;
    // Seven lines advance by the text height plus 3, and the last text starts 2 lower, which
    // leaves 4 below it. At height 13 the last text starts at 7 * 16 + 2 = 114 and ends at 127 of
    // 131.
    m_height = 8 * c.TextHeight(lines[0]) + 27;
}

void TGrTitle::Paint()
{
    tgraph_razitko_abs::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    if (!p || GrOutsidePaintClip(c, PaintArea()))
        return;
    const int x = m_x, y = m_y, w = m_width, h = m_height;
    const QColor savedFont = c.FontColor();
    p->setPen(QPen(Qt::black, 0));
    // The shadow goes first so that the box covers all but its offset of 4; PaintArea is 5 larger
    // to take it in.
    if (c.Shadows()) {
        p->setBrush(Qt::black);
        c.DrawRoundRect(x + 4, y + 4, x + w + 4, y + h + 4, 15, 15);
    }
    p->setBrush(Qt::white);
    c.DrawRoundRect(x, y, x + w, y + h, 15, 15);
    // Selection shows in the first line only, and never in print. The font colour and brush are
    // set back right after that text, before the other lines are drawn.
    if (c.IsSelected(this) && !c.PrintMode()) {
        p->setBrush(Qt::black);
        c.SetFontColor(Qt::white);
    } else {
        p->setBrush(Qt::NoBrush);
        c.SetFontColor(Qt::black);
    }
    const QString line1 = ProjectLine();
    c.DrawText(x + 5, y + 2, line1);
    c.SetFontColor(Qt::black);
    p->setBrush(Qt::NoBrush);
    // From here a is the distance from the top of the box to the latest separator; each text
    // starts 2 below it.
    int a = c.TextHeight(line1) + 3;
    c.DrawMoveTo(x, y + a);
    c.DrawLineTo(x + w, y + a);
    const QString line2 = ModelLine();
    c.DrawText(x + 5, y + a + 2, line2);
    a += c.TextHeight(line2) + 3;
    c.DrawMoveTo(x, y + a);
    c.DrawLineTo(x + w, y + a);
    const QString middle[] = {SubmodelLine(), AuthorLine(), CompanyLine(), VersionLine(), CreatedLine()};
    for (const QString &line : middle) {
        c.DrawText(x + 5, y + a + 2, line);
        a += c.TextHeight(line) + 3;
        c.DrawMoveTo(x + 2, y + a);
        c.DrawLineTo(x + w, y + a);
    }
    c.DrawText(x + 5, y + a + 2, ModifiedLine());
    c.SetFontColor(savedFont);
}

// The hint is the same at any point of the block: the description, one line each, or empty without
// a title block.
QString TGrTitle::GetHint(int, int) const
{
    const TRazitko *t = m_source->TitleBlock();
    return t ? t->Description.join(QLatin1Char('\n')) : QString();
}

// Without a placement the position is kept in the shape alone.
void TGrTitle::WritePosition()
{
    if (Tsubmod_item *placement = Placement())
        placement->Position = QPoint(m_x, m_y);
}

// ---- Note --------------------------------------------------------------------------

TGrNote::TGrNote(tgraphcontext &context, IDiagramSource &source, qint32 noteId, qint32 placementId)
    : TGrShapeAbs(context), m_source(&source), m_placementId(placementId)
{
    SetObjectId(noteId);
    // 63 by 66 is the smallest automatic size in CalcSize: 50 + 13 and 50 + 16.
    LoadPlacement(*this, Placement(), 63, 66, true);
}

Tsubmod_item *TGrNote::Placement() const
{
    return m_placementId ? m_source->FindPlacement(m_placementId) : nullptr;
}

TFreetext *TGrNote::Note() const
{
    return m_source->FindNote(ObjectId());
}

void TGrNote::CalcSize()
{
    TGrShapeAbs::CalcSize();
    tgraphcontext &c = Context();
    const TFreetext *note = Note();
    const QStringList lines = note ? note->Text : QStringList();
    const int a = c.TextHeight(QStringLiteral("AA"));
    int b = 50;
    for (const QString &line : lines)
        b = std::max(b, c.TextWidth(line));
    // A size set by the user stays, even if the text no longer fits.
    if (FixedSize())
        return;
    m_width = b + 13;
    // The minimum of 50 applies before the 16 is added. At text height 13, three lines need 41 and
    // give 66, while five need 67 and give 83.
    m_height = std::max(50, a * int(lines.size()) + 2) + 16;
}

void TGrNote::Paint()
{
    TGrShapeAbs::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    const TFreetext *note = Note();
    // A note whose text object is gone draws nothing. Leaving here is fine for the font colour,
    // which has not been changed yet.
    if (!p || !note || GrOutsidePaintClip(c, PaintArea()))
        return;
    const QColor savedFont = c.FontColor();
    const Tsubmod_item *placement = Placement();
    QColor fill = placement ? GrColor(quint32(placement->Color)) : QColor(Qt::white);
    // Printing without PrintColor replaces the placement's colour by white.
    if (c.PrintMode() && !m_source->Colors().PrintColor)
        fill = Qt::white;
    p->setPen(QPen(Qt::black, 0));
    c.SetFontColor(Qt::black);
    p->setBrush(fill);
    const TGrRect r{m_x, m_y, m_x + m_width, m_y + m_height};
    // Screen and printer have separate frame settings, so a note may be framed in one and plain in
    // the other.
    const bool frame = c.PrintMode() ? note->FrameOnPrinter : note->FrameOnScreen;
    const int fold = c.PrintMode() ? 10 : 11;
    if (frame) {
        c.DrawRectangle(r.Left, r.Top, r.Right, r.Bottom);
        c.DrawMoveTo(r.Right - fold, r.Top);
        c.DrawLineTo(r.Right, r.Top + 10);
        c.DrawLineTo(r.Right - fold, r.Top + 10);
        c.DrawLineTo(r.Right - fold, r.Top);
    } else {
        c.DrawFillRect(r);
    }
    // The top margin of 11 keeps the text below the folded corner, which is 10 high. In an
    // automatically sized note the widest line ends 1 short of the right edge of t.
    const TGrRect t{r.Left + 5, r.Top + 11, r.Right - 5, r.Bottom - 5};
    const int a = c.TextHeight(QStringLiteral("AAA"));
    p->setBrush(Qt::NoBrush);
    for (int i = 0; i < note->Text.size(); ++i)
        c.DrawTextRect(t, t.Left + 2, t.Top + a * i + 1, note->Text[i]);
    // The black square in the lower right corner marks the selected note, on screen only.
    if (c.IsSelected(this) && !c.PrintMode()) {
        p->setBrush(Qt::black);
        c.DrawRectangle(r.Right - 5, r.Bottom - 5, r.Right, r.Bottom);
    }
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}

void TGrNote::WritePosition()
{
    if (Tsubmod_item *placement = Placement())
        placement->Position = QPoint(m_x, m_y);
}

// An automatic size is stored as (0, 0), which LoadPlacement reads back as not fixed; storing the
// current size instead would freeze it at the next load.
void TGrNote::WriteSize()
{
    if (Tsubmod_item *placement = Placement())
        placement->Correction = FixedSize() ? QPoint(m_width, m_height) : QPoint(0, 0);
}
