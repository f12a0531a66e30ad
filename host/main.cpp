// korvante: a command-line VST 3 host for the KORVANTE module.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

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

int usageError(const char* command, const std::string& message) {
    std::fprintf(stderr, "korvante %s: %s\n", command, message.c_str());
    return kExitUsage;
}

int failure(const char* command, const std::string& message) {
    std::fprintf(stderr, "korvante %s: %s\n", command, message.c_str());
    return kExitFailure;
}

bool takeValue(const Arguments& args, std::size_t& i, std::string& value) {
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

}  // namespace korvante::host

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: korvante COMMAND [OPTIONS]\n"
                 "  info [--module PATH]    show the module's factory, classes, buses, latency and tail\n"
                 "  render IN OUT [--set NAME=VALUE]... [--preset NAME] [--rate HZ] [--block N] [--no-compensate]\n"
                 "  render --out-dir DIR IN... [OPTIONS]\n"
                 "                          process audio files (one after another, through one instance\n"
                 "                          reset between files); OUT's extension names its format (.wav,\n"
                 "                          .flac, .ogg, .aiff, ...); NAME is a parameter id or title, VALUE\n"
                 "                          a number in its units or one of its value texts; --rate HZ\n"
                 "                          relabels the input's sample rate without resampling\n"
                 "  demo [DIR]              render a synthesised riff through a few settings into DIR\n"
                 "  state [--load FILE] [--set NAME=VALUE]... [--preset NAME] [--save FILE]\n"
                 "                          save the component state a project keeps, restore it into a new\n"
                 "                          instance and check that the restored instance saves the same\n"
                 "                          bytes\n"
                 "  editor [--size WxH] [--scale S] [--print-edits] [--input FILE] [--state FILE]\n"
                 "                          open the plug-in's editor in a window; --print-edits prints every\n"
                 "                          edit, --input loops FILE through the sound, --state restores the\n"
                 "                          state from FILE and saves it there on closing\n"
                 "  moduleinfo [OUT]        write the module's moduleinfo.json (to stdout without OUT)\n"
                 "  presets                 list the factory presets and the user presets; --preset NAME\n"
                 "                          (render, state) loads one, footswitch left as it is\n"
                 "All commands take --module PATH (default: the bundle beside this program, else the installed one).\n");
}

int run(int argc, char** argv) {
    using namespace korvante::host;
    Arguments args = platform::commandLineArguments(argc, argv);
    if (args.empty()) {
        usage(stderr);
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "render" || command == "state") {
        int status = 0;
        if (!expandPresetOptions(args, command.c_str(), status)) return status;
    }
    if (command == "presets") return presetsCommand(args);
    if (command == "info") return infoCommand(args);
    if (command == "render") return renderCommand(args);
    if (command == "demo") return demoCommand(args);
    if (command == "state") return stateCommand(args);
    if (command == "editor") return editorCommand(args);
    if (command == "moduleinfo") return moduleInfoCommand(args);
    if (command == "help" || command == "--help" || command == "-h") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "korvante: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::useUtf8Console();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "korvante: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvante: %s\n", e.what());
    }
    return korvante::host::kExitFailure;
}
