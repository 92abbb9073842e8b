#include "glob.h"

#include "document/DefinitionStore.h"
#include "document/IDefinitionStore.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "printersetup.h"
#include "scriptlang.h"
#include "settingskey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <limits>

#ifndef BRINDLE_VERSION
#error "BRINDLE_VERSION must come from the build"
#endif

TModel *ActiveModel = nullptr;

namespace {

TGlobal *g_global = nullptr;

QString withSlash(const QString &dir)
{
    QString d = QDir::cleanPath(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

} // namespace

QString ProgramVersionText()
{
    return QStringLiteral(BRINDLE_VERSION);
}

QString ProgramDataDirectory()
{
    const QByteArray env = qgetenv("BRINDLE_DATA_DIR");
    if (!env.isEmpty())
        return withSlash(QString::fromLocal8Bit(env));
    // bin/brindle2 and share/brindle2 sit side by side both in the build
    // folder and in an installation.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    return withSlash(exeDir + QStringLiteral("/../share/brindle2"));
}

QString UserDataDirectory()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                     + QStringLiteral("/mallow/brindle2"));
}

TGlobal &GlobalSettings()
{
    Q_ASSERT(g_global);
    return *g_global;
}

TGlobal *GlobalSettingsIfAny()
{
    return g_global;
}

TGlobal::TGlobal(TGlobalServices services) : m_services(std::move(services))
{
    Extended = std::make_unique<TGlobalExtended>();
    PrinterParams = std::make_unique<TPrinterParams>();
    PrinterSetup = std::make_unique<TPrinterSetup>(m_services.printer.get());
    ConfirmDiscard = true;
    ScriptLanguages = std::make_unique<TListScriptLang>(GetExeDirectory() + QStringLiteral("ScriptList.ini"));
    ProgramVersion = ProgramVersionText();
    LoadConfigIni();
    PrinterParams->ReadFromPrinter(Printer());
}

TGlobal::~TGlobal() = default;

QString TGlobal::GetExeDirectory() const
{
    return ProgramDataDirectory();
}

QString TGlobal::GetScriptLanguageName(int id) const
{
    return ScriptLanguages->GetLanguageName(id);
}

QString TGlobal::GetEntityNameRule() const
{
    if (EntityNameRule.contains(QStringLiteral("%d")))
        return EntityNameRule;
    return EntityNameRule + QStringLiteral("%d");
}

std::unique_ptr<TSettingsKey> TGlobal::OpenConfigKey() const
{
    return std::make_unique<TSettingsKey>(TSettingsKey::User, QStringLiteral("config"));
}

QString TGlobal::SystemDefinitionFile() const
{
    const QString shipped = GetExeDirectory() + QStringLiteral("Brindle.TS2");
    if (DefinitionFile.trimmed().isEmpty() || !QFileInfo(DefinitionFile).isFile())
        return shipped;
    return DefinitionFile;
}

QString TGlobal::UserDefinitionFile() const
{
    // The user's overrides are written by the program, so their default
    // place is the per-user folder, not the read-only data folder.
    const QString own = UserDataDirectory() + QStringLiteral("Brindle.TU2");
    if (UserDefinitionsFile.trimmed().isEmpty() || !QFileInfo(UserDefinitionsFile).isFile())
        return own;
    return UserDefinitionsFile;
}

QString TGlobal::GalleryPath() const
{
    const QString name = GalleryFile.trimmed().isEmpty() ? QStringLiteral("Brindle.DG2") : GalleryFile.trimmed();
    if (QFileInfo(name).isAbsolute())
        return name;
    return UserDataDirectory() + name;
}

QString TGlobal::HtmlStylesFolder() const
{
    // An empty setting used to be looked up in the working folder, where a
    // fresh installation found no style at all.
    const QString set = StylesDir.trimmed();
    if (!set.isEmpty() && QFileInfo(set).isDir())
        return withSlash(set);
    const QString own = UserDataDirectory() + QStringLiteral("styles/");
    if (QFileInfo(own).isDir())
        return own;
    return ProgramDataDirectory() + QStringLiteral("styles/");
}

void TGlobal::LoadGallery()
{
    const QString path = GalleryPath();
    m_galleryWriteBlocked = false;
    if (!QFileInfo::exists(path))
        return;
    try {
        Gallery.LoadFromFile(path);
        return;
    } catch (const EBrindleError &e) {
        // The file is kept as it is, under another name, so that the next
        // save of the gallery cannot destroy what may still be recovered.
        QString aside = path + QStringLiteral(".damaged");
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".damaged%1").arg(n);
        if (QFile::rename(path, aside)) {
            ShowErrorMessage(QStringLiteral("%1\nSoubor byl uschován jako \"%2\".").arg(e.message(), aside));
        } else {
            m_galleryWriteBlocked = true;
            ShowErrorMessage(QStringLiteral("%1\nGalerie se do tohoto souboru neuloží.").arg(e.message()));
        }
    }
}

bool TGlobal::SaveGallery()
{
    if (!Gallery.Changed)
        return true;
    const QString path = GalleryPath();
    if (m_galleryWriteBlocked) {
        ShowErrorMessage(QStringLiteral("Galerii nelze uložit do souboru \"%1\": soubor se nepodařilo načíst.").arg(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (Gallery.SaveToFile(path, &error))
        return true;
    ShowErrorMessage(error);
    return false;
}

bool TGlobal::SwitchGalleryFile(const QString &newName)
{
    // What could not go to the old file is not thrown away: the gallery
    // stays on its file (the user was told why).
    if (!SaveGallery())
        return false;
    Gallery.Clear();
    Gallery.Changed = false;
    GalleryFile = newName;
    LoadGallery();
    return true;
}

void TGlobal::ReloadUserDefinitions(const QString &oldFile, const QString &newFile)
{
    auto *store = dynamic_cast<TDefinitionStore *>(Definitions());
    if (!store)
        return;
    // The per-user folder is made on its first use.
    if (!oldFile.trimmed().isEmpty())
        QDir().mkpath(QFileInfo(oldFile).absolutePath());
    store->ReloadUserDefinitions(oldFile.trimmed().isEmpty() ? QString() : oldFile, newFile);
}

void TGlobal::LoadDefinitionFiles()
{
    IDefinitionStore *store = Definitions();
    if (!store)
        return;
    const QString systemFile = SystemDefinitionFile();
    if (!QFileInfo(systemFile).isFile()) {
        ShowErrorMessage(QStringLiteral("Nemůžu načíst definiční soubor %1").arg(systemFile));
        DefinitionsFailed = true;
        return;
    }
    store->LoadSystemDefinitions(systemFile);
    if (AlterDefFiles)
        AddTemplateSetFiles(QFileInfo(systemFile).absolutePath());
    LoadUserDefinitionFile(UserDefinitionFile());
    store->ResolveConversionMaps();
}

void TGlobal::LoadUserDefinitionFile(const QString &fileName)
{
    if (IDefinitionStore *store = Definitions())
        store->LoadUserDefinitions(fileName);
}

void TGlobal::AddTemplateSetFiles(const QString &folder)
{
    IDefinitionStore *store = Definitions();
    if (!store)
        return;
    // Hidden and read-only files count too; the name filter ignores letter
    // case, and the files come in name order as the original file system
    // listed them.
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.ta2")},
                                            QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        store->AppendTemplateSet(dir.filePath(name));
}

void TGlobal::LoadPrinterSetup()
{
    if (!PrinterSave)
        return;
    const auto key = OpenConfigKey();
    PrinterSetup->LoadFromRegistry(*key);
}

bool TGlobal::SavePrinterSetup()
{
    if (!PrinterSave)
        return true;
    const auto key = OpenConfigKey();
    return PrinterSetup->SaveToRegistry(*key);
}

TGlobal &CreateGlobalSettings(TGlobalServices services)
{
    FreeGlobalSettings();
    g_global = new TGlobal(std::move(services));
    TGlobal &g = *g_global;
    g.LoadSettings();
    // A definition file that cannot be read must not leave the main window
    // half built: it is shown and the start is marked as failed, which the
    // main window's first tick acts on.
    try {
        g.LoadDefinitionFiles();
    } catch (const ESilentAbort &) {
        g.DefinitionsFailed = true;
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        g.DefinitionsFailed = true;
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        g.DefinitionsFailed = true;
    }
    g.Gallery.ProgramVersion = ProgramVersionText();
    g.LoadGallery();
    try {
        g.LoadPrinterSetup();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
    g.PrinterParams->ReadFromPrinter(g.Printer());
    return g;
}

void FreeGlobalSettings()
{
    // Every change was written when it was made; one that could not be is
    // tried once more.
    if (g_global)
        g_global->SaveGallery();
    delete g_global;
    g_global = nullptr;
}

