#pragma once
// The model the template and script targets work over: the shipped SQLite
// example, read again for every input, so that what one input changed in
// it cannot change what the next one finds.

#include "fuzz_common.h"

namespace fuzz {

inline std::unique_ptr<TModel> FixtureModel()
{
    static const QString path = [] {
        const QString copy = PathIn(QStringLiteral("fixture.dm2"));
        WriteFile(copy, ReadFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/sqlite.dm2")));
        return copy;
    }();
    return Shipped::Get().Open(path);
}

} // namespace fuzz
