// Whole reads and writes on a descriptor: short transfers and interruptions are carried on, so a caller
// sees all of its bytes moved or the reason they were not.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// Reads exactly `size` bytes at `at`; 0, or the errno (EIO for a file that ended early).
int ReadAllAt(int fd, void* data, size_t size, off_t at);
// Writes every byte at `at`; 0, or the errno of the write that failed.
int WriteAllAt(int fd, const void* data, size_t size, off_t at);
// Writes every byte at the descriptor's offset; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes);
