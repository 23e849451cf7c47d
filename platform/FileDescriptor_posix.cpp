/*
 * Releases held descriptors: Reset closes silently and takes a replacement, while Close reports
 * close's result.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

void FileDescriptor::Reset(int replacement) {
    if (descriptor >= 0)
        close(descriptor);
    descriptor = replacement;
}

bool FileDescriptor::Close() {
    return close(std::exchange(descriptor, -1)) == 0;
}
