/*
 * Hands the command line to RunProgram and returns its result as the exit code.
 */
#include "app/application.h"

int main(int argc, char** argv)
{
    return kelvra::RunProgram(argc, argv);
}
