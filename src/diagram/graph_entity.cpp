/*
 * Shows an entity as a box: texts are copied from the model, measured, then drawn. RefreshRows
 * fills the caption, rows and index names, CalcSize turns them into row positions, columns and a
 * size, and Paint draws from these stored results, so the calls must come in that order after a
 * change of model or view options. The entity, its placement and its attributes are looked up by
 * ID at each use, so a deleted one shows up as null. The side lists, filled from outside, feed
 * both the minimum size in CalcSize and the points returned by GetAttachPoint.
 */
#include "diagram/graph_entity.h"

#include "diagram/diagram_source.h"
#include "diagram/graph_clip.h"
#include "diagram/graph_lib.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <QPainter>

#include <algorithm>

// ---- TGrAttribute ----------------------------------------------------------------

QString TGrAttribute::GetRowText(bool fullRoleNames) const
{
    // A role name of blanks only counts as none. With role BOSS and name ID the result is
    // "BOSS.ID"; both texts are put in by one arg call, so a percent sign in the role name is not
    // taken for a place marker.
    if (fullRoleNames && !RoleName.trimmed().isEmpty())
        return QStringLiteral("%1.%2").arg(RoleName, Name);
    return RoleOrName;
}

QString TGrAttribute::GetFlagsText() const
{
    // The longest result is "UNN", the text CalcSize measures for the width of the flags column.
    QString s;
    if (Unique)
        s += QLatin1Char('U');
    if (NotNull)
        s += QStringLiteral("NN");
    return s;
}

bool TGrAttribute::HitRow(int rx, int ry) const
{
    // There is no limit on the right, so the caller must know that the point is in the box. With Y
    // 20 and RowHeight 14, ry from 21 to 33 hits; 20 and 34 do not.
    return X < rx && Y < ry && ry < Y + RowHeight;
}

// ---- TGREntity -------------------------------------------------------------------

TGREntity::TGREntity(tgraphcontext &context, IDiagramSource &source, qint32 entityId, qint32 placementId)
    : TGrEntityAbs(context), m_source(&source), m_placementId(placementId)
{
    SetObjectId(entityId);
    // The place and any size the user gave, as the model keeps them.
    QPoint at(1, 1), size;
    // The placement's values win over the entity's own. When neither is found, the box stays at
    // (1, 1) with automatic size.
    if (const Tsubmod_item *placement = Placement()) {
        at = placement->Position;
        size = placement->Correction;
    } else if (const TEntity *entity = Entity()) {
        at = entity->POSITION;
        size = entity->CORRECTION;
    }
    // A correction of (0, 0) means automatic size, as WriteSize stores it. The 55 by 50 box is
    // then provisional until CalcSize measures the texts.
    if (!size.isNull()) {
        SetFixedSize(true);
        SetBounds(at.x(), at.y(), at.x() + size.x(), at.y() + size.y());
    } else {
        SetBounds(at.x(), at.y(), at.x() + 55, at.y() + 50);
    }
}

TGREntity::~TGREntity() = default;

TEntity *TGREntity::Entity() const
{
    // Not cached, since the entity can be deleted while the shape exists; callers must check for
    // null.
    return m_source->FindEntity(ObjectId());
}

Tsubmod_item *TGREntity::Placement() const
{
    // ID 0 stands for the main submodel, where the entity itself holds position, size and colour.
    return m_placementId ? m_source->FindPlacement(m_placementId) : nullptr;
}

void TGREntity::SetCaption(const QString &caption)
{
    if (m_caption != caption)
        m_caption = caption;
}

void TGREntity::RefreshRows()
{
    // Cleared before the entity is looked up, so a deleted entity leaves no old rows behind; the
    // caption keeps its last text.
    m_indexNames.clear();
    m_rows.clear();
    const TEntity *entity = Entity();
    if (!entity)
        return;
    const TDiagramViewOptions &view = m_source->ViewOptions();
    const bool pkMarks = view.DisplayPkIndicator;
    const bool fkMarks = view.DisplayFkIndicator;
    SetCaption(view.PhysicalView ? entity->TABLENAME : entity->Name());
    const int depth = view.DisplayDepth;
    for (const TAttribute *a : m_source->AttributesOf(ObjectId())) {
        if (!a)
            continue;
        const bool fk = a->IsForeignKey();
        // Depth 1 shows primary key attributes, 2 adds foreign keys and 3 shows all; any other
        // depth, such as 0, gives no rows. A plain attribute at depth 2 is skipped.
        const bool shown = depth == 3 || (depth == 2 && (a->PK || fk)) || (depth == 1 && a->PK);
        if (!shown)
            continue;
        TGrAttribute row;
        row.AttributeId = a->ID();
        row.RoleOrName = a->GetRoleOrName();
        row.Name = a->Name();
        row.RoleName = a->ROLENAME;
        row.ColName = a->COLNAME;
        row.TypeText = m_source->AttributeTypeText(*a, view.UserDataTypes);
        row.PK = a->PK;
        row.FK = fk;
        row.Unique = a->UNIQUE;
        row.NotNull = a->NOTNULL;
        row.UniqueOrNotNull = a->UNIQUE || a->NOTNULL;
        // Being a key decides first: the mandatory or optional kind is given only to attributes in
        // neither key, whatever NOTNULL says for the others.
        if (a->PK && fk)
            row.KeyKind = kkPrimaryForeign;
        else if (a->PK)
            row.KeyKind = kkPrimary;
        else if (fk)
            row.KeyKind = kkForeign;
        else
            row.KeyKind = a->NOTNULL ? kkMandatory : kkOptional;
        // The one-line text exists only without columns. With columns it stays empty and the
        // separate texts are used, so a switch of this option needs the rows rebuilt.
        if (!view.AlignInColumns) {
            QString text;
            if (!view.PhysicalView)
                text = row.GetRowText(view.FullRoleNames);
            else
                text = QStringLiteral("%1 %2").arg(row.ColName, row.TypeText) + QLatin1Char(' ') + row.GetFlagsText();
            // An attribute in both keys follows the primary key switch alone: with that off and
            // the foreign key switch on, it gets no mark. Paint applies the same rule to the mark
            // column.
            if (row.PK && row.FK) {
                if (pkMarks)
                    text += QStringLiteral(" (PFK)");
            } else if (row.PK) {
                if (pkMarks)
                    text += QStringLiteral(" (PK)");
            } else if (row.FK && fkMarks) {
                text += QStringLiteral(" (FK)");
            }
            row.DisplayText = text;
        }
        m_rows.push_back(std::move(row));
    }
    m_indexNames = m_source->IndexNamesOf(ObjectId());
}

void TGREntity::CalcSize()
{
    TGrEntityAbs::CalcSize();
    tgraphcontext &c = Context();
    const TDiagramViewOptions &view = m_source->ViewOptions();
    const bool pk = view.DisplayPkIndicator;
    const bool fk = view.DisplayFkIndicator;
    // The caption sets the starting width, at least 40; longer rows and index names only widen it.
    int w = std::max(c.TextWidth(m_caption), 40);
    const int th = c.TextHeight(m_caption);
    int rh = th;
    if (!view.AlignInColumns) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            TGrAttribute &row = m_rows[i];
            rh = std::max(rh, c.TextHeight(row.DisplayText));
            w = std::max(w, c.TextWidth(row.DisplayText));
            row.X = 0;
            // Relative to the box, below the header. With all heights 14, row 0 starts at 18 and
            // row 2 at 46, the same places where Paint draws them; HitRow relies on this.
            row.Y = rh * int(i) + th + 4;
            row.RowHeight = rh;
        }
    } else {
        int nameWidth = 0;
        int typeWidth = 0;
        // Flags and marks get a fixed width from a sample text, while names and types are measured
        // row by row.
        int flagsWidth = c.TextWidth(QStringLiteral("UNN")) + 3;
        int markWidth = c.TextWidth(QStringLiteral("PFK")) + 3;
        bool hasFlags = false;
        bool hasMark = false;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            TGrAttribute &row = m_rows[i];
            const QString rowText = row.GetRowText(view.FullRoleNames);
            nameWidth = std::max(nameWidth, c.TextWidth(view.PhysicalView ? row.ColName : rowText));
            typeWidth = std::max(typeWidth, c.TextWidth(row.TypeText));
            rh = std::max(rh, c.TextHeight(rowText));
            row.X = 0;
            row.Y = rh * int(i) + th + 4;
            row.RowHeight = rh;
            hasFlags = hasFlags || row.UniqueOrNotNull;
            hasMark = hasMark || (row.PK && pk) || (row.FK && fk);
        }
        // Columns are offsets from the text's left edge. In the physical view, widths of 63 for
        // names, 43 for types and 33 each for flags and marks put types at 63, flags at 106 and
        // marks at 139, and need 172 in all. The logical view has no types or flags, so its marks
        // start at 63.
        nameWidth += 3;
        typeWidth += 3;
        m_typeColumn = 0;
        m_thirdColumn = 0;
        m_keyColumn = 0;
        if (view.PhysicalView) {
            m_typeColumn = nameWidth;
            if (hasFlags)
                m_thirdColumn = m_typeColumn + typeWidth;
        } else {
            typeWidth = 0;
            flagsWidth = 0;
        }
        if (!hasMark)
            markWidth = 0;
        m_keyColumn = nameWidth + typeWidth + flagsWidth;
        w = std::max(w, m_keyColumn + markWidth);
    }
    const bool indexes = view.ShowIndexNames && !m_indexNames.isEmpty();
    if (view.ShowIndexNames) {
        for (const QString &name : m_indexNames) {
            rh = std::max(rh, c.TextHeight(name));
            w = std::max(w, c.TextWidth(name));
        }
    }
    // The index names take one extra line, which leaves room for the rule above them.
    int lines = int(m_rows.size());
    if (indexes)
        lines += int(m_indexNames.size()) + 1;
    // With row and caption height 14, three rows need 3 * 14 + 14 + 8 = 64; two index names add
    // three lines and make it 106. Few lines still give 50, or 30 when only entities are shown
    // without index names.
    int h;
    if (view.DisplayDepth == 0)
        h = indexes ? (int(m_indexNames.size()) + 1) * rh + th + 8 : std::max(rh * lines + th + 8, 30);
    else
        h = std::max(rh * lines + th + 8, 50);
    // Stored before the return for a fixed size, because Paint places the rows by it in boxes
    // sized by the user too.
    m_rowHeight = rh;
    if (FixedSize())
        return;
    m_width = w + 15;
    m_height = h;
    // Attach points lie 10 apart, so each side must hold its relations plus a margin: six on the
    // left need a height of 80. Only relations already in the side lists count, so routing has to
    // fill them before this runs.
    m_width = std::max(m_width, (int(m_sides[1].size()) + 2) * 10);
    m_width = std::max(m_width, (int(m_sides[3].size()) + 2) * 10);
    m_height = std::max(m_height, (int(m_sides[0].size()) + 2) * 10);
    m_height = std::max(m_height, (int(m_sides[2].size()) + 2) * 10);
}

bool TGREntity::PrintingWithoutColor() const
{
    return Context().PrintMode() && !m_source->Colors().PrintColor;
}

void TGREntity::Paint()
{
    TGrEntityAbs::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    const TEntity *entity = Entity();
    // Without a canvas or an entity, or outside the clip, nothing is drawn and no painter state is
    // touched.
    if (!p || !entity || GrOutsidePaintClip(c, PaintArea()))
        return;
    const TDiagramViewOptions &view = m_source->ViewOptions();
    const TDiagramColors &colors = m_source->Colors();
    const bool noColor = PrintingWithoutColor();
    const bool colored = view.ColoredAttributes && !noColor;
    // Black unless coloured attributes are on and colour is allowed; the default branch serves the
    // mandatory kind.
    auto keyColor = [&](quint8 kind) -> QColor {
        if (!colored)
            return Qt::black;
        switch (kind) {
        case kkPrimary: return GrColor(colors.PrimaryKey);
        case kkForeign: return GrColor(colors.ForeignKey);
        case kkPrimaryForeign: return GrColor(colors.PrimaryForeignKey);
        case kkOptional: return GrColor(colors.OptionalAttr);
        default: return GrColor(colors.MandatoryAttr);
        }
    };
    // A placement has its own colour, so one entity can look different in each submodel.
    const Tsubmod_item *placement = Placement();
    QColor body = GrColor(quint32(placement ? placement->Color : entity->COLOR));
    if (noColor)
        body = Qt::white;
    const QColor savedFont = c.FontColor();
    const int x = m_x, y = m_y, w = m_width, h = m_height;
    const bool selected = c.IsSelected(this);
    const bool sole = selected && !c.PrintMode() && !c.IsMultiSelection();
    const bool dependent = entity->DEPENDENT;

    // The rounded box does not cover its bottom-right corner, the place of the black mark of a
    // sole selection. Without that mark the square gets the background colour.
    if (!sole && dependent && !c.PrintMode()) {
        p->setBrush(c.BackgroundColor());
        c.DrawFillRect({x + w - 5, y + h - 5, x + w, y + h});
    }
    p->setPen(QPen(Qt::black, 0));
    // The shadow comes first, so that the body covers all of it but the strip of 4 units at the
    // right and bottom; PaintArea includes that strip.
    if (c.Shadows()) {
        p->setBrush(Qt::black);
        if (dependent)
            c.DrawRoundRect(x + 4, y + 4, x + w + 4, y + h + 4, 15, 15);
        else
            c.DrawRectangle(x + 4, y + 4, x + w + 4, y + h + 4);
    }
    p->setBrush(body);
    if (dependent)
        c.DrawRoundRect(x, y, x + w, y + h, 15, 15);
    else
        c.DrawRectangle(x, y, x + w, y + h);
    // The rule lies one unit above the first row, which starts at m_rowHeight + 4.
    if (view.DisplayDepth != 0) {
        c.DrawMoveTo(x, y + m_rowHeight + 3);
        c.DrawLineTo(x + w, y + m_rowHeight + 3);
    }
    p->setBrush(Qt::NoBrush);
    // A selected caption is shown inverted on screen, but never in print.
    if (selected && !c.PrintMode()) {
        p->setBrush(Qt::black);
        c.SetFontColor(Qt::white);
    } else {
        c.SetFontColor(Qt::black);
    }
    c.DrawTextRect({x + 5, y + 2, std::min(x + w - 5, x + 5 + c.TextWidth(m_caption)),
                    std::min(y + h - 2, y + 2 + c.TextHeight(m_caption))},
                   x + 5, y + 2, m_caption);

    p->setPen(QPen(Qt::black, 0));
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(Qt::black);
    const TGrRect box{x, y, x + w, y + h};
    // Rows are clipped to the box; a text that fits needs no clip, which
    // spares the painter most of its work on a large diagram.
    auto drawRow = [&](int tx, int ty, const QString &text) {
        if (tx + c.TextWidth(text) <= box.Right && ty + c.TextHeight(text) <= box.Bottom && tx >= box.Left
            && ty >= box.Top)
            c.DrawText(tx, ty, text);
        else
            c.DrawTextRect(box, tx, ty, text);
    };
    const bool pk = view.DisplayPkIndicator;
    const bool fk = view.DisplayFkIndicator;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TGrAttribute &row = m_rows[i];
        // Uses the final row height for every row: with 14, row 0 starts at y + 18 and row 1 at y
        // + 32.
        const int yi = y + (int(i) + 1) * m_rowHeight + 4;
        if (!view.AlignInColumns) {
            c.SetFontColor(keyColor(row.KeyKind));
            drawRow(x + 5, yi, row.DisplayText);
        } else if (view.DisplayDepth != 0) {
            QString mark;
            if (row.KeyKind == kkPrimary && pk)
                mark = QStringLiteral("(PK)");
            else if (row.KeyKind == kkForeign && fk)
                mark = QStringLiteral("(FK)");
            else if (row.KeyKind == kkPrimaryForeign && pk)
                mark = QStringLiteral("(PFK)");
            c.SetFontColor(keyColor(row.KeyKind));
            if (view.PhysicalView) {
                drawRow(x + 5, yi, row.ColName);
                drawRow(x + 5 + m_typeColumn, yi, row.TypeText);
                if (row.UniqueOrNotNull)
                    drawRow(x + 5 + m_thirdColumn, yi, row.GetFlagsText());
            } else {
                drawRow(x + 5, yi, row.GetRowText(view.FullRoleNames));
            }
            if (!mark.isEmpty())
                drawRow(x + 5 + m_keyColumn, yi, mark);
        }
    }
    if (view.ShowIndexNames && !m_indexNames.isEmpty()) {
        c.SetFontColor(Qt::black);
        // Continuing the example of three rows of height 14, j is 4: the rule lies at y + 74 and
        // the names start at y + 75 and y + 89. A box fixed at height 70 ends above the rule, so
        // the whole index part is left out.
        const int k = (view.DisplayDepth == 0 || m_rows.empty()) ? 0 : int(m_rows.size());
        const int j = k + 1;
        if ((j + 1) * m_rowHeight + y + 4 < y + h) {
            c.DrawMoveTo(x + 1, y + (j + 1) * m_rowHeight + 4);
            c.DrawLineTo(x + w - 1, y + (j + 1) * m_rowHeight + 4);
            for (int n = 0; n < m_indexNames.size(); ++n)
                drawRow(x + 5, y + (j + n + 1) * m_rowHeight + 5, m_indexNames[n]);
        }
    }
    // Drawn after the body and rows, which would otherwise cover it.
    if (sole) {
        p->setBrush(Qt::black);
        c.DrawFillRect({x + w - 5, y + h - 5, x + w, y + h});
    }
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}

QString TGREntity::GetHint(int px, int py) const
{
    const TEntity *entity = Entity();
    if (!entity)
        return {};
    const QString description = entity->DESCRIPTION.join(QLatin1Char('\n'));
    if (m_source->ViewOptions().DisplayDepth == 0)
        return description;
    // Rows hold positions relative to the box, so the point is shifted first. A point on no row,
    // such as the header, gives the entity's description; a row whose attribute is gone gives an
    // empty hint.
    for (const TGrAttribute &row : m_rows) {
        if (row.HitRow(px - m_x, py - m_y)) {
            const TAttribute *a = m_source->FindAttribute(row.AttributeId);
            return a ? a->DESCRIPTION : QString();
        }
    }
    return description;
}

qint32 TGREntity::AttributeAt(int px, int py) const
{
    if (m_source->ViewOptions().DisplayDepth == 0)
        return 0;
    for (const TGrAttribute &row : m_rows)
        if (row.HitRow(px - m_x, py - m_y))
            return row.AttributeId;
    return 0;
}

void TGREntity::ClearSideLists()
{
    for (auto &list : m_sides)
        list.clear();
}

void TGREntity::ForgetShape(const TGrBase *shape)
{
    // The lists do not own their relations, so a dying one must be taken out of all four sides.
    // The rest keep their order, but their attach points shift because the spread depends on the
    // count.
    for (auto &list : m_sides)
        list.erase(std::remove(list.begin(), list.end(), shape), list.end());
}

QPoint TGREntity::GetAttachPoint(const TGrBase *relation, bool secondEnd) const
{
    auto indexIn = [&](int side) {
        const auto &list = m_sides[size_t(side)];
        const auto it = std::find(list.begin(), list.end(), relation);
        return it == list.end() ? -1 : int(it - list.begin());
    };
    // The distance from the first to the last attach point. Three relations on a side of height 80
    // span 20, so they meet it at 30, 40 and 50.
    auto span = [&](int side) { return (int(m_sides[size_t(side)].size()) - 1) * 10; };
    const int x = m_x, y = m_y, w = m_width, h = m_height;
    // The child end of a relation with itself skips the left and right sides, so a relation listed
    // on two sides gets its other point from the top or bottom.
    int i = indexIn(0);
    if (i >= 0 && !secondEnd)
        return {x, y + (h - span(0)) / 2 + 10 * i};
    i = indexIn(2);
    if (i >= 0 && !secondEnd)
        return {x + w, y + (h - span(2)) / 2 + 10 * i};
    i = indexIn(1);
    if (i >= 0)
        return {x + (w - span(1)) / 2 + 10 * i, y};
    i = indexIn(3);
    // A relation that routing did not attach meets the middle of the bottom.
    if (i < 0)
        return {x + w / 2, y + h};
    return {x + (w - span(3)) / 2 + 10 * i, y + h};
}

void TGREntity::WritePosition()
{
    // Same choice as in the constructor: moving the box in a submodel leaves the entity's own
    // position alone.
    if (Tsubmod_item *placement = Placement())
        placement->Position = QPoint(m_x, m_y);
    else if (TEntity *entity = Entity())
        entity->POSITION = QPoint(m_x, m_y);
}

void TGREntity::WriteSize()
{
    // An automatic size is written as (0, 0), not as the measured one, so that the constructor
    // will not take it for a user's size.
    const QPoint size = FixedSize() ? QPoint(m_width, m_height) : QPoint(0, 0);
    if (Tsubmod_item *placement = Placement())
        placement->Correction = size;
    else if (TEntity *entity = Entity())
        entity->CORRECTION = size;
}
