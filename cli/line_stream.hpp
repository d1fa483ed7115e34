// Line-at-a-time reading of a file descriptor, and writing to one, with
// plain read(2) and write(2): the batch mode spends most of its time here,
// and stdio or iostreams would add a copy and locking per line.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace angulos::cli {

// A read or write of a standard stream failed; what() says which and why.
class StreamFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LineReader {
public:
    // Lines of more than max_line_bytes bytes (not counting the line feed,
    // nor a carriage return before it) are never held: their bytes are
    // dropped as they arrive, so that memory stays bounded by the limit
    // whatever the input, a gigabyte without a line feed included.
    LineReader(int fd, std::size_t max_line_bytes);

    enum class Result {
        kLine,     // `line` holds the next line, without its line feed
        kTooLong,  // a line longer than the limit was skipped
        kEnd,      // the input has ended
    };

    // The next line.  A last line without a line feed still counts.  The
    // view stays valid until the next call.  Blocks only when no whole line
    // is buffered.
    Result Next(std::string_view& line);

    // True when Next() can answer without waiting for more input.
    bool LineReady();

private:
    // The buffer is the C library's, so that it can grow by realloc.
    struct Free {
        void operator()(char* block) const noexcept { std::free(block); }
    };
    using Buffer = std::unique_ptr<char, Free>;
    static char* Allocate(std::size_t bytes);

    bool TooLong(std::size_t length, bool ends_in_cr) const;
    void Fill();

    int fd_;
    std::size_t max_line_bytes_;
    std::size_t max_capacity_;  // enough for the longest line allowed
    Buffer buffer_;
    std::size_t capacity_;
    std::size_t begin_ = 0;    // first byte not yet handed out
    std::size_t end_ = 0;      // end of the bytes read
    std::size_t scanned_ = 0;  // bytes from begin_ known to hold no line feed
    bool skipping_ = false;    // inside a line that is too long
    bool at_end_ = false;
};

// Writes all of bytes, retrying after interruptions and short writes.
void WriteAll(int fd, std::string_view bytes);

}  // namespace angulos::cli
