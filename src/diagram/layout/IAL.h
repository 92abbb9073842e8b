#pragma once
// The two interfaces through which a diagram reaches a layout engine.  The
// engine knows nothing of models or shapes: it lays out named rectangles
// joined by edges, and the caller moves its shapes to the positions it
// reads back.  Objects are shared: an engine or a result lives as long as
// someone holds it.

#include <QString>

#include <memory>
#include <vector>

// The area a layout must fit into, edges included.
struct TALBounds
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// One placed node of a layout's result.
class IALObject
{
public:
    virtual ~IALObject() = default;
    virtual QString GetName() const = 0;
    virtual int GetX() const = 0;
    virtual int GetY() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

using TALResult = std::vector<std::shared_ptr<IALObject>>;

class IALEngine
{
public:
    virtual ~IALEngine() = default;
    // A node at (0, 0).  Of nodes with equal names only the first takes
    // part in the layout; the others get its position.
    virtual void AddNode(const QString &name, int width, int height) = 0;
    // An edge between the first nodes of these names; an edge naming a
    // node that is not there is left out.
    virtual void AddEdge(const QString &nameA, const QString &nameB) = 0;
    virtual IALEngine *GetEngine() = 0;
    // Lays the nodes out; true when it ran.
    virtual bool Execute() = 0;
    virtual void SetBounds(const TALBounds &bounds) = 0;
    // One object per node, in the order the nodes were added.
    virtual void GetResult(TALResult &result) const = 0;
    // The vertical spacing unit: a row of children lies twice this below
    // its parent.
    virtual void SetSpacing(int spacing) = 0;
};
