#pragma once
// A model-bound context with a few coloured entities on chosen pages, and
// the independent image and PDF tools the export tests check files with.

#include "graphctx_fixture.h"

#include "model/struct_submodel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Runs a tool that install-deps provides; a missing tool fails the test.
struct ToolRun
{
    int exitCode = -1;
    QString out;
};
inline ToolRun RunTool(const QString &tool, const QStringList &args)
{
    ToolRun r;
    const QString path = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(path.isEmpty()) << "missing tool " << tool.toStdString() << " (scripts/install-deps installs it)";
    if (path.isEmpty())
        return r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, args);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << tool.toStdString() << " did not finish";
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAll());
    return r;
}

class ExportTest : public GraphContextTest
{
protected:
    // Entities whose used area spans page columns 2-3 and rows 1-2 of the
    // 750 x 1000 pages: A on [2,1], B on [3,2].
    void SpanFourPages()
    {
        a = Entity(QStringLiteral("A"), {800, 100});
        b = Entity(QStringLiteral("B"), {1600, 1100});
        Load();
        ctx.RecalcSizes();
    }
    // Sets the fill of an entity and of its placement (stored colour, low
    // byte red).
    void Fill(TEntity *e, quint32 color)
    {
        e->COLOR = qint32(color);
        if (auto *shape = ShapeOf<TGREntity>(gkEntity, e->ID()))
            if (Tsubmod_item *placement = shape->Placement())
                placement->Color = qint32(color);
    }
    QString File(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TEntity *a = nullptr;
    TEntity *b = nullptr;
};
