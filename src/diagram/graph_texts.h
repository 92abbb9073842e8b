#pragma once
// The two text shapes of an ER diagram: the title block (eight lines of the
// model's properties in a rounded box; it sizes itself and has no resize
// grip) and the note (a free text in a box with a folded corner, which the
// user can size).  Both keep their place in their submodel placement.

#include "diagram/graph_base.h"

#include <QString>

class IDiagramSource;
class TFreetext;
class TRazitko;
class TRazitko_item;
class Tsubmod_item;

class TGrTitle : public tgraph_razitko_abs
{
public:
    // Shows the title item with the ID through its placement.
    TGrTitle(tgraphcontext &context, IDiagramSource &source, qint32 titleItemId, qint32 placementId);

    int Kind() const override { return gkTitle; }
    void Paint() override;
    // Room for the shadow.
    TGrRect PaintArea() override { return {m_x, m_y, m_x + m_width + 5, m_y + m_height + 5}; }
    void CalcSize() override;
    QString GetHint(int px, int py) const override;

    qint32 PlacementId() const { return m_placementId; }
    Tsubmod_item *Placement() const;

    QString ProjectLine() const;
    QString ModelLine() const;
    QString SubmodelLine() const;
    QString AuthorLine() const;
    QString CompanyLine() const;
    QString VersionLine() const;
    QString CreatedLine() const;
    QString ModifiedLine() const;

protected:
    void WritePosition() override;

private:
    IDiagramSource *m_source;
    qint32 m_placementId;
};

class TGrNote : public TGrShapeAbs
{
public:
    TGrNote(tgraphcontext &context, IDiagramSource &source, qint32 noteId, qint32 placementId);

    int Kind() const override { return gkNote; }
    void Paint() override;
    TGrRect PaintArea() override { return {m_x, m_y, m_x + m_width + 1, m_y + m_height + 1}; }
    void CalcSize() override;

    qint32 PlacementId() const { return m_placementId; }
    Tsubmod_item *Placement() const;
    TFreetext *Note() const;

protected:
    void WritePosition() override;
    void WriteSize() override;

private:
    IDiagramSource *m_source;
    qint32 m_placementId;
};
