/*
 * Sizes and paints the boxes of a data-flow diagram: data stores, terminators and processes. A box
 * looks up its model object at each use; a copy takes its name and hint from its original but
 * keeps its own place, size and colour. LoadBox gives a new box its stored or creation size,
 * CalcSize later fits it to the text unless the size is fixed, and the write hooks store position
 * and size in the model. Each Paint calls the base first, then leaves if the object is gone or the
 * box is outside the clip.
 */
#include "diagram/graph_dfd.h"

#include "diagram/diagram_source.h"
#include "diagram/graph_clip.h"
#include "diagram/graph_lib.h"
#include "diagram/text_metrics.h"
#include "model/structDFD.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The three box classes keep the same fields, each of its own.
struct TBoxFields
{
    // The two pointers lead into the model object, so writing through them changes the model; use
    // them at once and do not keep them. Colour and description are copies.
    QPoint *Position = nullptr;
    QPoint *Correction = nullptr;
    qint32 Color = 0xFFFFFF;
    QString Description;
};

// A null object, or one of another class, fails all three casts and yields null pointers, white
// and an empty description. Callers that write must test the pointer.
TBoxFields FieldsOf(TDfdObject *o)
{
    TBoxFields f;
    if (auto *p = dynamic_cast<TProcess *>(o)) {
        f = {&p->Position, &p->Correction, p->Color, p->Description.join(QLatin1Char('\n'))};
    } else if (auto *s = dynamic_cast<TDataStore *>(o)) {
        f = {&s->Position, &s->Correction, s->Color, s->Description};
    } else if (auto *t = dynamic_cast<TTerminator *>(o)) {
        f = {&t->Position, &t->Correction, t->Color, t->Description};
    }
    return f;
}

} // namespace

// ---- TGrShapeDFD -------------------------------------------------------------------

TGrShapeDFD::TGrShapeDFD(tgraphcontext &context, IDiagramSource &source, qint32 objectId)
    : TGrShapeAbs(context), m_source(&source)
{
    SetObjectId(objectId);
}

TDfdObject *TGrShapeDFD::Object() const
{
    return m_source->FindDfdObject(DfdKind(), ObjectId());
}

// Goes one step up through ParentId; a copy whose original is not found is used in its place, so
// the result is null only when the object itself is missing.
const TDfdObject *TGrShapeDFD::Original() const
{
    const TDfdObject *o = Object();
    if (!o || o->IsOriginal())
        return o;
    const TDfdObject *original = m_source->FindDfdObject(DfdKind(), o->ParentId);
    return original ? original : o;
}

QString TGrShapeDFD::Name() const
{
    const TDfdObject *o = Original();
    return o ? o->Name() : QString();
}

void TGrShapeDFD::ClearSideLists()
{
    for (auto &list : m_sides)
        list.clear();
}

void TGrShapeDFD::ForgetShape(const TGrBase *shape)
{
    // A flow may start and end at the same box, so all the lists are searched and every occurrence
    // is removed.
    for (auto &list : m_sides)
        list.erase(std::remove(list.begin(), list.end(), shape), list.end());
}

void TGrShapeDFD::MoveTo(int x, int y)
{
    TGrShapeAbs::MoveTo(x, y);
}

QString TGrShapeDFD::GetHint(int, int) const
{
    const TDfdObject *o = Original();
    // The cast is needed because FieldsOf hands out writable pointers; only the description is
    // read here.
    return o ? FieldsOf(const_cast<TDfdObject *>(o)).Description : QString();
}

bool TGrShapeDFD::PrintingWithoutColor() const
{
    return Context().PrintMode() && !m_source->Colors().PrintColor;
}

QColor TGrShapeDFD::FillColor() const
{
    if (PrintingWithoutColor())
        return Qt::white;
    return GrColor(quint32(FieldsOf(Object()).Color));
}

void TGrShapeDFD::PaintName()
{
    tgraphcontext &c = Context();
    const QString name = Name();
    const int tw = c.TextWidth(name), th = c.TextHeight(name);
    // A name larger than the box starts at the left or top edge instead of being centred, so its
    // beginning stays visible. With a box at x = 100, 60 wide, and a text 100 wide, the start
    // moves from 80 to 100 and the clip ends at 160.
    const int tx = std::max(m_x + m_width / 2 - tw / 2, m_x);
    const int ty = std::max(m_y + m_height / 2 - th / 2, m_y);
    const TGrRect clip{std::max(tx - 1, 0), std::max(ty - 1, 0), std::min(tx + tw + 1, m_x + m_width),
                       std::min(ty + th + 1, m_y + m_height)};
    c.DrawTextRect(clip, tx, ty, name);
}

void TGrShapeDFD::WritePosition()
{
    // Writes to the placed object, not to its original, so moving a copy leaves the original where
    // it is.
    if (QPoint *position = FieldsOf(Object()).Position)
        *position = QPoint(m_x, m_y);
}

void TGrShapeDFD::WriteSize()
{
    // (0, 0) stands for the automatic size; LoadBox reads it back that way and leaves the box
    // unfixed.
    if (QPoint *correction = FieldsOf(Object()).Correction)
        *correction = FixedSize() ? QPoint(m_width, m_height) : QPoint(0, 0);
}

namespace {

// A new box: its creation size, then the object's place and stored size.
void LoadBox(TGrShapeDFD &shape, int w, int h)
{
    const TBoxFields f = FieldsOf(shape.Object());
    const QPoint at = f.Position ? *f.Position : QPoint(1, 1);
    // A stored size replaces the creation size and marks the box as fixed, so that CalcSize does
    // not overwrite it.
    if (f.Correction && !f.Correction->isNull()) {
        w = f.Correction->x();
        h = f.Correction->y();
        shape.SetFixedSize(true);
    }
    shape.SetBounds(at.x(), at.y(), at.x() + w, at.y() + h);
}

} // namespace

// ---- Data store and terminator -----------------------------------------------------

TGrDataStore::TGrDataStore(tgraphcontext &context, IDiagramSource &source, qint32 storeId)
    : TGrShapeDFD(context, source, storeId)
{
    LoadBox(*this, 60, 30);
}

void TGrDataStore::CalcSize()
{
    TGrShapeDFD::CalcSize();
    if (FixedSize())
        return;
    const QString name = Name();
    m_width = std::max(Context().TextWidth(name) + 5, 60);
    // The extra 10 units make room for the two black bars, 5 units each, that Paint draws at the
    // top and bottom. A text 80 x 16 gives a box of 85 x 30.
    m_height = std::max(Context().TextHeight(name) + 10, 30);
}

void TGrDataStore::Paint()
{
    TGrShapeDFD::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    if (!p || !Object() || GrOutsidePaintClip(c, PaintArea()))
        return;
    const QColor fill = FillColor();
    const QColor savedFont = c.FontColor();
    p->setPen(QPen(Qt::black, 0));
    c.SetFontColor(Qt::black);
    p->setBrush(fill);
    c.DrawFillRect({m_x, m_y, m_x + m_width, m_y + m_height});
    p->setBrush(Qt::black);
    c.DrawFillRect({m_x, m_y, m_x + m_width, m_y + 5});
    c.DrawFillRect({m_x, m_y + m_height - 5, m_x + m_width, m_y + m_height});
    // The bars leave the brush black, so an unselected box must get its fill brush back before
    // PaintName. A selected one keeps black and shows the name in white.
    if (c.IsSelected(this) && !c.PrintMode()) {
        p->setBrush(Qt::black);
        c.SetFontColor(Qt::white);
    } else {
        c.SetFontColor(Qt::black);
        p->setBrush(fill);
    }
    PaintName();
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}

TGrTerminator::TGrTerminator(tgraphcontext &context, IDiagramSource &source, qint32 terminatorId)
    : TGrShapeDFD(context, source, terminatorId)
{
    LoadBox(*this, 50, 50);
}

void TGrTerminator::CalcSize()
{
    TGrShapeDFD::CalcSize();
    if (FixedSize())
        return;
    const QString name = Name();
    // The minimum here is 60 x 60 while the constructor starts with 50 x 50, so a box without a
    // fixed size grows at its first CalcSize.
    m_width = std::max(Context().TextWidth(name) + 5, 60);
    m_height = std::max(Context().TextHeight(name) + 5, 60);
}

void TGrTerminator::Paint()
{
    TGrShapeDFD::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    const TDfdObject *o = Object();
    if (!p || !o || GrOutsidePaintClip(c, PaintArea()))
        return;
    // A copy has a grey outline and name. The same colour fills the brush when the box is
    // selected, so a selected copy is marked in grey, not black.
    const QColor line = o->ParentId != 0 ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
    const QColor fill = FillColor();
    const QColor savedFont = c.FontColor();
    p->setPen(QPen(line, 0));
    p->setBrush(fill);
    c.DrawRectangle(m_x, m_y, m_x + m_width, m_y + m_height);
    if (c.IsSelected(this) && !c.PrintMode()) {
        c.SetFontColor(Qt::white);
        p->setBrush(line);
        // The grip square appears only when this is the single selected shape.
        if (!c.IsMultiSelection())
            c.DrawFillRect({m_x + m_width - 5, m_y + m_height - 5, m_x + m_width, m_y + m_height});
    } else {
        c.SetFontColor(line);
        p->setBrush(fill);
    }
    PaintName();
    p->setPen(QPen(Qt::black, 0));
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}

// ---- Process -----------------------------------------------------------------------

TGrProcess::TGrProcess(tgraphcontext &context, IDiagramSource &source, qint32 processId)
    : TGrShapeDFD(context, source, processId)
{
    LoadBox(*this, 70, 70);
}

// A missing object counts as an original, so callers need no test for null.
bool TGrProcess::IsOriginal() const
{
    const TDfdObject *o = Object();
    return !o || o->IsOriginal();
}

// The number is the placed object's own, the name comes from the original. The separator is a
// carriage return, which LayoutText turns into a line break before measuring or drawing.
QString TGrProcess::GetText() const
{
    const auto *p = dynamic_cast<const TProcess *>(Object());
    return (p ? p->ProcessNoText : QString()) + QChar(13) + Name();
}

TGrRect TGrProcess::GetTextRect() const
{
    // Half of each axis divided by the square root of two gives a rectangle whose corners touch
    // the ellipse. A process of 100 x 100 gets half sides of 35, a text area of 70 x 70; cutting
    // off the fraction keeps the corners inside.
    const int a = int((m_width / 2) / 1.414213);
    const int b = int((m_height / 2) / 1.414213);
    const int cx = m_x + m_width / 2, cy = m_y + m_height / 2;
    return {cx - a, cy - b, cx + a, cy + b};
}

namespace {

// The process text with its carriage return as a line break of the layout.
QString LayoutText(const QString &text)
{
    QString t = text;
    t.replace(QChar(13), QChar(10));
    return t;
}

} // namespace

void TGrProcess::CalcSize()
{
    TGrShapeDFD::CalcSize();
    if (FixedSize())
        return;
    tgraphcontext &c = Context();
    // A copy is painted as its bare name without an ellipse, so its size is exactly that of the
    // text.
    if (!IsOriginal()) {
        m_width = c.TextWidth(Name());
        m_height = c.TextHeight(Name());
        return;
    }
    const QString t = LayoutText(GetText());
    // The first wrap at width 100 only measures how much area the text needs. The side of a square
    // of that area, at least 70, is then the width for the real wrap, which keeps the process
    // roughly round.
    const QSize first = c.TextMetrics().WrappedTextSize(t, 100);
    const double area = double(std::abs(c.ToPrintWidth(first.width()))) * std::abs(c.ToPrintHeight(first.height()));
    const int side = std::max(GrRound(std::sqrt(area)), 70);
    const QSize block = c.TextMetrics().WrappedTextSize(t, side);
    const int hw = block.width() / 2, hh = block.height() / 2;
    // The reverse of GetTextRect: the ellipse must be larger than the text block by the square
    // root of two, then 10% wider and 20% higher as a margin. A block of 64 x 48 gives 90 x 68,
    // then 99 x 82.
    const int w2 = GrRound(hw * 1.414213) * 2;
    const int h2 = GrRound(hh * 1.414213) * 2;
    const int w3 = GrRound(w2 * 1.1);
    const int h3 = GrRound(h2 * 1.2);
    m_width = std::max(c.ToPrintWidth(w3), 80);
    m_height = std::max(c.ToPrintHeight(h3), 50);
}

void TGrProcess::Resize(int w, int h)
{
    // A copy takes the size of its name; only the original can be sized.
    if (!IsOriginal())
        return;
    TGrShapeDFD::Resize(w, h);
}

void TGrProcess::Paint()
{
    TGrShapeDFD::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    if (!p || !Object() || GrOutsidePaintClip(c, PaintArea()))
        return;
    const QColor savedFont = c.FontColor();
    if (!IsOriginal()) {
        c.SetFontColor(Qt::black);
        p->setBrush(Qt::NoBrush);
        c.DrawText(m_x, m_y, Name());
        c.SetFontColor(savedFont);
        return;
    }
    const bool sel = c.IsSelected(this) && !c.PrintMode();
    const bool sole = sel && !c.IsMultiSelection();
    const QColor fill = FillColor();
    const TGrRect grip{m_x + m_width - 5, m_y + m_height - 5, m_x + m_width, m_y + m_height};
    p->setBrush(fill);
    p->setPen(QPen(Qt::black, 0));
    c.DrawEllipse(m_x, m_y, m_x + m_width, m_y + m_height);
    if (sel) {
        c.SetFontColor(Qt::white);
        p->setBrush(Qt::black);
        // A single selected process shows a black grip; in a multiple selection none is drawn. An
        // unselected one shows it in the background colour, on screen only.
        if (sole)
            c.DrawFillRect(grip);
    } else {
        if (!c.PrintMode()) {
            p->setBrush(c.BackgroundColor());
            c.DrawFillRect(grip);
        }
        c.SetFontColor(Qt::black);
        p->setBrush(fill);
    }
    TGrRect r = GetTextRect();
    const QString t = LayoutText(GetText());
    const int th = c.TextMetrics().WrappedTextSize(t, r.Right - r.Left).height();
    // Centres the wrapped text vertically. In a rectangle 70 high, a text of 40 starts 15 lower; a
    // text of 90 starts 10 above it, so the excess is shared by top and bottom.
    r.Top += ((r.Bottom - r.Top) - th) / 2;
    c.DrawTextWrapped(r, Qt::AlignHCenter | Qt::AlignTop, t);
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}
