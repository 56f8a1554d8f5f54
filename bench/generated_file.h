#ifndef LUMINEX_PREP_BENCH_GENERATED_FILE_H
#define LUMINEX_PREP_BENCH_GENERATED_FILE_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace luminex::bench {

// A generated input file, written through a 1 MiB buffer. The generators
// have no use for a half-written input, so any failure ends the process
// with status 1 and the system's reason.
class GeneratedFile {
public:
    explicit GeneratedFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (file_ == nullptr) {
            std::perror(path.c_str());
            std::exit(1);
        }
        buffer_.reserve(kFlushAt + 4096);
    }
    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;
    ~GeneratedFile() {
        flush();
        if (std::fclose(file_) != 0) {
            std::perror("fclose");
            std::exit(1);
        }
    }

    GeneratedFile& operator<<(const std::string& text) {
        buffer_ += text;
        return flushWhenFull();
    }
    GeneratedFile& operator<<(const char* text) {
        buffer_ += text;
        return flushWhenFull();
    }
    GeneratedFile& operator<<(long number) {
        buffer_ += std::to_string(number);
        return flushWhenFull();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;

    GeneratedFile& flushWhenFull() {
        if (buffer_.size() >= kFlushAt) {
            flush();
        }
        return *this;
    }
    void flush() {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            std::perror("fwrite");
            std::exit(1);
        }
        buffer_.clear();
    }

    std::FILE* file_;
    std::string buffer_;
};

}  // namespace luminex::bench

#endif
