#pragma once
// The command line of mrv.

namespace mrv {

int runMrv(int argc, char** argv);

}  // namespace mrv
