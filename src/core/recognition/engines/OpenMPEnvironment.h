#pragma once

// Tesseract parallelises inside with OpenMP, which reads its limits once, when the library loads, before
// main runs. Unless the process starts with OMP_THREAD_LIMIT=1, every recognition spreads over several
// threads on top of our own workers, burning several times the CPU and running slower. Call this first
// thing in main: when the limit is not set to 1 it sets it and re-executes the program with the same
// arguments (once; the new process finds it set). Where re-executing is impossible it only sets it.
void ensureSingleThreadedOpenMP(int argc, char **argv);
