#pragma once
// The script object "Schema": a neutral description of a database catalog
// that a script fills item by item (schema_items.h) and then turns into a
// new model with Run (schema_build.cpp).  Reverse-engineering templates fill
// it from the "Database" object, import scripts from files.

#include "connections/schema_items.h"
#include "model/errors.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TModel;
class TListModels;

// What the schema needs of the program around it when a build ends: where
// the new model goes and where a failed build's schema is saved.  The
// shell's host opens a diagram window; the default one keeps the models
// itself (runs without a window) and saves nothing.
class ISchemaHost
{
public:
    virtual ~ISchemaHost();
    // Takes the newly built model (it joins the open models here, never
    // earlier) and returns it; autoLayout asks for an automatic layout.
    virtual TModel *AdoptModel(std::unique_ptr<TModel> model, bool autoLayout);
    // The file for "error.xml" after a fatal build error; empty: none.
    virtual QString AskErrorFileName() { return {}; }
    // The program's version for the schema XML.
    virtual QString ProgramVersion() const;
};

// The host in force; never null.
ISchemaHost &schemaHost();
// Installs a host (nullptr restores the default) and gives the one
// installed before, or nullptr.  The caller keeps ownership.
ISchemaHost *setSchemaHost(ISchemaHost *host);

// Script-template runs (subsystem 6) offer a "Schema" of their own from now on.
void RegisterSchemaForTemplateRuns();

// A build error: "Chyba číslo %d", CR LF, the message; logged when made.
class ERVError : public EBrindleError
{
public:
    ERVError(int number, TSchema &schema, const QString &message);
    int Number;
};
class ERVFatalError : public ERVError
{
public:
    using ERVError::ERVError;
};
class ERVNoFatalError : public ERVError
{
public:
    using ERVError::ERVError;
};

class TSchema : public TBRAODb
{
public:
    // The twenty lists, in their order.
    enum ListKind {
        lkDictTypes, lkTables, lkColumns, lkPrimaryKeys, lkForeignKeys, lkUniqueConstraints, lkColumnChecks,
        lkTableChecks, lkProcedures, lkViews, lkTriggers, lkIndexes, lkUsers, lkRoles, lkRoleToUsers,
        lkRolePermissions, lkUserPermissions, lkTextObjects, lkSubmodels, lkSubmodelItems, lkCount
    };

    TSchema();
    ~TSchema() override;

    QString ClassName() const override { return QStringLiteral("TSchema"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchema"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    TWrkList &List(ListKind kind) { return m_lists[size_t(kind)]; }
    const TWrkList &List(ListKind kind) const { return m_lists[size_t(kind)]; }

    QString BeforeScript, AfterScript;
    bool AutoLayout = true;
    qint32 DatabaseId = 0;
    QString Terminator = QStringLiteral(";");
    bool CaseSensitive = false;
    bool UniqueAsAlterKey = false;
    std::function<void(TSchema *sender, const QString &text)> OnMessage;

    // The model of the latest successful build, or nullptr: never a model
    // that a failed build discarded.
    TModel *Model() const { return m_model; }

    int CountTables() const { return List(lkTables).Count(); }
    TSchemaTables *Table(int index) const { return List(lkTables).ItemAs<TSchemaTables>(index); }

    // The one rule by which the build compares names.
    bool SameName(const QString &a, const QString &b) const;
    // The form of a name under that rule, for hashing: two names are the
    // same exactly when their keys are equal.
    QString NameKey(const QString &name) const;

    void ClearAll();
    void ClearTables() { List(lkTables).Clear(); }
    // Builds a new model from the lists and hands it to the host.  True on
    // success; a fatal build error is shown and reported as false, any other
    // error is raised; either way no model of this build survives.
    bool Run();
    // The schema XML (windows-1250, CR LF); raises EFileError when it
    // cannot be written.
    void SaveXmlFile(const QString &fileName);
    QByteArray XmlBytes();
    void LogMessage(const QString &text);

    // The steps of the build over a model already created and bound.
    void BuildModel(TModel &model);

private:
    template<class T>
    T *add(ListKind kind);
    qint32 dataTypeIdByName(const QString &name) const;
    void buildRelations(TModel &model);

    std::array<TWrkList, lkCount> m_lists;
    TModel *m_model = nullptr;
    int m_lifetimeHandle = 0;  // forgets the model when its owner frees it
};
