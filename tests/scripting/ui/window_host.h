#pragma once
// A script host whose "ExportImage" draws the one window of a test's model:
// runs over any other model (or with no window set) get none.

#include "../template_fixture.h"

#include "diagram/export/export_graph.h"
#include "diagram/ui/graphcontext2.h"

class ModelWindowHost : public TestScriptHost
{
public:
    std::unique_ptr<TBRAO> CreateExportImage(TModel *model) override
    {
        if (!window || model != windowModel)
            return nullptr;
        return std::make_unique<TExportGraph>(window, &window->DiagramColors().PrintColor);
    }
    tgraphcontext2 *window = nullptr;
    TModel *windowModel = nullptr;
};
