// Sanitizer settings for the fuzz runs. Every error is still caught; what is left out is
// the allocation stack that a report prints beside a use after free or a leak, which
// otherwise costs a stack walk on every allocation, paid most by the readers that
// allocate for each line. To see it for a finding, run its input again with
// ASAN_OPTIONS=malloc_context_size=30 (a setting in the environment wins over these).
extern "C" const char* __asan_default_options() { return "malloc_context_size=0"; }
