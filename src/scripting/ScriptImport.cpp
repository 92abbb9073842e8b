/*
 * Gives scripts read and write access to the two texts of the import object, and checks separately
 * whether a file can be imported.
 */
#include "scripting/ScriptImport.h"

#include <QFileInfo>

namespace {

// The cast is unchecked; it relies on the accessors below being registered for a TFileImport.
TFileImport &fileImportOf(TBRAO &o) { return static_cast<TFileImport &>(o); }

} // namespace

void TFileImport::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    // The setters take the new value from the first call parameter, not from their variant
    // argument.
    reg.AddProperty(
        QStringLiteral("FileName"), BRST_STRING, [](TBRAO &o, TVariant &) { fileImportOf(o).FileName = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = fileImportOf(o).FileName; });
    reg.AddProperty(
        QStringLiteral("DefaultFileTypes"), BRST_STRING,
        [](TBRAO &o, TVariant &) { fileImportOf(o).DefaultFileTypes = ParamString(1); },
        [](TBRAO &o, TVariant &r) { r = fileImportOf(o).DefaultFileTypes; });
}

// The tests run from general to specific, so a folder is reported as unreadable, not as missing.
QString CheckImportFile(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Vyberte soubor, který se má importovat.");
    const QFileInfo info(name);
    if (!info.exists())
        return QStringLiteral("Soubor %1 neexistuje.").arg(name);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("Soubor %1 nelze číst.").arg(name);
    return {};
}
