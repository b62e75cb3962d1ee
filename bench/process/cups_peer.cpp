// The peer of the whole-process comparisons: what a program that only opens,
// marks and checks the PPD with libcups does.  Usage: cups_peer PPD
#include <cups/ppd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    ppd_file_t *ppd = ppdOpenFile(argv[1]);
    if (ppd == nullptr)
        return 1;
    ppdMarkDefaults(ppd);
    int conflicts = ppdConflicts(ppd);
    ppdClose(ppd);
    return conflicts < 0 ? 1 : 0;
}
