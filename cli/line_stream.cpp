#include "line_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace angulos::cli {

namespace {

// Large enough that a batch file costs one read per few thousand lines, and
// small enough not to matter next to the rest of the process.  A line longer
// than this, when the limit allows it, makes the buffer grow to hold it; it
// shrinks back once the line is done.
constexpr std::size_t kInitialCapacity = 1 << 20;

[[noreturn]] void Fail(const char* what) {
    throw StreamFailure(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

char* LineReader::Allocate(std::size_t bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

LineReader::LineReader(int fd, std::size_t max_line_bytes)
    : fd_(fd),
      max_line_bytes_(max_line_bytes),
      // The longest line allowed, a carriage return after it, and one byte
      // more: a line without a line feed that fills all of it is too long.
      max_capacity_(std::max(kInitialCapacity, max_line_bytes + 2)),
      buffer_(Allocate(kInitialCapacity)),
      capacity_(kInitialCapacity) {}

bool LineReader::TooLong(std::size_t length, bool ends_in_cr) const {
    return length - (ends_in_cr ? 1 : 0) > max_line_bytes_;
}

bool LineReader::LineReady() {
    if (begin_ + scanned_ < end_) {
        const char* from = buffer_.get() + begin_ + scanned_;
        if (const void* feed = std::memchr(from, '\n', end_ - begin_ - scanned_)) {
            // Next() looks from the line feed on instead of scanning the
            // line a second time.
            scanned_ = static_cast<std::size_t>(static_cast<const char*>(feed) - (buffer_.get() + begin_));
            return true;
        }
        scanned_ = end_ - begin_;
    }
    return at_end_ && (begin_ < end_ || skipping_);
}

LineReader::Result LineReader::Next(std::string_view& line) {
    for (;;) {
        if (begin_ + scanned_ < end_) {
            const char* from = buffer_.get() + begin_ + scanned_;
            if (const void* feed = std::memchr(from, '\n', end_ - begin_ - scanned_)) {
                const std::size_t length = static_cast<const char*>(feed) - (buffer_.get() + begin_);
                line = std::string_view(buffer_.get() + begin_, length);
                begin_ += length + 1;
                scanned_ = 0;
                if (skipping_ || TooLong(length, !line.empty() && line.back() == '\r')) {
                    skipping_ = false;
                    return Result::kTooLong;
                }
                return Result::kLine;
            }
            scanned_ = end_ - begin_;
        }
        // No line feed yet.  Once the bytes already exceed the limit (a
        // carriage return may still follow the last allowed byte), the line
        // is too long, and what has come of it is dropped.
        if (!skipping_ && end_ - begin_ > max_line_bytes_ + 1) skipping_ = true;
        if (skipping_) {
            begin_ = end_;
            scanned_ = 0;
        }
        if (at_end_) {
            if (skipping_) {
                skipping_ = false;
                return Result::kTooLong;
            }
            if (begin_ == end_) return Result::kEnd;
            line = std::string_view(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            scanned_ = 0;
            return TooLong(line.size(), line.back() == '\r') ? Result::kTooLong : Result::kLine;
        }
        Fill();
    }
}

void LineReader::Fill() {
    // Move the unfinished line to the front, into a buffer of the first size
    // again when it fits there; grow only when the line fills the whole
    // buffer, so memory follows the longest line allowed, not the input.
    const std::size_t kept = end_ - begin_;
    if (capacity_ > kInitialCapacity && kept <= kInitialCapacity / 2) {
        Buffer smaller(Allocate(kInitialCapacity));
        std::memcpy(smaller.get(), buffer_.get() + begin_, kept);
        buffer_ = std::move(smaller);
        capacity_ = kInitialCapacity;
    } else if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
    }
    end_ = kept;
    begin_ = 0;
    if (end_ == capacity_) {
        // realloc: where the C library can (glibc, for a block as large as
        // these), the pages are moved rather than copied into a new block,
        // so that a line of a hundred megabytes is not written, and its
        // memory not touched, once for every doubling.
        const std::size_t bigger_capacity = std::min(capacity_ * 2, max_capacity_);
        auto* bigger = static_cast<char*>(std::realloc(buffer_.get(), bigger_capacity));
        if (bigger == nullptr) throw std::bad_alloc();
        static_cast<void>(buffer_.release());
        buffer_.reset(bigger);
        capacity_ = bigger_capacity;
    }
    for (;;) {
        const auto got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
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
        const auto put = ::write(fd, bytes.data(), bytes.size());
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (errno != EINTR) {
            Fail("cannot write standard output");
        }
    }
}

}  // namespace angulos::cli
