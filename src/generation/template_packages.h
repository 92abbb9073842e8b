#pragma once
// Template packages: the templates and user editors that came in together
// from one package export file.  A package lives in the package list of the
// system or the user template sets; its members are the templates and
// editors whose PACKAGEGUID is its GUID.  Packages are made only by the
// import; here they are switched on and off, removed with their members,
// and the references to packages that are gone are cleaned.

#include <QUuid>

class TCustomList_Sady;
class TModel;
class TPackage;
class TTempList;
class tlist_sady;

struct TPackageContext
{
    TModel *Model = nullptr;
    tlist_sady *SystemSets = nullptr;
    TCustomList_Sady *UserSets = nullptr;
    // The template editor's working copies of the user editors.
    TTempList *WorkingEditors = nullptr;
};

// The package's ENABLED and that of its member templates in the shared
// lists, the model's definition and every user override, of its member
// editors of the user overrides, and of its member working copies, which
// are marked changed so that applying them carries the switch to the
// model's and the definition's editors.
void SetPackageEnabled(const TPackageContext &context, TPackage &package, bool enabled);

// Deletes the package's member templates wherever they are (the shared
// lists, every definition and override, the model), marks its member
// working copies deleted, deletes its member editors of the other
// definitions and overrides, and removes and frees the package.
void RemovePackage(const TPackageContext &context, TPackage *package);

// Every template of the user shared list, of the model's definition and of
// the model, and every working copy, whose PACKAGEGUID names no user package
// gets the empty GUID (references to system packages are cleared too).
// Returns the number of references cleared.
int CleanPackageReferences(const TPackageContext &context);
