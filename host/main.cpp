/*
 * Hands the command line to runMrv and returns its exit status.
 */
#include "host/cli.h"

int main(int argc, char** argv) {
  return mrv::runMrv(argc, argv);
}
