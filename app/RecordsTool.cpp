// zarv_records summary [--since TIME] [--json]
// zarv_records find SERIAL [--json]
// zarv_records export --csv FILE [--since TIME]
//
// Answers questions about the phones this station has finished, from its station
// database: ZARV_RECORDS_DB, else
// Records/station.sqlite beside the program. Exit status 0, or 2 with the reason
// on standard error.
#include "records/RecordsCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = RecordsCommand(application.arguments().mid(1), out, err).run();
    out.flush();
    err.flush();
    return status;
}
