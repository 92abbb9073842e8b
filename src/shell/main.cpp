#include "model/streamy.h"
#include "shell/ui/program.h"

int main(int argc, char *argv[])
{
    // Before anything is allocated: the restart throws the process away.
    RestartWithLargeHeapPages(argv);
    return ProgramMain(argc, argv);
}
