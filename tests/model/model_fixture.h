#pragma once
// A small model object class described by a field table, its owning list
// and a model stand-in: enough to drive every table-driven operation of the
// model object base without the real classes.

#include "model/lists.h"
#include "model/modelowner.h"
#include "model/struct.h"

#include <functional>
#include <utility>
#include <vector>

class TFakeModel : public IModelOwner
{
public:
    bool readOnly = false;
    int modified = 0;
    QString nameRule = QStringLiteral("Entity%d");
    std::vector<TBase *> editors;  // answers every level set

    bool IsReadOnly() const override { return readOnly; }
    void SetModified() override { ++modified; }
    QString GetEntityNameRule() const override { return nameRule; }
    int CountUserEdits(quint32) const override { return int(editors.size()); }
    TBase *FindUserEdit(quint32, int index) const override
    {
        return index >= 0 && index < int(editors.size()) ? editors[size_t(index)] : nullptr;
    }

    // ---- submodels and data-flow objects: lists the test hands in, the
    // settings' view defaults, and a window that records what reached it.
    TListCleared *entities = nullptr, *relations = nullptr, *submodelItems = nullptr, *processes = nullptr,
                 *dataStores = nullptr, *terminators = nullptr, *dataFlows = nullptr;
    std::function<void(TViewDefaults &)> defaultView;  // none: the built-in defaults
    bool defaultMinispec = true;
    bool hasWindow = false;
    qint32 currentSubmodel = 0;
    std::vector<std::pair<int, qint32>> viewOptions;  // (option, value) in call order

    TListCleared *EntityList() const override { return entities; }
    TListCleared *RelationList() const override { return relations; }
    TListCleared *SubmodelItemList() const override { return submodelItems; }
    TListCleared *ProcessList() const override { return processes; }
    TListCleared *DataStoreList() const override { return dataStores; }
    TListCleared *TerminatorList() const override { return terminators; }
    TListCleared *DataFlowList() const override { return dataFlows; }
    void GetDefaultView(TViewDefaults &view) const override
    {
        if (defaultView)
            defaultView(view);
    }
    bool DefaultProcessMinispec() const override { return defaultMinispec; }
    bool HasDiagramWindow() const override { return hasWindow; }
    qint32 CurrentSubmodelId() const override { return currentSubmodel; }
    void ApplyViewOption(TViewOption option, qint32 value) override { viewOptions.emplace_back(int(option), value); }
};

// Fields of every storage type, written in an order of their own by each
// form, with an older XML name, a byte stored as 32 bits and a member that
// is not a field.
class TWidget : public TBase2
{
public:
    explicit TWidget(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TWidget"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString Title;
    qint32 Size = 0;
    bool Flag = true;
    quint8 Kind = 0;
    QStringList Notes;
    QPoint Pos;
    QString Remark;  // stored only in the binary form, compared exactly
};

class TWidgetList : public TListCleared
{
public:
    using TListCleared::TListCleared;
    QString ClassName() const override { return QStringLiteral("TWidgetList"); }
    TBase *NewItem(IModelOwner *model) const override { return new TWidget(model); }
    QString GetXmlTag() const override { return QStringLiteral("WIDGETS"); }
    TWidget *Widget(int index) const { return static_cast<TWidget *>(GetBase(index)); }
};

// A class with no fields of its own: its record is the framing alone.
class TBare : public TBase
{
public:
    explicit TBare(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TBare"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
};

// Invokes a member by name; the test fails when the name is unknown.  A
// procedure is called without asking for a result (wantResult false).
TVariant CallByName(TBRAO &object, const QString &name, quint16 flags, const TVariantList &args = {},
                    bool wantResult = true);
