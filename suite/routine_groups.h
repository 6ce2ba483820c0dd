#pragma once
// The groups of suite routines, each registered by the unit that holds it.

namespace mrv {

class Runtime;

void registerCatalogRoutines(Runtime& rt);     // SQALA02, Sqalr995, Sqalr991, SQALR01
void registerErrorReport(Runtime& rt);         // SQALR31
void registerProcessLogRoutines(Runtime& rt);  // Sqalr974, Snoza04
void registerTransactionRoutine(Runtime& rt);  // TRANSAC
void registerFileRoutines(Runtime& rt);        // EXIST, Remove, Sqalr776
void registerTextCleanup(Runtime& rt);         // QUITA

}  // namespace mrv
