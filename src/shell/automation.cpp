#include "shell/automation.h"

#include "document/model.h"
#include "document/model_face.h"
#include "model/BRAO.h"
#include "model/ObjectLifetime.h"
#include "model/prompt.h"
#include "model/struct_razitko.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// The prompt in force while a client's call runs: nothing waits for a
// user.  Messages are collected for the call's error; a question gets the
// answer that changes nothing.
class TAutomationPrompt : public IUserPrompt
{
public:
    TAutomationPrompt() : m_previous(&userPrompt()) { setUserPrompt(this); }
    ~TAutomationPrompt() override { setUserPrompt(m_previous); }
    TAutomationPrompt(const TAutomationPrompt &) = delete;
    TAutomationPrompt &operator=(const TAutomationPrompt &) = delete;

    void showMessage(const QString &text, Icon) override { Messages << text; }
    Answer ask(const QString &text, Buttons buttons, Icon) override
    {
        Messages << text;
        return buttons == YesNoCancel || buttons == YesNoCancelAll ? Cancel : buttons == YesNo ? No : Ok;
    }
    void processEvents() override {}

    QString Text() const { return Messages.join(QLatin1Char('\n')); }
    QStringList Messages;

private:
    IUserPrompt *m_previous;
};

TVariant toVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return TVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar: return TVariant(value.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return TVariant(int(v));
        return TVariant(value.toDouble());
    }
    case QMetaType::Double: return TVariant(value.toDouble());
    default: return TVariant(value.toString());
    }
}

QVariant fromVariant(const TVariant &value)
{
    switch (value.Type()) {
    case BRST_INT: return value.AsInt();
    case BRST_REAL:
    case BRST_DATE: return value.AsReal();
    case BRST_BOOL: return value.AsBool();
    case BRST_STRING: return value.AsString();
    default: return QString();
    }
}

} // namespace

// ---------------------------------------------------------------- a model

TAutomationModel::TAutomationModel(TAutomationServer &server, TModel *model, QObject *parent)
    : QObject(parent), m_server(server), m_model(model)
{
}

void TAutomationModel::fail(QDBusError::ErrorType type, const QString &text)
{
    m_failed = true;
    LastError = text;
    if (calledFromDBus())
        sendErrorReply(type, text);
}

bool TAutomationModel::ready()
{
    if (!m_server.CallerAllowed(*this))
        return false;
    if (!m_model) {
        fail(QDBusError::UnknownObject, QStringLiteral("Model už není otevřen"));
        return false;
    }
    return true;
}

int TAutomationModel::AttribCount() { return ready() ? m_model->Attributes.Count() : 0; }
int TAutomationModel::EntityCount() { return ready() ? m_model->Entities.Count() : 0; }
int TAutomationModel::RelCount() { return ready() ? m_model->Relations.Count() : 0; }
bool TAutomationModel::Changed() { return ready() && m_model->Changed; }
QString TAutomationModel::ModelFileName() { return ready() ? m_model->FileName : QString(); }
QString TAutomationModel::ModelName() { return ready() ? m_model->TitleBlock.ModelName : QString(); }

void TAutomationModel::SetModelName(const QString &value)
{
    if (ready())
        TModelFace(*m_model).SetModelName(value);
}

QString TAutomationModel::ScriptBefore() { return ready() ? TModelFace(*m_model).ScriptBefore() : QString(); }

void TAutomationModel::SetScriptBefore(const QString &text)
{
    if (ready())
        TModelFace(*m_model).SetScriptBefore(text);
}
QString TAutomationModel::Members() { return ready() ? m_model->MembersText() : QString(); }

void TAutomationModel::SaveToFile(const QString &fileName)
{
    if (!ready())
        return;
    if (fileName.trimmed().isEmpty() || QFileInfo(fileName).isDir()) {
        fail(QDBusError::InvalidArgs, QStringLiteral("Neplatný název souboru: \"%1\"").arg(fileName));
        return;
    }
    // A read-only question is answered "no" here: the save fails with the
    // question as its reason instead of waiting for somebody to answer.
    TAutomationPrompt prompt;
    try {
        if (TModelFace(*m_model).SaveToFile(fileName))
            return;
    } catch (const EBrindleError &e) {
        // A failed write comes back as the call's error; it must not end
        // the program from inside the bus dispatch.
        prompt.Messages << e.message();
    }
    fail(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model se nepodařilo uložit do %1").arg(fileName)
                                                     : prompt.Text());
}

void TAutomationModel::Save()
{
    if (!ready())
        return;
    TAutomationPrompt prompt;
    try {
        if (TModelFace(*m_model).Save())
            return;
    } catch (const EBrindleError &e) {
        prompt.Messages << e.message();
    }
    fail(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model se nepodařilo uložit") : prompt.Text());
}

void TAutomationModel::ModelClose()
{
    if (!ready())
        return;
    m_server.ModelClose(m_server.PathOf(m_model));
}

QDBusVariant TAutomationModel::invoke(TBRAO *object, const QString &member, const QVariantList &arguments,
                                      TBRAO **objectResult)
{
    int id = -1;
    if (object->GetIDsOfNames(member, id) != S_OK) {
        fail(QDBusError::UnknownMethod, QStringLiteral("Objekt %1 nezná člen %2").arg(object->GetInterfaceName(), member));
        return {};
    }
    TVariantList args;
    for (const QVariant &a : arguments)
        args.push_back(toVariant(a.canConvert<QDBusVariant>() ? a.value<QDBusVariant>().variant() : a));
    TVariant result;
    TAutomationPrompt prompt;
    try {
        const HRESULT hr = object->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result);
        if (hr != S_OK) {
            fail(QDBusError::NotSupported, QStringLiteral("Člen %1 nelze zavolat").arg(member));
            return {};
        }
    } catch (const BRAO_Exception &e) {
        fail(QDBusError::Failed, e.Source.isEmpty() ? e.message() : QStringLiteral("%1: %2").arg(e.Source, e.message()));
        return {};
    } catch (const EBrindleError &e) {
        fail(QDBusError::Failed, e.message());
        return {};
    }
    if (result.Type() == BRST_DISP) {
        if (objectResult) {
            *objectResult = result.AsObject();
            return {};
        }
        fail(QDBusError::NotSupported,
                       QStringLiteral("Člen %1 vrací objekt: použijte Evaluate s dalším členem").arg(member));
        return {};
    }
    return QDBusVariant(fromVariant(result));
}

QDBusVariant TAutomationModel::Call(const QString &member, const QVariantList &arguments)
{
    m_failed = false;
    if (!ready())
        return {};
    // The model's own face answers by name too, so a client needs one way
    // of calling for everything.
    if (arguments.isEmpty()) {
        const struct
        {
            const char *name;
            QVariant (*get)(const TModel &);
        } face[] = {
            {"ModelName", [](const TModel &m) { return QVariant(m.TitleBlock.ModelName); }},
            {"ModelFileName", [](const TModel &m) { return QVariant(m.FileName); }},
            {"EntityCount", [](const TModel &m) { return QVariant(m.Entities.Count()); }},
            {"AttribCount", [](const TModel &m) { return QVariant(m.Attributes.Count()); }},
            {"RelCount", [](const TModel &m) { return QVariant(m.Relations.Count()); }},
            {"Changed", [](const TModel &m) { return QVariant(m.Changed); }},
        };
        int id = -1;
        if (m_model->GetIDsOfNames(member, id) != S_OK)
            for (const auto &f : face)
                if (member.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                    return QDBusVariant(f.get(*m_model));
    }
    return invoke(m_model, member, arguments, nullptr);
}

QDBusVariant TAutomationModel::Evaluate(const QString &path)
{
    m_failed = false;
    if (!ready())
        return {};
    // Name or Name(arg, ...), joined by dots; an argument is a whole number,
    // a number or a text in single or double quotes.
    static const QRegularExpression step(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:\(([^()]*)\))?\s*(?:\.|$))"));
    static const QRegularExpression argument(QStringLiteral(R"re(^\s*(?:'([^']*)'|"([^"]*)"|([-+]?[0-9]+)|([-+]?[0-9]*\.[0-9]+))\s*$)re"));
    TBRAO *object = m_model;
    qsizetype at = 0;
    while (true) {
        const QRegularExpressionMatch m = step.match(QStringView(path).mid(at));
        if (!m.hasMatch() || m.capturedLength() == 0) {
            fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelná cesta \"%1\" od znaku %2").arg(path).arg(at + 1));
            return {};
        }
        QVariantList args;
        if (m.capturedLength(2) > 0 || !m.captured(2).isNull()) {
            const QString list = m.captured(2);
            if (!list.trimmed().isEmpty()) {
                for (const QString &part : list.split(QLatin1Char(','))) {
                    const QRegularExpressionMatch a = argument.match(part);
                    if (!a.hasMatch()) {
                        fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelný argument \"%1\"").arg(part.trimmed()));
                        return {};
                    }
                    if (!a.captured(1).isNull() || !a.captured(2).isNull())
                        args << (a.captured(1).isNull() ? a.captured(2) : a.captured(1));
                    else if (!a.captured(3).isNull())
                        args << a.captured(3).toLongLong();
                    else
                        args << a.captured(4).toDouble();
                }
            }
        }
        at += m.capturedLength();
        const bool last = at >= path.size();
        if (last && m.captured(0).trimmed().endsWith(QLatin1Char('.'))) {
            fail(QDBusError::InvalidArgs, QStringLiteral("Nesrozumitelná cesta \"%1\" od znaku %2").arg(path).arg(at + 1));
            return {};
        }
        TBRAO *next = nullptr;
        QDBusVariant value = invoke(object, m.captured(1), args, last ? nullptr : &next);
        if (m_failed)
            return {};
        if (last)
            return value;
        if (!next) {
            if (!value.variant().isValid())
                return {};  // the error is on its way
            fail(QDBusError::InvalidArgs, QStringLiteral("%1 není objekt").arg(m.captured(1)));
            return {};
        }
        object = next;
    }
}

// ---------------------------------------------------------------- the server

TAutomationServer::TAutomationServer(IAutomationHost &host, const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_host(host), m_connection(connection)
{
    m_listener = TBraoLifetime::AddListener([this](TBRAO *freed) { forget(freed); });
}

TAutomationServer::~TAutomationServer()
{
    TBraoLifetime::RemoveListener(m_listener);
    m_connection.unregisterObject(QString::fromLatin1(kAutomationPath));
    for (TAutomationModel *o : std::as_const(m_objects))
        m_connection.unregisterObject(o->objectName());
}

bool TAutomationServer::Register(QString *error, bool takeServiceName)
{
    if (!m_connection.isConnected()) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerObject(QString::fromLatin1(kAutomationPath), this, QDBusConnection::ExportAllSlots)) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    if (takeServiceName && !m_connection.registerService(QString::fromLatin1(kAutomationService))) {
        if (error)
            *error = m_connection.lastError().message();
        return false;
    }
    return true;
}

bool TAutomationServer::CallerAllowed(const QDBusContext &context)
{
    if (!context.calledFromDBus())
        return true;
    // The session bus is the user's, but its socket may be reachable by
    // others (a shared or forwarded bus): serve our own user only.
    const QDBusReply<uint> uid = context.connection().interface()->serviceUid(context.message().service());
    if (uid.isValid() && uid.value() == uint(::getuid()))
        return true;
    context.sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Přístup odepřen: volající běží pod jiným uživatelem"));
    return false;
}

void TAutomationServer::forget(TBRAO *freed)
{
    // Called from the object's destructor: its dynamic type is gone, so the
    // model is found by address.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (static_cast<TBRAO *>(it.key()) != freed)
            continue;
        TAutomationModel *o = it.value();
        m_objects.erase(it);
        m_connection.unregisterObject(o->objectName());
        o->Forget();
        o->deleteLater();
        return;
    }
}

QDBusObjectPath TAutomationServer::PathOf(TModel *model)
{
    if (!model)
        return QDBusObjectPath(QStringLiteral("/"));
    TAutomationModel *&o = m_objects[model];
    if (!o) {
        o = new TAutomationModel(*this, model, this);
        o->setObjectName(QStringLiteral("/Models/%1").arg(m_nextId++));
        m_connection.registerObject(o->objectName(), o, QDBusConnection::ExportAllSlots);
    }
    return QDBusObjectPath(o->objectName());
}

TModel *TAutomationServer::modelAt(const QDBusObjectPath &path) const
{
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        if (it.value()->objectName() == path.path())
            return m_host.Models().contains(it.key()) ? it.key() : nullptr;
    return nullptr;
}

QDBusObjectPath TAutomationServer::LoadFromFile(const QString &fileName)
{
    if (!CallerAllowed(*this))
        return QDBusObjectPath(QStringLiteral("/"));
    const QFileInfo info(fileName);
    if (fileName.trimmed().isEmpty() || !info.exists() || !info.isFile()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Soubor %1 neexistuje.").arg(fileName));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    TAutomationPrompt prompt;
    TModel *model = nullptr;
    try {
        model = m_host.LoadModel(info.absoluteFilePath());
    } catch (const EBrindleError &e) {
        prompt.Messages << e.message();
    }
    if (!model) {
        sendErrorReply(QDBusError::Failed, prompt.Text().isEmpty() ? QStringLiteral("Model %1 se nepodařilo načíst").arg(fileName)
                                                                   : prompt.Text());
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(model);
}

QDBusObjectPath TAutomationServer::LoadModelFromFile(const QString &fileName) { return LoadFromFile(fileName); }

void TAutomationServer::Show()
{
    if (CallerAllowed(*this))
        m_host.ShowMain();
}

void TAutomationServer::Hide()
{
    if (CallerAllowed(*this))
        m_host.HideMain();
}

void TAutomationServer::Cascade()
{
    if (CallerAllowed(*this))
        m_host.CascadeWindows();
}

void TAutomationServer::Tile()
{
    if (CallerAllowed(*this))
        m_host.TileWindows();
}

void TAutomationServer::Exit()
{
    if (!CallerAllowed(*this))
        return;
    // The close question would wait for a user nobody may be watching for:
    // unsaved models refuse the exit instead, and nothing is closed.
    QStringList unsaved;
    for (TModel *m : m_host.Models())
        if (m->Changed)
            unsaved << (m->FileName.isEmpty() ? m->TitleBlock.ModelName : m->FileName);
    if (!unsaved.isEmpty()) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("Neuložené modely: %1").arg(unsaved.join(QStringLiteral(", "))));
        return;
    }
    m_host.ExitProgram();
}

int TAutomationServer::ModelCount() { return CallerAllowed(*this) ? int(m_host.Models().size()) : 0; }

QDBusObjectPath TAutomationServer::Model(int index)
{
    if (!CallerAllowed(*this))
        return QDBusObjectPath(QStringLiteral("/"));
    const QList<TModel *> models = m_host.Models();
    if (index == -1)
        return QDBusObjectPath(QStringLiteral("/"));
    if (index < 0 || index >= models.size()) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(models.size() - 1));
        return QDBusObjectPath(QStringLiteral("/"));
    }
    return PathOf(models[index]);
}

void TAutomationServer::ModelClose(const QDBusObjectPath &path)
{
    if (!CallerAllowed(*this))
        return;
    if (TModel *model = modelAt(path))
        m_host.CloseModel(model);
}
