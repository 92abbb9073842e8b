/*
 * Runs a fixed list of checks and repairs over one model and reports through a callback. The
 * manager builds the tests, and RunEnabled calls Execute on the enabled ones, which puts a start
 * and an end line in the log around the virtual Run. The tests share the model, so their order
 * counts: the report on alternate-key items comes before the repair that deletes the same items,
 * and with both enabled the log names them before they go.
 */
#include "shell/service.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

namespace {

// Test 1: alternate-key items whose attribute the model lacks.
class TTestAlterKeyItems : public TTest
{
public:
    using TTest::TTest;
    QString GetName() const override { return QStringLiteral("Test alternativních klíčů"); }
    int GetNumber() const override { return 1; }
    void Run() override
    {
        for (TAlterKeyItem *item : m_model.AlterKeyItems) {
            if (m_model.Attributes.FindById(item->ATTRIBUTEID))
                continue;
            // The key, and through it the entity, may be missing too; the lines below then show ID
            // 0 and an empty name.
            const TAlterKey *key = m_model.AlterKeys.FindById(item->ALTERKEYID);
            const TEntity *entity = key ? m_model.Entities.FindById(key->ENTITYID) : nullptr;
            Log(QStringLiteral("==="));
            // Names go in last and in one call: a "%1" in a name stays as it is.
            Log(QStringLiteral("AlterKeyItem ID = %1, Name = \"%2\" nemůže najít atribut s ID = %3")
                    .arg(QString::number(item->ID()), item->Name(), QString::number(item->ATTRIBUTEID)));
            Log(QStringLiteral("AlterKey ID = %1, Name = \"%2\"")
                    .arg(QString::number(key ? key->ID() : 0), key ? key->Name() : QString()));
            Log(QStringLiteral("Entity Id = %1, Name = \"%2\"")
                    .arg(QString::number(entity ? entity->ID() : 0), entity ? entity->Name() : QString()));
            Log(QStringLiteral("==="));
        }
    }
};

// Test 2: deletes those items, from the last to the first.
class TRepairAlterKeyItems : public TTest
{
public:
    using TTest::TTest;
    QString GetName() const override { return QStringLiteral("Oprava alternativních klíčů"); }
    int GetNumber() const override { return 2; }
    bool DefaultEnabled() const override { return false; }
    void Run() override
    {
        // The repair changes what is saved: the model is marked, so that
        // closing its window asks to save it.
        TModelEdit edit(m_model);
        // Counting down keeps the indexes still to be visited valid: deleting item 5 moves only
        // the items after it, which have been looked at already.
        for (int i = m_model.AlterKeyItems.Count() - 1; i >= 0; --i) {
            const TAlterKeyItem *item = m_model.AlterKeyItems.Item(i);
            if (m_model.Attributes.FindById(item->ATTRIBUTEID))
                continue;
            Log(QStringLiteral("Ruším položku alterativního klíče"));
            m_model.AlterKeyItems.DeleteItem(i);
            // Reached only after a deletion, so a run that finds nothing does not touch the edit.
            edit.Touch();
        }
        edit.Commit();
    }
};

// Test 3: a place for the relation checks; it finds nothing yet.
class TTestRelations : public TTest
{
public:
    using TTest::TTest;
    QString GetName() const override { return QStringLiteral("Test relací"); }
    int GetNumber() const override { return 3; }
    void Run() override {}
};

} // namespace

TTest::TTest(TModel &model, TServiceLog log) : m_model(model), m_log(std::move(log)) {}

void TTest::Log(const QString &text)
{
    // Calling an empty std::function throws, so a test made without a log runs silently.
    if (m_log)
        m_log(*this, text);
}

void TTest::Execute()
{
    Log(QStringLiteral("Začátek - %1").arg(GetName()));
    Run();
    Log(QStringLiteral("Konec - %1").arg(GetName()));
}

QString TTest::GetCaption() const
{
    // The name goes in last, so a "%1" inside it is not replaced.
    return QStringLiteral("%1 - %2").arg(GetNumber()).arg(GetName());
}

TServiceManager::TServiceManager(TModel &model, TServiceLog log)
{
    m_tests.push_back(std::make_unique<TTestAlterKeyItems>(model, log));
    m_tests.push_back(std::make_unique<TRepairAlterKeyItems>(model, log));
    m_tests.push_back(std::make_unique<TTestRelations>(model, log));
    // A virtual call in the TTest constructor would reach TTest's own DefaultEnabled and give
    // true, even for the repair, which starts disabled. Init therefore runs on the finished
    // objects.
    for (auto &t : m_tests)
        t->Init();
}

TServiceManager::~TServiceManager() = default;

void TServiceManager::RunEnabled()
{
    for (auto &t : m_tests)
        if (t->Enabled())
            t->Execute();
}
