// tunebox-demo-seed: prepares a working folder for the demo and prints the
// emulator's schedule of busy channels.
#include <cstdio>
#include <exception>
#include <string>

#include "app/demo_seed.h"

namespace {

// Help that was asked for goes to stdout with status 0; a wrong number of arguments sends the same
// text to stderr with status 2, apart from normal output.
void usage(FILE* to) {
  std::fputs(
      "usage: tunebox-demo-seed FOLDER\n"
      "       tunebox-demo-seed --signals\n"
      "The first form writes the demo settings (tunebox.cfg, TUNEBOX.FRP)\n"
      "and the demo file DEMO.FRQ into FOLDER, each only where no file of\n"
      "that name exists. The second prints the tunebox-rigsim --signal\n"
      "arguments of the demo's busy channels, one per line.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    usage(stderr);
    return 2;
  }
  std::string arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    usage(stdout);
    return 0;
  }
  if (arg == "--signals") {
    for (const std::string& s : tb::demoSignalArguments()) {
      std::printf("%s\n", s.c_str());
    }
    return 0;
  }
  try {
    // The names come back once seeding has finished, so if it throws, no "seeded" line is printed,
    // just the error, and the status is 1.
    for (const std::string& name : tb::seedDemoFolder(arg)) {
      std::printf("seeded %s\n", name.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tunebox-demo-seed: %s\n", e.what());
    return 1;
  }
  return 0;
}
