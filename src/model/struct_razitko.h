#pragma once
// The texts a diagram shows beside its entities: the model's one title
// block (TRazitko), each placement of it on the diagram (TRazitko_item) and
// the free texts or notes (TFreetext).  All three are reached by scripts
// only; they answer the base members.

#include "model/datetime.h"
#include "model/struct.h"

#include <QPoint>
#include <QStringList>

class TXmlElement;

class TRazitko : public TBase2
{
public:
    explicit TRazitko(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TRazitko"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString Project;
    QString ModelName;
    QString Author;
    QString Company;
    QString Version;
    TDateTime Created = 0;   // now at construction
    TDateTime Modified = 0;  // now at construction; the binary save stamps it
    QStringList Description;
    QStringList Storage;

    // The model reads its properties' tag 501 through here too: nothing to do.
    void ReadSstField(TLargeMemoryStream &stream, quint16 tag) override;

    // The title block has no element of its own: the model's XML file keeps
    // its texts among the model's properties.  The keys, in the order the
    // model writes them (it puts FILEVERSION after VERSION).
    static const QStringList &XmlPropertyKeys();
    // The property line of one key of XmlPropertyKeys().
    QString XmlPropertyLine(const QString &key);
    // Reads a property element when its name is one of the keys; false for
    // any other element.
    bool ReadXmlProperty(const TXmlElement &element);
};

// One placement of the title block on the diagram.
class TRazitko_item : public TBase2
{
public:
    explicit TRazitko_item(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TRazitko_item"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QPoint Position;
};

// A note on the diagram: lines of text, a position and two frame switches.
class TFreetext : public TBase2
{
public:
    explicit TFreetext(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TFreetext"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QStringList Text;
    QPoint Position;
    bool FrameOnScreen = true;   // "Rám na obrazovce"
    bool FrameOnPrinter = true;  // "Rám na tiskárně"
};
