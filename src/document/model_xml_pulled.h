#pragma once
// The model's objects read from a ".dmx" document by the pull reader, object
// by object, without a tree: the lists of objects, an entity with the
// objects nested in its element, and a large model's entities read in parts
// on several threads at once.  Used by TModel's XML reading (model_xml.cpp).

#include "model/XmlParser.h"

#include <QString>

#include <functional>
#include <memory>

class TBase;
class TListCleared;
class TModel;

// Where the objects read go.  The thread that reads the model adds each
// to its list when its element ends (lists are not shared between threads);
// a helper reading a part of the entities keeps them for that thread.
class TPulledTarget
{
public:
    virtual ~TPulledTarget() = default;
    // An object read whole from the element that began on line.
    virtual void Add(TListCleared &list, std::unique_ptr<TBase> item, int line) = 0;
    // An object whose reading failed: freed, on the thread that owns the model.
    virtual void Drop(std::unique_ptr<TBase> item) { item.reset(); }
    // The element name of the list's objects, as a new one of it gives it.
    virtual QString Tag(TListCleared &list, TXmlPullReader &reader);
};

// Adds every object at once, as AddLoadedXml: a list refusing it (an ID
// twice) is a fault of the file at the object's line.
class TListTarget final : public TPulledTarget
{
public:
    void Add(TListCleared &list, std::unique_ptr<TBase> item, int line) override;
};

// A new object of the list read from the element the reader has just
// moved into; other reads the child elements that are not its fields.
void ReadPulledItem(TPulledTarget &target, TListCleared &list, TXmlPullReader &reader,
                    const std::function<bool(TXmlPullReader &)> &other = {});
// The list's objects from the list element the reader has just moved into:
// every child element of the class's tag, as ReadXmlItems reads them.
void ReadPulledItems(TPulledTarget &target, TListCleared &list, TXmlPullReader &reader);

// Reads the ENTITIES elements of an ERD element: each ENTITY with the
// attributes, triggers, relations, keys and indexes in its element.  Made
// when the reader has just moved into the ERD element: a large input (what
// the reader reads) is then read in parts on helper threads from there on,
// while this thread reads what stands before the entities and the first part
// of them.  Either way gives the same objects, in the same order, and the
// same faults, as this thread reading it all.
class TEntityParts;
class TEntityReader
{
public:
    TEntityReader(TModel &m, TXmlPullReader &reader, QByteArrayView input, TXmlPullReader::TForm form);
    ~TEntityReader();  // lets go of what was not used
    TEntityReader(const TEntityReader &) = delete;
    TEntityReader &operator=(const TEntityReader &) = delete;

    // The children of the ENTITIES element the reader has just moved into,
    // through its end tag.
    void Read(TXmlPullReader &reader);

private:
    TModel &m_model;
    std::unique_ptr<TEntityParts> m_parts;
};

// How the entities of a large document are shared out: in parts of at
// least MinPartBytes of the input, at most Parts of them (0: three for each
// thread), among Helpers threads (0: one for each processor but the reading
// thread's, up to three).  ReadFreeParts: the reading thread reads a part
// itself when it gets there before a helper has begun it; otherwise it
// waits for one.  Tests set it to read small documents in parts.
struct TXmlReadParts
{
    qsizetype MinPartBytes = qsizetype(2) << 20;
    int Parts = 0;
    int Helpers = 0;
    bool ReadFreeParts = true;
};
TXmlReadParts XmlReadParts();
void SetXmlReadParts(const TXmlReadParts &parts);
// How many parts the last reading of entities on this thread took from
// helpers: 0 when it read them all itself.
int XmlPartsTaken();
