// The network singleton's threads live as long as the process, by design:
// under ThreadSanitizer they are not reported as leaked at exit. Races are
// still reported (and fail the run).
extern "C" const char* __tsan_default_options() { return "report_thread_leaks=0"; }
