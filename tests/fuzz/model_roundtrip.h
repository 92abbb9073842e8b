#pragma once
// The whole load of a model file from the input bytes, as the program opens
// it (the after-load steps included), then, for each of the two file forms:
// save, reload, save, reload, save.  A load that fails must have told the
// user why; a file the program saved must load again; and once a model has
// been through one save and load, saving it again must give the same bytes.

#include "fuzz_common.h"

namespace fuzz {

// The bytes of a model saved in the form the name asks for; empty when the
// save was refused (a text the binary form cannot hold is refused, with a
// message, by design).
inline QByteArray SaveAs(TModel &model, const QString &path)
{
    Prompt().messages.clear();
    try {
        Check(model.SaveModelToFile(path), "a save that nobody declined is done");
    } catch (const EBrindleError &) {
        return QByteArray();
    }
    return ReadFile(path);
}

inline std::unique_ptr<TModel> Reload(const QString &path)
{
    Prompt().messages.clear();
    auto model = OpenModelFile(path, &Shipped::Get().OpenModels, &Shipped::Get().Settings);
    if (!model) {
        std::fprintf(stderr, "%s\n", qPrintable(Prompt().messages.join(QLatin1Char('\n'))));
        Check(false, "a model the program saved loads again");
    }
    return model;
}

inline void RoundTrip(TModel &loaded, const QString &suffix)
{
    const QString a = PathIn(QStringLiteral("a") + suffix);
    const QString b = PathIn(QStringLiteral("b") + suffix);
    const QString c = PathIn(QStringLiteral("c") + suffix);
    if (SaveAs(loaded, a).isEmpty())
        return;
    auto first = Reload(a);
    const QByteArray once = SaveAs(*first, b);
    Check(!once.isEmpty(), "a reloaded model saves again");
    auto second = Reload(b);
    const QByteArray twice = SaveAs(*second, c);
    if (once != twice) {
        WriteFile(PathIn(QStringLiteral("once") + suffix), once);
        WriteFile(PathIn(QStringLiteral("twice") + suffix), twice);
        std::fprintf(stderr, "saves differ: %s %s\n", qPrintable(PathIn(QStringLiteral("once") + suffix)),
                     qPrintable(PathIn(QStringLiteral("twice") + suffix)));
        Check(false, "the saves of the first and the second reload are equal");
    }
}

inline void LoadAndRoundTrip(const uint8_t *data, size_t size, const QString &suffix)
{
    Shipped &shipped = Shipped::Get();
    const QString input = PathIn(QStringLiteral("input") + suffix);
    WriteFile(input, Bytes(data, size));
    auto model = shipped.NewModel();
    Prompt().messages.clear();
    try {
        model->LoadFromFile(input);
    } catch (const EBrindleError &) {
        Check(!Prompt().messages.isEmpty(), "a refused file is reported to the user");
        return;
    }
    RoundTrip(*model, QStringLiteral(".dm2"));
    RoundTrip(*model, QStringLiteral(".dmx"));
}

} // namespace fuzz
