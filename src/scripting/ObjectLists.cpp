/*
 * Gives scripts lists of records whose fields are declared while the script runs. DefineProperty
 * only extends the definitions of a list; New copies them into the object it makes, so a property
 * has to be declared before the objects that need it. A script reaches a field in two steps:
 * GetIDsOfNames turns its name into an id, and Invoke reads or writes the value behind that id.
 * The list and the factory publish fixed members through the registrar instead. Objects belong to
 * their list and lists to their factory, and everything handed out is a plain pointer that dies
 * with its owner.
 */
#include "scripting/ObjectLists.h"

#include "model/prompt.h"
#include "model/tools.h"

#include <algorithm>

namespace {
constexpr HRESULT S_FALSE = 1;

// The cast is unchecked, so it holds only for an object that really is a TCustomList; the member
// lambdas below pass on the object they were called for.
TCustomList &list(TBRAO &o) { return static_cast<TCustomList &>(o); }
TCustomListFactory &factory(TBRAO &o) { return static_cast<TCustomListFactory &>(o); }

[[noreturn]] void indexError(int index)
{
    throw BRAO_Exception(QStringLiteral("Index seznamu mimo rozsah (%1)").arg(index));
}

bool sameProperty(const QString &a, const QString &b)
{
    return SameTextTrimmed(a, b);
}
} // namespace

// ------------------------------------------------------------ TCustomObject

TCustomObject::TCustomObject(const std::vector<TCOStruct> &definitions)
{
    // Only the definition part of the item is assigned; the value fields keep their defaults
    // (empty text, 0, false, null). The definitions are copied, so a later DefineProperty or Clear
    // on the list does not change this object.
    for (const TCOStruct &d : definitions) {
        TCOItem item;
        static_cast<TCOStruct &>(item) = d;
        m_items.push_back(item);
    }
    // The listener captures this, so the object must stay at one address, which the list ensures
    // by holding it through a unique_ptr. Several properties may hold the same freed object, hence
    // the loop runs through to the end.
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) {
        for (TCOItem &item : m_items)
            if (item.ObjectValue == freed)
                item.ObjectValue = nullptr;
    });
}

TCustomObject::~TCustomObject()
{
    // Without this the next freed object would call a listener whose TCustomObject no longer
    // exists.
    TBraoLifetime::RemoveListener(m_listener);
}

TCOItem *TCustomObject::Property(const QString &name)
{
    // Names are not checked for duplicates when they are defined; of two properties with one name
    // the first defined is found here.
    for (TCOItem &item : m_items)
        if (sameProperty(item.Name, name))
            return &item;
    return nullptr;
}

HRESULT TCustomObject::GetIDsOfNames(const QString &name, int &dispId)
{
    if (TCOItem *item = Property(name)) {
        dispId = item->Id;
        return S_OK;
    }
    dispId = BraoDispId::NotFound;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT TCustomObject::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    // Ids come from DefineProperty, the first being 4005, and are not positions in m_items, so the
    // item has to be searched for.
    auto it = std::find_if(m_items.begin(), m_items.end(), [dispId](const TCOItem &i) { return i.Id == dispId; });
    if (it == m_items.end())
        return S_FALSE;
    TCOItem &item = *it;
    // Reading is tested first: a call that carries both the get and the put flag is answered as a
    // read.
    if (flags & DISPATCH_PROPERTYGET) {
        if (result) {
            switch (item.Type) {
            case TCOStruct::coText: *result = TVariant(item.TextValue); break;
            case TCOStruct::coBoolean: *result = TVariant(item.BoolValue != 0); break;
            case TCOStruct::coInteger: *result = TVariant(int(item.IntValue)); break;
            // A null pointer, whether never set or cleared by the listener, reads as an empty
            // variant and not as an object. A type code outside the four cases leaves the result
            // untouched.
            case TCOStruct::coObject: *result = item.ObjectValue ? TVariant(item.ObjectValue) : TVariant(); break;
            default: break;
            }
        }
        return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYPUT))
        return S_FALSE;
    // A wrong number of values is shown to the user and still answers S_OK with the property
    // unchanged, whereas a wrong type further down raises an exception into the caller.
    if (args.size() != 1) {
        userPrompt().showMessage(QStringLiteral("Chybny pocet parametru"), IUserPrompt::Warning);
        return S_OK;
    }
    const TVariant &value = args[0];
    const auto wrongType = [] { return BRAO_Exception(QStringLiteral("Nesprávný datový typ")); };
    // The type must match exactly, nothing is converted: the text "5" is refused by an integer
    // property. Each case throws before it assigns, so the old value survives a refusal.
    switch (item.Type) {
    case TCOStruct::coText:
        if (value.Type() != BRST_STRING)
            throw wrongType();
        item.TextValue = value.AsString();
        break;
    case TCOStruct::coBoolean:
        if (value.Type() != BRST_BOOL)
            throw wrongType();
        // True is kept as -1, the OLE form of a boolean; the read above accepts any value other
        // than 0 as true.
        item.BoolValue = value.AsBool() ? -1 : 0;
        break;
    case TCOStruct::coInteger:
        if (value.Type() != BRST_INT)
            throw wrongType();
        item.IntValue = value.AsInt();
        break;
    case TCOStruct::coObject:
        if (value.Type() != BRST_DISP)
            throw wrongType();
        item.ObjectValue = value.AsObject();
        break;
    default:
        break;
    }
    return S_OK;
}

// -------------------------------------------------------------- TCustomList

void TCustomList::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProperty(
        QStringLiteral("Name"), BRST_STRING, [](TBRAO &o, TVariant &) { list(o).Name = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Name); });
    reg.AddFunction(QStringLiteral("New"), [](TBRAO &o, TVariant &r) { r = TVariant(list(o).New()); });
    reg.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Count()); });
    reg.AddFunctionTyped(QStringLiteral("Objects"), {BRST_INT},
                         [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Object(ParamInteger(1))); });
    reg.AddProcedureTyped(QStringLiteral("DefineProperty"), {BRST_STRING, BRST_INT}, [](TBRAO &o, TVariant &) {
        list(o).DefineProperty(ParamString(1), ParamInteger(2));
    });
    // Find is registered twice under one name; the type of the second argument decides between the
    // text search and the integer search.
    reg.AddFunctionTyped(QStringLiteral("Find"), {BRST_STRING, BRST_STRING},
                         [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Find(ParamString(1), ParamString(2))); });
    reg.AddFunctionTyped(QStringLiteral("Find"), {BRST_STRING, BRST_INT},
                         [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Find(ParamString(1), ParamInteger(2))); });
    reg.AddProcedureTyped(QStringLiteral("Sort"), {BRST_STRING}, [](TBRAO &o, TVariant &) { list(o).Sort(ParamString(1)); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { list(o).Clear(); });
    reg.AddProcedureTyped(QStringLiteral("Delete"), {BRST_INT}, [](TBRAO &o, TVariant &) { list(o).Delete(ParamInteger(1)); });
    reg.AddProperty(
        QStringLiteral("CaseSensitive"), BRST_BOOL, [](TBRAO &o, TVariant &) { list(o).CaseSensitive = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = TVariant(list(o).CaseSensitive); });
    reg.AddProperty(
        QStringLiteral("Descending"), BRST_BOOL, [](TBRAO &o, TVariant &) { list(o).Descending = ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = TVariant(list(o).Descending); });
}

TCustomObject *TCustomList::New()
{
    // The vector may move its unique_ptrs as it grows, but the objects stay where they are, so
    // pointers given out earlier remain good.
    m_objects.push_back(std::make_unique<TCustomObject>(m_definitions));
    return m_objects.back().get();
}

TCustomObject *TCustomList::Object(int index) const
{
    if (index < 0 || index >= Count())
        indexError(index);
    return m_objects[size_t(index)].get();
}

void TCustomList::DefineProperty(const QString &name, int type)
{
    // The id counter is raised only after the definition is stored, and Clear does not reset it.
    // After two properties (4005 and 4006) and a Clear the next one gets 4007, so an id is not
    // used twice within a list.
    m_definitions.push_back({m_nextPropertyId + 1, name, quint8(type)});
    ++m_nextPropertyId;
}

int TCustomList::Find(const QString &property, const QString &value) const
{
    // Without case sensitivity both sides are compared in upper case: "Abc" finds "aBC" because
    // both become "ABC". Objects without the property are passed over.
    const QString wanted = CaseSensitive ? value : value.toUpper();
    for (int i = 0; i < Count(); ++i) {
        const TCOItem *item = m_objects[size_t(i)]->Property(property);
        if (item && (CaseSensitive ? item->TextValue : item->TextValue.toUpper()) == wanted)
            return i;
    }
    return -1;
}

int TCustomList::Find(const QString &property, int value) const
{
    for (int i = 0; i < Count(); ++i) {
        const TCOItem *item = m_objects[size_t(i)]->Property(property);
        if (item && item->IntValue == value)
            return i;
    }
    return -1;
}

void TCustomList::Sort(const QString &property)
{
    SortProperty = property;
    // Every object is checked before anything moves: a failed sort leaves
    // the list as it was.
    quint8 type = TCOStruct::coText;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const TCOItem *item = m_objects[i]->Property(property);
        if (!item)
            throw BRAO_Exception(QStringLiteral("Pole pro třídění nenalezeno"));
        if (i == 0)
            type = item->Type;
        if (item->Type != TCOStruct::coText && item->Type != TCOStruct::coInteger)
            throw BRAO_Exception(QStringLiteral("Pole %1, Nevhodný typ pro třídění").arg(property));
    }
    // This comes after the check on purpose: a single object without the property still raises the
    // error, while an empty list passes silently.
    if (m_objects.size() < 2)
        return;
    const bool descending = Descending;
    std::stable_sort(m_objects.begin(), m_objects.end(), [&](const auto &a, const auto &b) {
        const TCOItem *x = a->Property(property);
        const TCOItem *y = b->Property(property);
        const bool less = type == TCOStruct::coInteger ? x->IntValue < y->IntValue : x->TextValue < y->TextValue;
        const bool greater = type == TCOStruct::coInteger ? x->IntValue > y->IntValue : x->TextValue > y->TextValue;
        // Descending swaps the comparison instead of negating it, since a negated "less" would be
        // true for equal values and break the ordering std::stable_sort requires. Equal records
        // keep their order in both directions.
        return descending ? greater : less;
    });
}

void TCustomList::Clear()
{
    // Objects removed earlier by Delete sit in m_detached and are not freed here. Name and the
    // search and sort settings stay as well.
    m_objects.clear();
    m_definitions.clear();
}

void TCustomList::Delete(int index)
{
    if (index < 0 || index >= Count())
        indexError(index);
    // The object is moved aside before its slot is erased, because erasing the slot while it still
    // owned the object would free something the script may be holding.
    m_detached.push_back(std::move(m_objects[size_t(index)]));
    m_objects.erase(m_objects.begin() + index);
}

// -------------------------------------------------------- TCustomListFactory

void TCustomListFactory::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { factory(o).Clear(); });
    reg.AddFunction(QStringLiteral("New"), [](TBRAO &o, TVariant &r) { r = TVariant(factory(o).New()); });
    reg.AddFunctionTyped(QStringLiteral("Lists"), {BRST_INT},
                         [](TBRAO &o, TVariant &r) { r = TVariant(factory(o).List(ParamInteger(1))); });
    reg.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [](TBRAO &o, TVariant &r) { r = TVariant(factory(o).Count()); });
    reg.AddFunctionTyped(QStringLiteral("GetList"), {BRST_STRING}, [](TBRAO &o, TVariant &r) {
        if (TCustomList *l = factory(o).GetList(ParamString(1)))
            r = TVariant(static_cast<TBRAO *>(l));
    });
}

TCustomList *TCustomListFactory::New()
{
    // The list is entered twice: m_owned keeps it alive, m_visible decides what Count, List and
    // GetList see. After Clear the next new list has index 0 again, while older ones can still be
    // used through pointers a script kept.
    m_owned.push_back(std::make_unique<TCustomList>());
    m_visible.push_back(m_owned.back().get());
    return m_visible.back();
}

TCustomList *TCustomListFactory::List(int index) const
{
    if (index < 0 || index >= Count())
        indexError(index);
    return m_visible[size_t(index)];
}

TCustomList *TCustomListFactory::GetList(const QString &name) const
{
    // The current Name is compared at each call, so a list is found as soon as the script has
    // named or renamed it.
    for (TCustomList *l : m_visible)
        if (l->Name == name)
            return l;
    return nullptr;
}
