// The input as a definition file, read both ways the program reads one: as
// the system file ("Brindle.TS2") and as the user's overrides bound to the
// shipped definitions.  A file that loads is saved, reloaded and saved
// again; the two saves must be equal.  Any other exception than the
// reader's own is a fault, and so is a refusal that leaves the list changed.
#include "fuzz_common.h"

#include <type_traits>

namespace {

using fuzz::Check;
using fuzz::PathIn;
using fuzz::ReadFile;

template <typename List>
QByteArray SaveList(List &list, const QString &path)
{
    list.SaveToFile(path);
    return ReadFile(path);
}

// Loads the file into a new list; nullptr when the reader refused it, in
// which case the list it was read into must still be empty.
template <typename List>
std::unique_ptr<List> LoadList(const QString &path, bool bind)
{
    auto list = std::make_unique<List>();
    try {
        list->LoadFromFile(path);
    } catch (const EBrindleError &) {
        Check(list->Count() == 0, "a refused definition file leaves the list as it was");
        return nullptr;
    }
    list->RefreshVariables();
    if constexpr (std::is_same_v<List, TCustomList_Sady>) {
        if (bind)
            BindOverrides(fuzz::Shipped::Get().Definitions, *list);
    }
    return list;
}

template <typename List>
void RoundTrip(const QString &input, const QString &stem)
{
    auto loaded = LoadList<List>(input, true);
    if (!loaded)
        return;
    SaveList(*loaded, PathIn(stem + QStringLiteral("-a.xml")));
    auto first = LoadList<List>(PathIn(stem + QStringLiteral("-a.xml")), false);
    Check(first != nullptr, "a saved definition file loads again");
    const QByteArray once = SaveList(*first, PathIn(stem + QStringLiteral("-b.xml")));
    auto second = LoadList<List>(PathIn(stem + QStringLiteral("-b.xml")), false);
    Check(second != nullptr, "a saved definition file loads again");
    const QByteArray twice = SaveList(*second, PathIn(stem + QStringLiteral("-c.xml")));
    Check(once == twice, "the saves of the first and the second reload are equal");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Shipped::Get();
    const QString input = PathIn(QStringLiteral("input.TS2"));
    fuzz::WriteFile(input, fuzz::Bytes(data, size));
    RoundTrip<tlist_sady>(input, QStringLiteral("system"));
    RoundTrip<TCustomList_Sady>(input, QStringLiteral("user"));
    return 0;
}
