#pragma once
// Where an output's bytes go while it is written. A regular file (or a path where nothing is yet) is
// written to a temporary file beside it that replaces it only when everything was written, so a
// failure leaves the old file as it was and no half-written one; an interrupted process (Ctrl+C,
// SIGTERM, SIGHUP) removes the temporary file before it ends. A device, FIFO or other file that is
// not regular is written directly, as renaming over it would destroy it; so is "-", the standard
// output. A symbolic link is followed: its target is what gets written, and the link stays.
#include <cstdio>
#include <filesystem>
#include <string>

namespace korvante::host {

class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the file to write into (binary): the temporary file, the output itself when it is
    // written directly, or the standard output. Null on failure, with errno set.
    std::FILE* open() const;
    // Closes what open() gave; false when the last bytes could not be written.
    bool close(std::FILE* file) const;

    // The path to open for writing.
    const std::filesystem::path& writePath() const { return write_; }
    // True for an output written in place (not a regular file).
    bool direct() const { return direct_; }
    // True for an output that cannot seek back (a FIFO or socket).
    bool stream() const { return stream_; }
    // True for "-".
    bool standardOutput() const { return standardOutput_; }
    // Moves the written file into place; a reason on failure.
    bool commit(std::string& error);

private:
    std::filesystem::path final_, write_;
    bool direct_ = false;
    bool stream_ = false;
    bool standardOutput_ = false;
    bool committed_ = false;
};

// True for "-", which names the standard output as an output and the standard input as an input.
bool isStandardStream(const std::filesystem::path& path);

// Writes `bytes` to `path` through an OutputFile; a reason without the path on failure.
bool writeFileBytes(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace korvante::host
