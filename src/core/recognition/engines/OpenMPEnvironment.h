#pragma once

// Tesseract parallelises inside with OpenMP, which reads its limits once, when the library loads, before
// main runs. Unless the process starts with OMP_THREAD_LIMIT=1, every recognition spreads over several
// threads on top of our own workers, burning several times the CPU and running slower; and threads
// waiting for OpenMP work spin on a core for a while before they sleep. Call this first thing in main:
// unless the process starts with OMP_THREAD_LIMIT=1 and OMP_WAIT_POLICY=passive it sets both and
// re-executes the program with the same arguments (once; the new process finds them set). Where
// re-executing is impossible it only sets them.
void ensureSingleThreadedOpenMP(int argc, char **argv);
