// A window's table that types a few rows, is kept, says "kept" and waits to be killed: the crash that the kept
// table must survive. Arguments: the keeping folder and a settings file.
#include "app/CSettings.h"
#include "grid/CGridModel.h"
#include "plu/CPluTable.h"
#include "plu/CTableKeeper.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    CSettings settings(arguments.at(2));
    CScriptedPrompt prompt;
    CGridModel grid;
    CPluTable table(grid, settings, prompt);
    table.EnterStoredMode();
    CTableKeeper keeper(table, arguments.at(1));
    keeper.SetDelayMs(20);
    for (int plu = 1; plu <= 3; ++plu) {
        const int row = grid.RowCount() - 1;
        grid.CommitEdit(row, CPluTable::kPluNoColumn, QString::number(plu * 11));
        grid.CommitEdit(row, CPluTable::kValueColumn, QStringLiteral("%1.25").arg(plu));
    }
    // Typed into the entry row, not yet complete: kept as it stands.
    grid.CommitEdit(grid.RowCount() - 1, 4, QStringLiteral("half typed"));
    QObject::connect(&keeper, &CTableKeeper::writeFailed, &application, [] { std::_Exit(3); });
    QTimer::singleShot(500, &application, [] {
        std::puts("kept");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
