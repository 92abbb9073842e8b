// Writes the example models the program ships:
//
//   make_examples DEFINITION-FILE FOLDER
//
// builds every example with the model's own operations and saves it with
// the model's own save, one file per definition and one data-flow model.
// The end-to-end tests open the shipped files and generate from them.
#include "example_env.h"
#include "example_models.h"

#include "document/model.h"
#include "model/errors.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_examples DEFINITION-FILE FOLDER\n");
        return 2;
    }
    try {
        TExampleEnvironment env(args.at(1));
        env.Settings.Values.Backup = false;  // the files are in version control
        const QDir folder(args.at(2));
        auto save = [&](TModel &model, const QString &stem) {
            const QString path = folder.filePath(stem + QStringLiteral(".dm2"));
            if (!model.SaveModelToFile(path))
                throw EBrindleError(QStringLiteral("not saved: ") + path);
            std::printf("%s\n", qPrintable(path));
        };
        for (TExampleServer server :
             {TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird, TExampleServer::SQLite}) {
            auto model = BuildErExample(server, &env.Models, &env.Settings);
            save(*model, ExampleFileStem(server));
        }
        auto dfd = BuildDataFlowExample(&env.Models, &env.Settings);
        save(*dfd, QStringLiteral("dataflow"));
    } catch (const EBrindleError &e) {
        std::fprintf(stderr, "make_examples: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
