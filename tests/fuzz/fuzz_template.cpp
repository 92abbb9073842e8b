// The input as a template of the template language, stored in the fixture
// model and generated over it the way the generation dialog does: every
// entity selected, the model's lists loaded, then TEMPLATE(name).  Being a
// template of the model file, it may neither touch files nor run scripts:
// the generator asks, and the prompt says No.  The calculator's and the
// generator's own errors are answers; a crash, a hang or any other
// exception is a fault.
#include "fixture_model.h"

#include "generation/generator.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto model = fuzz::FixtureModel();
    auto *own = model->Templates.AddNewItem();
    own->SetName(QStringLiteral("FuzzInput"));
    own->Level = 4;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    own->Value = fuzz::Text(data, size).split(breaks);

    TGenerator generator(model.get());
    generator.OnMessage = [](TCalc &, const QString &) {};
    TGeneratorContext &context = generator.Context();
    context.ClearSelected();
    for (TObject *o : model->Entities)
        context.AddSelectedEntity(static_cast<TEntity *>(o));
    generator.LoadModelLists();
    try {
        generator.Evaluate(QStringLiteral("Template(FuzzInput)"));
    } catch (const EBrindleError &) {
    }
    return 0;
}
