#pragma once

#include <signal.h>

#include <cstdio>

#include "family_emulator.h"

namespace tb::rigsim {

/// Serves `radio` on TCP 127.0.0.1:`port` (0: a free port) until `stop` is
/// set: prints "127.0.0.1:PORT" on standard output once listening, takes
/// any number of connections one after the other or together (each line is
/// answered on the connection it came from), and writes every command (RX)
/// and answer (TX) to `log` as text when it is not null. Returns the exit
/// status.
int serveNetwork(int port, FamilyEmulator& radio, std::FILE* log,
                 const volatile sig_atomic_t& stop);

}  // namespace tb::rigsim
