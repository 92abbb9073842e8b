// A stand-in for the generator context until the real one lands: the
// selected entities with FORTABLE, the current entity's TABLENAME and the
// three escapes, which is all the generator's own tests need.

#include "generation/compil4_stack.h"
#include "generation/generator_context.h"
#include "model/errors.h"
#include "model/struct_entity.h"

#include <vector>

// selected keeps the order in which entities were added; current is set only while FORTABLE runs
// and decides whether TABLENAME is known.
struct TGeneratorContext::TData
{
    TModel *model = nullptr;
    std::vector<TEntity *> selected;
    TEntity *current = nullptr;
};

TGeneratorContext::TGeneratorContext(TModel *model) : d(std::make_unique<TData>()) { d->model = model; }
TGeneratorContext::~TGeneratorContext() = default;
TModel *TGeneratorContext::Model() const { return d->model; }
void TGeneratorContext::ClearSelected() { d->selected.clear(); }
void TGeneratorContext::AddSelectedEntity(TEntity *entity) { d->selected.push_back(entity); }
void TGeneratorContext::LoadModelLists() {}
void TGeneratorContext::RefreshModelValues() {}
qint32 TGeneratorContext::CurrentEntityId() const { return d->current ? d->current->ID() : 0; }
void TGeneratorContext::SetHtmlFile(const QString &) {}

// Returns false for a command it does not know and leaves the error to the caller. Output is
// appended to result.
bool TGeneratorContext::ExecuteCommand(IGeneratorHost &host, const QString &name, const QStringList &args,
                                       QString &result)
{
    if (name != u"FORTABLE")
        return false;
    if (args.size() != 5)
        throw ECalcError(QStringLiteral("V makru FORTABLE je %1 parametru, ma byt 5").arg(args.size()));
    const size_t n = d->selected.size();
    for (size_t i = 0; i < n; ++i) {
        d->current = d->selected[i];
        // Argument 0 opens the first table and 1 each later one, 2 is the body, 3 follows every
        // table but the last, and 4 closes the last. Two tables evaluate 0, 2, 3, 1, 2, 4; one
        // gives 0, 2, 4; none gives nothing.
        result += host.EvaluateText(args.at(i == 0 ? 0 : 1));
        result += host.EvaluateText(args.at(2));
        result += host.EvaluateText(args.at(i + 1 < n ? 3 : 4));
    }
    d->current = nullptr;
    return true;
}

// Pushes exactly one string when it returns true and nothing when it returns false. Outside a
// table loop TABLENAME falls through to false, like an unknown name.
bool TGeneratorContext::GetVariable(const QString &name, TZasobnik &stack)
{
    if (name == u"TABLENAME" && d->current)
        stack.PushString(d->current->TABLENAME);
    else if (name == u"C1")
        stack.PushString(QStringLiteral("@"));
    else if (name == u"C2")
        stack.PushString(QStringLiteral("%"));
    else if (name == u"C3")
        stack.PushString(QStringLiteral("{"));
    else
        return false;
    return true;
}
