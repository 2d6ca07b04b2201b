#pragma once

#include <cstdio>
#include <cstdlib>

// A broken expectation stops the run like a crash, whatever NDEBUG says, so that libFuzzer keeps
// the input that broke it.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
