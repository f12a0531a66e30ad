// korvante: a command-line VST 3 host for the KORVANTE module.
#include <cstdio>
#include <cstring>

#include "host/commands.h"
#include "host/plugin.h"
#include "platform/arguments.h"
#include "platform/paths.h"

namespace korvante::host {

std::string takeModuleOption(Arguments& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--module" && i + 1 < args.size()) {
            std::string path = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return path;
        }
    }
    return platform::utf8FromPath(defaultModulePath());
}

}  // namespace korvante::host

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: korvante COMMAND [OPTIONS]\n"
                 "  info [--module PATH]    show the module's factory, classes, buses, latency and tail\n"
                 "  render IN OUT [--set NAME=VALUE]... [--rate HZ] [--block N] [--no-compensate]\n"
                 "                          process an audio file; NAME is a parameter id or title, VALUE\n"
                 "                          a number in its units or one of its value texts\n"
                 "  demo [DIR]              render a synthesised riff through a few settings into DIR\n"
                 "  state [--load FILE] [--set NAME=VALUE]... [--save FILE]\n"
                 "                          save the component state a project keeps, restore it into a new\n"
                 "                          instance and check that the restored instance saves the same\n"
                 "                          bytes\n"
                 "  editor [--size WxH] [--scale S] [--print-edits] [--input FILE] [--state FILE]\n"
                 "                          open the plug-in's editor in a window; --print-edits prints every\n"
                 "                          edit, --input loops FILE through the sound, --state restores the\n"
                 "                          state from FILE and saves it there on closing\n"
                 "All commands take --module PATH (default: the bundle beside this program, else ~/.vst3).\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvante::host;
    platform::useUtf8Console();
    Arguments args = platform::commandLineArguments(argc, argv);
    if (args.empty()) {
        usage(stderr);
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "info") return infoCommand(args);
    if (command == "render") return renderCommand(args);
    if (command == "demo") return demoCommand(args);
    if (command == "state") return stateCommand(args);
    if (command == "editor") return editorCommand(args);
    if (command == "help" || command == "--help" || command == "-h") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "korvante: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return 2;
}
