// Clock and sleep: the POSIX usleep and gettimeofday serve as they are
// (usleep(1000) sleeps at least one millisecond).
#pragma once

#include <sys/time.h>
#include <unistd.h>
