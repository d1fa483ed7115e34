#include "line_stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace angulos::cli {

namespace {

// Large enough that a batch file costs one read per few thousand lines, and
// small enough not to matter next to the rest of the process.  A line longer
// than this makes the buffer grow to hold it, and it stays that size.
constexpr std::size_t kInitialCapacity = 1 << 20;

[[noreturn]] void Fail(const char* what) {
    throw StreamFailure(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kInitialCapacity]), capacity_(kInitialCapacity) {}

bool LineReader::LineReady() {
    if (begin_ + scanned_ < end_) {
        const char* from = buffer_.get() + begin_ + scanned_;
        if (std::memchr(from, '\n', end_ - begin_ - scanned_)) return true;
        scanned_ = end_ - begin_;
    }
    return at_end_ && begin_ < end_;
}

bool LineReader::Next(std::string_view& line) {
    for (;;) {
        if (begin_ + scanned_ < end_) {
            const char* from = buffer_.get() + begin_ + scanned_;
            if (const void* feed = std::memchr(from, '\n', end_ - begin_ - scanned_)) {
                const std::size_t length = static_cast<const char*>(feed) - (buffer_.get() + begin_);
                line = std::string_view(buffer_.get() + begin_, length);
                begin_ += length + 1;
                scanned_ = 0;
                return true;
            }
            scanned_ = end_ - begin_;
        }
        if (at_end_) {
            if (begin_ == end_) return false;
            line = std::string_view(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            scanned_ = 0;
            return true;
        }
        Fill();
    }
}

void LineReader::Fill() {
    // Move the unfinished line to the front; grow only when it fills the
    // whole buffer, so memory follows the longest line, not the input.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        auto bigger = std::make_unique<char[]>(capacity_ * 2);
        std::memcpy(bigger.get(), buffer_.get(), end_);
        buffer_ = std::move(bigger);
        capacity_ *= 2;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return;
        }
        if (got == 0) {
            at_end_ = true;
            return;
        }
        if (errno != EINTR) Fail("cannot read standard input");
    }
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (errno != EINTR) {
            Fail("cannot write standard output");
        }
    }
}

}  // namespace angulos::cli
