#pragma once
// The entity box of an ER diagram: a header with the caption, one row per
// shown attribute (in one line or in columns), optionally the index names,
// with shadow, selection marks and key colours.  It sizes itself from its
// texts unless the user sized it, and keeps the relations attached to each
// of its sides (filled by routing) so that their attach points are spread
// along the side.

#include "diagram/graph_base.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class IDiagramSource;
class TAttribute;
class TEntity;
class TGREntity;
class Tsubmod_item;

// Key kinds of a row.
enum TGrKeyKind : quint8 { kkPrimary = 0, kkForeign = 1, kkPrimaryForeign = 2, kkOptional = 3, kkMandatory = 4 };

// One attribute row of an entity box.  The texts are copies taken when the
// rows were built; the attribute itself is found by its ID.
class TGrAttribute
{
public:
    qint32 AttributeId = 0;
    quint8 KeyKind = kkOptional;
    QString RoleOrName;
    QString Name;
    QString RoleName;
    QString ColName;
    QString DisplayText; // the one-line form (without columns)
    QString TypeText;
    bool PK = false;
    bool FK = false;
    bool UniqueOrNotNull = false;
    bool Unique = false;
    bool NotNull = false;
    // Computed by the entity's size computation.
    int X = 0;
    int Y = 0;
    int RowHeight = 0;

    // "ROLENAME.NAME" with full role names and a role name, else the
    // role-or-name text.
    QString GetRowText(bool fullRoleNames) const;
    // "U" when unique, then "NN" when not null.
    QString GetFlagsText() const;
    // The point relative to the shape lies on the row (strictly).
    bool HitRow(int rx, int ry) const;
};

class TGREntity : public TGrEntityAbs
{
public:
    // Shows the entity with the ID, through a placement of the shown
    // submodel (0: the main submodel, no placement).
    TGREntity(tgraphcontext &context, IDiagramSource &source, qint32 entityId, qint32 placementId = 0);
    ~TGREntity() override;

    int Kind() const override { return gkEntity; }
    void Paint() override;
    // Room for the shadow.
    TGrRect PaintArea() override { return {m_x, m_y, m_x + m_width + 5, m_y + m_height + 5}; }
    void CalcSize() override;
    QString GetHint(int px, int py) const override;
    void ForgetShape(const TGrBase *shape) override;

    IDiagramSource &Source() const { return *m_source; }
    qint32 PlacementId() const { return m_placementId; }
    TEntity *Entity() const;
    Tsubmod_item *Placement() const;

    void SetCaption(const QString &caption);
    const QString &Caption() const { return m_caption; }
    // Rebuilds the caption, the rows and the index names from the model
    // and the view options.
    void RefreshRows();
    std::vector<TGrAttribute> &Rows() { return m_rows; }
    const std::vector<TGrAttribute> &Rows() const { return m_rows; }
    QStringList &IndexNames() { return m_indexNames; }
    int RowHeight() const { return m_rowHeight; }
    int TypeColumn() const { return m_typeColumn; }
    int ThirdColumn() const { return m_thirdColumn; }
    int KeyColumn() const { return m_keyColumn; }

    // The ID of the attribute whose row lies at the logical point; 0 when
    // none (or entities only are shown).
    qint32 AttributeAt(int px, int py) const;

    // The relations on each side, in attach order (0 left, 1 top, 2 right,
    // 3 bottom).
    std::vector<TGrBase *> &SideList(int side) { return m_sides[size_t(side & 3)]; }
    const std::vector<TGrBase *> &SideList(int side) const { return m_sides[size_t(side & 3)]; }
    void ClearSideLists();
    // Where the relation meets this shape; `secondEnd` asks for the child
    // end of a relation of the entity with itself.
    QPoint GetAttachPoint(const TGrBase *relation, bool secondEnd) const;

protected:
    void WritePosition() override;
    void WriteSize() override;

private:
    bool PrintingWithoutColor() const;

    IDiagramSource *m_source;
    qint32 m_placementId;
    std::array<std::vector<TGrBase *>, 4> m_sides;
    QStringList m_indexNames;
    std::vector<TGrAttribute> m_rows;
    QString m_caption;
    int m_rowHeight = 0;
    int m_typeColumn = 0;
    int m_thirdColumn = 0;
    int m_keyColumn = 0;
};
