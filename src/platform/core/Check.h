#pragma once
// DAUB_CHECK guards data and stays on in release builds: a failed check is a bug, reported and fatal.
#include <cstdio>
#include <cstdlib>

#define DAUB_CHECK(cond, msg)                                                                       \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #cond, msg); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
