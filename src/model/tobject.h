#pragma once
// Root of the program's polymorphic objects: model objects, automation
// objects and the items of the program's lists.  It gives every object a
// class name for messages (the damaged-record report names the class) and
// a virtual destructor, so that owning lists can free what they hold.

#include <QString>

class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;

    // The class name as the program's messages show it ("TEntity", "TAttribute").
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
};
